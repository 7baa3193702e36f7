#pragma once
// Attribute values of a TMX file, read the way the reader needs them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/XmlParser.h"

using TmxText = std::optional<std::string_view>;

// A whole decimal number and nothing else.
bool TmxParseNumber(TmxText text, long long& value);
// "RRGGBB", with or without '#', as 0xRRGGBB.
std::optional<std::uint32_t> TmxParseColour(TmxText text);
std::wstring TmxWiden(std::string_view ascii);

// How a tile layer is drawn, as far as the editor cannot: the layer's own attributes
// together with those of the groups around it.
struct TmxLook {
    bool visible = true;
    bool translucent = false;   // opacity other than 1
    bool offset = false;
    bool tinted = false;

    // This look inside an element with the attributes a.
    TmxLook With(const XmlAttributes& a) const;
};
