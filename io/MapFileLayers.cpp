/*
 * Reads a map's layer lines one at a time through a small state machine, and writes the same
 * lines. Take hands each line to the handler that m_expect calls for; the handler checks it, adds
 * to the caller's map and sets what may come next. Reaching the end line or refusing a line
 * settles m_state, and later lines then change nothing. For writing, LayersRefusal has to come
 * first: NeedsLayerLines and PutLayerLines rely on there being a bottom layer and on names that
 * fit a line.
 */
#include "io/MapFileLayers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "document/Messages.h"
#include "io/PieceWriter.h"

namespace {

// The colour and layer prefixes end in a space, so what follows them is the value itself. kStart
// has none, because the bare word must be recognised too.
constexpr std::string_view kStart = "#plenwick-layers";
constexpr std::string_view kVersion = "1";
constexpr std::string_view kColour = "#transparent ";
constexpr std::string_view kLayer = "#layer ";
constexpr std::string_view kEnd = "#end";

// Fail passes the chosen text to Translate, while LayersRefusal returns it as it stands, leaving
// that step to its caller.
const wchar_t* const kDamaged = TR("Plenwick", "マップファイルのレイヤーの記述が壊れています。");
const wchar_t* const kTruncated = TR("Plenwick", "マップファイルのレイヤーの記述が途中で終わっています。");
const wchar_t* const kNewerFormat = TR("Plenwick", "マップファイルのレイヤーは、この版では読めない形式で書かれています。");
const wchar_t* const kSizeDiffers = TR("Plenwick", "レイヤーの大きさが下のレイヤーと異なります。");
const wchar_t* const kTooLarge = TR("Plenwick", "マップが大きすぎます。");
const wchar_t* const kNoLayer = TR("Plenwick", "マップにレイヤーがありません。");
const wchar_t* const kNameNotStorable = TR("Plenwick", "レイヤーの名前をマップファイルに書き込めません。");

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Both cases are read, though PutLayerLines writes capitals only; -1 stands for any other
// character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Exactly width decimal numbers in the int range, separated by commas, blanks allowed
// around each: what the body's writer produces, and nothing it cannot produce.
bool ParseExactRow(std::string_view line, int* row, int width)
{
    // Numbers go into row as they are read, so a refused line can leave it partly overwritten.
    // With width 0 only an empty line passes.
    const char* p = line.data();
    const char* const e = p + line.size();
    for (int x = 0; x < width; ++x) {
        if (x > 0) {
            if (p == e || *p != ',')
                return false;
            ++p;
        }
        while (p < e && IsBlank(*p))
            ++p;
        const bool negative = p < e && *p == '-';
        p += negative;
        const char* const digits = p;
        std::uint64_t v = 0;
        // Characters below '0' wrap to huge unsigned values, so one comparison covers both ends of
        // the range. A very long run of digits may wrap v, but the digit count below refuses it
        // anyway.
        for (; p < e && unsigned(*p - '0') < 10; ++p)
            v = v * 10 + std::uint64_t(*p - '0');
        // Ten digits at most: the writer puts no leading zeros, and more would not fit.
        if (p == digits || p - digits > 10 || v > std::uint64_t(INT_MAX) + (negative ? 1 : 0))
            return false;
        // For -2147483648 v is 2147483648, which no int holds, so the sign is applied in long long
        // before narrowing.
        row[x] = negative ? int(-static_cast<long long>(v)) : int(v);
        while (p < e && IsBlank(*p))
            ++p;
    }
    // Anything left after the last number, even a trailing comma, fails the row.
    return p == e;
}

}  // namespace

// After the prefix must come a space or the line end, so a longer word beginning the same way is
// not taken. The bare prefix is accepted here and then refused by TakeStart for naming no version.
bool StartsLayerLines(std::string_view line)
{
    return line.substr(0, kStart.size()) == kStart && (line.size() == kStart.size() || line[kStart.size()] == ' ');
}

// The map must already hold its bottom layer, whose size every later layer is compared with. Only
// a reference is kept, so the map has to outlive this object.
LayerLines::LayerLines(MapFileData& map)
    : m_map(map), m_width(map.layers.front().body.width), m_height(map.layers.front().body.height)
{
}

// Returns the new state so that a handler can refuse in a single return. Layers already added to
// m_map are not taken out again.
LayerLines::State LayerLines::Fail(const wchar_t* why, long long number)
{
    m_error = TranslateFormat(TR("Plenwick", "%1 行目: %2"), {std::to_wstring(number), Translate(why)});
    return m_state = State::Refused;
}

