#pragma once
// The lines after the bottom layer's body that carry the map's other layers, the bottom
// layer's name and visibility and the transparent colour (README, "Layers in a map
// file"): read a line at a time, and written.
#include <string>
#include <string_view>

#include "io/MapFile.h"
#include "io/RowBands.h"

class PieceWriter;

// True for the line that starts them, whatever version it names.
bool StartsLayerLines(std::string_view line);

class LayerLines {
public:
    enum class State { WantsLines, Done, Refused };
    // map holds its complete bottom layer; the lines add to it.
    explicit LayerLines(MapFileData& map);
    // The next line, the first being the one StartsLayerLines accepted, with its number
    // in the file for the message.
    State Take(std::string_view line, long long number);
    // The text ended before the line of that number.
    State End(long long number);
    const std::wstring& Error() const { return m_error; }

private:
    enum class Expect { Start, ColourOrBottom, Bottom, LayerOrEnd, Size, Rows };
    State Fail(const wchar_t* why, long long number);
    State TakeStart(std::string_view line, long long number);
    State TakeHeader(std::string_view line, long long number);
    State TakeColour(std::string_view hex, long long number);
    State TakeSize(std::string_view line, long long number);
    State TakeRow(std::string_view line, long long number);

    MapFileData& m_map;
    const int m_width;
    const int m_height;
    Expect m_expect = Expect::Start;
    State m_state = State::WantsLines;
    RowBands m_bands;
    std::size_t m_count = 0;   // layers the file says it holds
    int m_rows = 0;            // rows of the current layer taken
    std::wstring m_error;
};

// True when the map needs the lines: more than one layer, a transparent colour, or a
// bottom layer that is hidden or not of the default name.
bool NeedsLayerLines(const MapFileData& map);
// Why the map's layers cannot be written, or null when they can.
const wchar_t* LayersRefusal(const MapFileData& map);
void PutLayerLines(PieceWriter& out, const MapFileData& map);
