/*
 * Turns optional attribute text into numbers, colours and drawing flags. The parsers accept a
 * value only when it reads cleanly to its last character. Absent text fails in them but counts as
 * the plain default in the checks behind TmxLook::With, which adds an element's attributes to the
 * look inherited from its groups.
 */
#include "io/TmxAttributes.h"

#include <charconv>

namespace {

// True when the attribute is absent or states exactly the number plain.
bool IsPlain(TmxText text, double plain)
{
    if (!text)
        return true;
    double value = 0;
    const char* const end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    // Text that does not parse to its end, such as "1a" or an empty string, counts as not plain.
    return ec == std::errc() && ptr == end && value == plain;
}

bool IsWhite(TmxText tint)
{
    if (!tint)
        return true;
    std::string_view hex = *tint;
    if (!hex.empty() && hex[0] == '#')
        hex.remove_prefix(1);
    return hex == "ffffff" || hex == "ffffffff" || hex == "FFFFFF" || hex == "FFFFFFFF";
}

}  // namespace

bool TmxParseNumber(TmxText text, long long& value)
{
    if (!text || text->empty())
        return false;
    const char* const end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::optional<std::uint32_t> TmxParseColour(TmxText text)
{
    if (!text)
        return std::nullopt;
    std::string_view hex = *text;
    if (!hex.empty() && hex[0] == '#')
        hex.remove_prefix(1);
    std::uint32_t value = 0;
    const char* const end = hex.data() + hex.size();
    const auto [ptr, ec] = std::from_chars(hex.data(), end, value, 16);
    // The length check is needed because "#fff" would otherwise parse as 0x000fff.
    if (hex.size() != 6 || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::wstring TmxWiden(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

TmxLook TmxLook::With(const XmlAttributes& a) const
{
    long long shown = 1;
    TmxLook look = *this;
    // Only a readable 0 hides: when the parse fails, the inherited visibility stands. An inner
    // element cannot undo what a group around it has set.
    look.visible = visible && !(TmxParseNumber(a.Get("visible"), shown) && shown == 0);
    look.translucent = translucent || !IsPlain(a.Get("opacity"), 1);
    look.offset = offset || !IsPlain(a.Get("offsetx"), 0) || !IsPlain(a.Get("offsety"), 0);
    look.tinted = tinted || !IsWhite(a.Get("tintcolor"));
    return look;
}