LayerLines::State LayerLines::Take(std::string_view line, long long number)
{
    if (m_state != State::WantsLines)
        return m_state;
    switch (m_expect) {
    case Expect::Start:
        return TakeStart(line, number);
    // The colour line is optional and has its place only here; a second one would reach TakeHeader
    // and be refused as damaged.
    case Expect::ColourOrBottom:
        if (line.substr(0, kColour.size()) == kColour)
            return TakeColour(line.substr(kColour.size()), number);
        return TakeHeader(line, number);
    case Expect::Bottom:
        return TakeHeader(line, number);
    case Expect::LayerOrEnd:
        if (line != kEnd)
            return TakeHeader(line, number);
        // A new layer leaves LayerOrEnd until its last row is taken, so every layer counted here
        // is complete.
        if (m_map.layers.size() != m_count)
            return Fail(kDamaged, number);
        return m_state = State::Done;
    case Expect::Size:
        return TakeSize(line, number);
    case Expect::Rows:
        return TakeRow(line, number);
    }
    return m_state;
}

// "#plenwick-layers VERSION COUNT": the count of layers, the bottom one included, lets
// the limits refuse a map before any of its layers is read.
LayerLines::State LayerLines::TakeStart(std::string_view line, long long number)
{
    std::string_view rest = line.substr(kStart.size());
    if (rest.empty())
        return Fail(kNewerFormat, number);
    rest.remove_prefix(1);
    const std::size_t space = rest.find(' ');
    if (rest.substr(0, space) != kVersion)
        return Fail(kNewerFormat, number);
    // Without a second space there is no count; the empty text leaves layers at 0, which is
    // refused below.
    const std::string_view count = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    long long layers = 0;
    for (const char c : count) {
        if (c < '0' || c > '9')
            return Fail(kDamaged, number);
        // The cap keeps a long count from overflowing: "99999" goes 9, 99, 999, 1000, 1000, which
        // is still over the layer limit.
        layers = std::min(layers * 10 + (c - '0'), 1000LL);
    }
    if (layers < 1)
        return Fail(kDamaged, number);
    // The layer limit is tested first, so the product is only formed for 32 layers at most.
    if (layers > kMapFileMaxLayers || layers * m_width * m_height > kMapFileMaxCells)
        return Fail(kTooLarge, number);
    m_count = std::size_t(layers);
    m_expect = Expect::ColourOrBottom;
    return m_state;
}

// "#layer V NAME": V is 1 for a visible layer, 0 for a hidden one; the name runs to the
// line end. The first names the bottom layer, whose body came first; every other one is
// a new layer whose body follows.
LayerLines::State LayerLines::TakeHeader(std::string_view line, long long number)
{
    if (line.substr(0, kLayer.size()) != kLayer)
        return Fail(kDamaged, number);
    const std::string_view rest = line.substr(kLayer.size());
    if (rest.empty() || (rest[0] != '0' && rest[0] != '1') || (rest.size() > 1 && rest[1] != ' '))
        return Fail(kDamaged, number);
    const bool visible = rest[0] == '1';
    // "1 Sky" gives "Sky", while a bare "1" is cut at its own length and gives an empty name.
    const std::string_view name = rest.substr(std::min<std::size_t>(rest.size(), 2));
    // A name the writer could not have written back: a CR inside it.
    if (!FitsMapFileLine(name))
        return Fail(kDamaged, number);
    if (m_expect != Expect::LayerOrEnd) {
        m_map.layers.front().name = std::string(name);
        m_map.layers.front().visible = visible;
        m_expect = Expect::LayerOrEnd;
        return m_state;
    }
    // More layers than the start line announced are refused before memory is taken for them, which
    // keeps the limits checked there in force.
    if (m_map.layers.size() == m_count)
        return Fail(kDamaged, number);
    try {
        MapFileLayer layer;
        layer.name = std::string(name);
        layer.visible = visible;
        layer.body.width = m_width;
        layer.body.height = m_height;
        layer.body.cells = MapGrid(m_width, m_height);
        m_map.layers.push_back(std::move(layer));
        // The bands start on the cells in their place in the vector, since the local layer has
        // been moved from. No further layer is pushed until this one's rows are finished, so the
        // vector does not move them meanwhile.
        m_bands.Start(m_map.layers.back().body.cells, m_width);
    } catch (const std::bad_alloc&) {
        m_error = kNoMemoryMessage;
        return m_state = State::Refused;
    }
    m_expect = Expect::Size;
    return m_state;
}

