/*
 * Writes and reads a map file: a path line, a chip size line, the bottom layer's grid body and,
 * where needed, lines for further layers. Writing checks the map first and then streams it.
 * Reading is a state machine: the splitter passes lines to Take, which handles each by the current
 * stage and fills one shared map. Finish closes the stage the text stopped in, then hands over the
 * map or the error.
 */
#include "io/MapFile.h"

#include <optional>

#include "document/Messages.h"
#include "io/MapFileLayers.h"
#include "io/PieceWriter.h"

namespace {
const wchar_t* const kPathNotStorable = TR("Plenwick", "チップ画像のパスをマップファイルに書き込めません。");
}  // namespace

bool IsDefaultBottomLayerName(std::string_view name)
{
    return name == kDefaultBottomLayerName || name == "Layer 1";
}

bool FitsMapFileLine(std::string_view text)
{
    // The explicit length 3 keeps the NUL in the set, where a plain literal would end before it.
    // Any of these characters would make the path read back cut short or split over two lines.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

MapFileData OneLayerMapFile(std::string chipSetPath, int chipW, int chipH, const MapGrid& cells, int width,
                            int height)
{
    MapFileData map;
    map.chipSetPath = std::move(chipSetPath);
    map.chipWidth = chipW;
    map.chipHeight = chipH;
    map.layers.resize(1);
    map.layers.front().body.width = width;
    map.layers.front().body.height = height;
    map.layers.front().body.cells = cells.SharedChips();
    return map;
}

bool WriteMapFile(const MapFileData& map, const WriteBytes& write, std::wstring& error)
{
    error.clear();
    // Both checks precede the first output, so a refused map has sent nothing to write.
    if (!FitsMapFileLine(map.chipSetPath)) {
        error = kPathNotStorable;
        return false;
    }
    if (const wchar_t* why = LayersRefusal(map)) {
        error = why;
        return false;
    }
    PieceWriter out(write);
    out.Text(map.chipSetPath);
    out.Pair("\r\n");
    out.Number(map.chipWidth);
    out.Pair(", ");
    out.Number(map.chipHeight);
    out.Pair("\r\n");
    const GridBody& bottom = map.layers.front().body;
    PutGridBody(out, bottom.cells, bottom.width, bottom.height);
    if (NeedsLayerLines(map))
        PutLayerLines(out, map);
    // A false from here leaves error empty, while the refusals above set it.
    return out.Flush();
}

bool WriteMapFile(const MapFileData& map, std::string& text, std::wstring& error)
{
    text.clear();
    return WriteMapFile(
        map,
        [&text](const void* data, std::size_t size) {
            text.append(static_cast<const char*>(data), size);
            return true;
        },
        error);
}

std::string WriteMapFile(const std::string& chipSetPathAnsi, int chipW, int chipH, const MapGrid& cells,
                         int width, int height)
{
    std::string text;
    std::wstring error;
    // The result is dropped, so a refusal shows only as an empty string.
    WriteMapFile(OneLayerMapFile(chipSetPathAnsi, chipW, chipH, cells, width, height), text, error);
    return text;
}

struct MapFileReaderParts {
    enum class Stage { Path, ChipSize, Body, AfterBody, Layers, Done, Refused };

    // The bottom layer must exist from the start, because EndBody stores the body in
    // layers.front().
    MapFileReaderParts() { map.layers.resize(1); }
    // The next line; false once no more are wanted.
    bool Take(std::string_view text);
    bool TakeChipSize(std::string_view text);
    bool EndBody();
    bool Refuse(std::wstring why)
    {
        error = std::move(why);
        stage = Stage::Refused;
        return false;
    }

    LineSplitter lines;
    Stage stage = Stage::Path;
    MapFileData map;
    GridBodyLines body;
    std::optional<LayerLines> layers;
    long long line = 0;   // lines taken
    std::wstring error;
};

bool MapFileReaderParts::Take(std::string_view text)
{
    // Counted before the switch, so the first line is number 1 when the layers receive it.
    ++line;
    switch (stage) {
    case Stage::Path:
        map.chipSetPath = std::string(text);
        stage = Stage::ChipSize;
        return true;
    case Stage::ChipSize:
        return TakeChipSize(text);
    case Stage::Body:
        // EndBody runs in the same call that takes the last row, or that refuses the size line.
        // After "3, 2" that is the second row line; the line after it is then judged in AfterBody.
        return body.Take(text) == GridBodyLines::State::WantsLines || EndBody();
    case Stage::AfterBody:
        // What follows the body is ignored, unless it starts the layers' lines.
        if (!StartsLayerLines(text)) {
            stage = Stage::Done;
            return false;
        }
        // The line that starts the layers belongs to them, so it falls through to be taken instead
        // of being used up here.
        layers.emplace(map);
        stage = Stage::Layers;
        [[fallthrough]];
    case Stage::Layers:
        switch (layers->Take(text, line)) {
        case LayerLines::State::WantsLines:
            return true;
        case LayerLines::State::Refused:
            return Refuse(layers->Error());
        case LayerLines::State::Done:
            break;
        }
        stage = Stage::Done;
        return false;
    case Stage::Done:
    case Stage::Refused:
        break;
    }
    return false;
}

// Line 2 follows the size-line rules of the body.
bool MapFileReaderParts::TakeChipSize(std::string_view text)
{
    const SizeLineResult chip = ParseSizeLine(text, map.chipWidth, map.chipHeight);
    // Values below 1 are tested before the upper limit, so "0, 99999999999" gets the bad size
    // message, not the too large one.
    if (chip == SizeLineResult::Missing || map.chipWidth < 1 || map.chipHeight < 1)
        return Refuse(kBadChipSizeMessage);
    if (chip == SizeLineResult::TooLarge || map.chipWidth > kMaxChipSize || map.chipHeight > kMaxChipSize)
        return Refuse(TR("Plenwick", "チップサイズが大きすぎます。"));
    stage = Stage::Body;
    return true;
}

bool MapFileReaderParts::EndBody()
{
    std::wstring why;
    // The body's own refusal, such as a missing size, becomes the refusal of the whole file.
    if (!body.Finish(map.layers.front().body, why))
        return Refuse(std::move(why));
    stage = Stage::AfterBody;
    return true;
}

MapFileReader::MapFileReader() : m_parts(std::make_unique<MapFileReaderParts>()) {}

MapFileReader::~MapFileReader() = default;

bool MapFileReader::Feed(std::string_view piece)
{
    MapFileReaderParts& p = *m_parts;
    using Stage = MapFileReaderParts::Stage;
    if (p.stage != Stage::Done && p.stage != Stage::Refused)
        p.lines.Feed(piece, [&p](std::string_view text) { return p.Take(text); });
    return p.stage != Stage::Done && p.stage != Stage::Refused;
}

bool MapFileReader::Finish(MapFileData& out, std::wstring& error)
{
    MapFileReaderParts& p = *m_parts;
    using Stage = MapFileReaderParts::Stage;
    if (p.stage != Stage::Done && p.stage != Stage::Refused)
        p.lines.Finish([&p](std::string_view text) { p.Take(text); });
    // The text has ended: each part still waiting reads nothing, as at the end of a file.
    if (p.stage == Stage::Path)
        p.Take({});
    // These are separate tests, not else branches, because one step can lead into the next. Empty
    // text passes Path with an empty path, then the empty chip size line is refused. Text that
    // stops after a valid chip size reaches EndBody, which refuses the absent map size.
    if (p.stage == Stage::ChipSize)
        p.Take({});
    if (p.stage == Stage::Body)
        p.EndBody();
    if (p.stage == Stage::AfterBody)
        p.stage = Stage::Done;
    if (p.stage == Stage::Layers) {
        // Text that ends while the layers still want lines is refused; line + 1 is where the next
        // line would have stood.
        p.layers->End(p.line + 1);
        p.Refuse(p.layers->Error());
    }
    // Cleared before the outcome is looked at, so a failed read never leaves an earlier map in
    // out.
    out = MapFileData();
    if (p.stage == Stage::Refused) {
        error = p.error;
        return false;
    }
    out = std::move(p.map);
    return true;
}

bool ParseMapFile(std::string_view text, MapFileData& out, std::wstring& error)
{
    MapFileReader reader;
    reader.Feed(text);
    return reader.Finish(out, error);
}