// "#transparent RRGGBB", in hexadecimal.
LayerLines::State LayerLines::TakeColour(std::string_view hex, long long number)
{
    std::uint32_t colour = 0;
    bool good = hex.size() == 6;
    for (std::size_t i = 0; good && i < hex.size(); ++i) {
        const int digit = HexDigit(hex[i]);
        good = digit >= 0;
        // A bad digit turns into all ones here, but good then ends the loop and the colour is
        // dropped.
        colour = colour << 4 | std::uint32_t(digit);
    }
    if (!good)
        return Fail(kDamaged, number);
    m_map.transparentColour = colour;
    m_expect = Expect::Bottom;
    return m_state;
}

// A layer's own size line, which must give the bottom layer's size.
LayerLines::State LayerLines::TakeSize(std::string_view line, long long number)
{
    int width = 0;
    int height = 0;
    const SizeLineResult size = ParseSizeLine(line, width, height);
    if (size == SizeLineResult::Missing)
        return Fail(kDamaged, number);
    if (size == SizeLineResult::TooLarge || width != m_width || height != m_height)
        return Fail(kSizeDiffers, number);
    m_rows = 0;
    // With height 0 no row lines follow; expecting one would swallow the next header or the end
    // line.
    m_expect = m_height == 0 ? Expect::LayerOrEnd : Expect::Rows;
    return m_state;
}

LayerLines::State LayerLines::TakeRow(std::string_view line, long long number)
{
    if (!ParseExactRow(line, m_bands.NextRow(), m_width))
        return Fail(kDamaged, number);
    // m_rows starts at 0 in TakeSize, so with height 3 the third row flushes the bands and
    // completes the layer.
    if (++m_rows == m_height) {
        m_bands.Flush();
        m_expect = Expect::LayerOrEnd;
    }
    return m_state;
}

// Only a reader still wanting lines is cut short; a finished map stays Done, and an earlier
// refusal keeps its own message.
LayerLines::State LayerLines::End(long long number)
{
    return m_state == State::WantsLines ? Fail(kTruncated, number) : m_state;
}

bool NeedsLayerLines(const MapFileData& map)
{
    const MapFileLayer& bottom = map.layers.front();
    return map.layers.size() != 1 || map.transparentColour || !bottom.visible ||
           !IsDefaultBottomLayerName(bottom.name);
}

const wchar_t* LayersRefusal(const MapFileData& map)
{
    if (map.layers.empty())
        return kNoLayer;
    const long long width = map.layers.front().body.width;
    const long long height = map.layers.front().body.height;
    for (const MapFileLayer& layer : map.layers) {
        if (layer.body.width != width || layer.body.height != height)
            return kSizeDiffers;
        if (!FitsMapFileLine(layer.name))
            return kNameNotStorable;
    }
    // Negative sides count as 0, so two of them cannot multiply into a positive number of cells.
    if ((long long)map.layers.size() > kMapFileMaxLayers ||
        (long long)map.layers.size() * std::max(width, 0LL) * std::max(height, 0LL) > kMapFileMaxCells)
        return kTooLarge;
    return nullptr;
}

void PutLayerLines(PieceWriter& out, const MapFileData& map)
{
    out.Text(kStart);
    out.Text(" ");
    out.Text(kVersion);
    out.Text(" ");
    out.Number(int(map.layers.size()));
    out.Pair("\r\n");
    if (map.transparentColour) {
        char hex[7];
        // The highest four bits come first: 0x12AB34 is shifted by 20 for '1', by 16 for '2', and
        // by 0 for the last '4'.
        for (int i = 0; i < 6; ++i)
            hex[i] = "0123456789ABCDEF"[(*map.transparentColour >> (20 - 4 * i)) & 0xF];
        out.Text(kColour);
        out.Text(std::string_view(hex, 6));
        out.Pair("\r\n");
    }
    // Once the writer has failed, the remaining grids are not formatted.
    for (std::size_t i = 0; i < map.layers.size() && out.Ok(); ++i) {
        const MapFileLayer& layer = map.layers[i];
        out.Text(kLayer);
        out.Pair(layer.visible ? "1 " : "0 ");
        out.Text(layer.name);
        out.Pair("\r\n");
        // The bottom layer's body already stands before these lines in the file, so it gets only
        // its header here.
        if (i > 0)
            PutGridBody(out, layer.body.cells, layer.body.width, layer.body.height);
    }
    out.Text(kEnd);
    out.Pair("\r\n");
}
