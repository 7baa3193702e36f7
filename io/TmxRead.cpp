// Reading a TMX map: the structure from the XML parser's events as they come, the
// cells through the decoders of TmxData and TmxBinary while the layer's text arrives.
#include <algorithm>
#include <new>

#include "document/Messages.h"
#include "io/TmxReader.h"
#include "platform/Translate.h"

namespace {

// Groups nested deeper than this are not looked into.
constexpr int kMaxGroupDepth = 64;

const wchar_t* const kWrongCount = TR("Plenwick", "タイルの数がマップの大きさと合いません。");
const wchar_t* const kBadCsv = TR("Plenwick", "CSV のデータが正しくありません。");
const wchar_t* const kBadBase64 = TR("Plenwick", "base64 のデータが正しくありません。");

}  // namespace

// The Reader is itself the handler of m_document, and m_xml points into the Reader, so it must
// stay at one address. The tileset loader is held by reference and must outlive it.
TmxParser::Reader::Reader(const TmxTilesetLoader& load) : m_load(load), m_document(*this), m_xml(&m_document)
{
    // This bottom frame is in place before the first event, so m_stack.back() is valid from the
    // start.
    Push(In::Document);
}

// Each decoder writes to the next: CSV text goes straight to sink, base64 text through the
// inflater, if there is one, to gids and then to sink. With Form::Tiles none of the optional
// decoders exists and ReadTile fills sink itself.
TmxParser::Reader::DataReader::DataReader(GridBody& body, Form form, TmxCompression how, std::size_t bytes)
    : sink(body), gids(sink)
{
    if (form == Form::Csv)
        csv.emplace(sink);
    if (form == Form::Base64 && how != TmxCompression::None)
        inflater.emplace(how, bytes, gids);
    // The inflater must be made before this, as the base64 decoder is given a reference to it.
    // Uncompressed data skips that stage and goes straight to gids.
    if (form == Form::Base64)
        base64.emplace(inflater ? static_cast<TmxByteSink&>(*inflater) : gids);
}

// Most of a large file is the text of its layers. Where the XML parser has reported
// everything it was given and the text goes on, what follows up to the next markup is
// the decoder's alone: the parser would hand it over unchanged, so it is given only the
// line ends, to count the lines of its messages.
bool TmxParser::Reader::Feed(std::string_view piece)
{
    // In steps, so that a file held whole goes the same way as one read in pieces.
    constexpr std::size_t kStep = std::size_t(1) << 20;
    do {
        std::string_view step = piece.substr(0, kStep);
        piece.remove_prefix(step.size());
        // Only inside CSV or base64 text is m_data sure to hold a text decoder, which
        // FeedPlainText relies on.
        if (m_stack.back().in == In::Text && !m_document.Stopped() && m_document.TextRunsToEnd()) {
            const std::size_t plain = FeedPlainText(step);
            if (plain == std::string_view::npos || !m_error.empty())
                return false;
            step.remove_prefix(plain);
        }
        if (step.empty())
            continue;
        // The rest of the step goes to the parser, so a CR still waiting has to be given as a line
        // end first, or the lines the parser reports from here on would be one too low.
        if (m_pendingCr)
            GiveLineEnds("\n");   // no LF follows it
        m_pendingCr = false;
        // False is no proof of an error: EndMap stops the parser at the end of a good map too.
        // Finish tells the two apart.
        if (!m_document.Feed(step))
            return false;
    } while (!piece.empty());
    return true;
}

std::size_t TmxParser::Reader::FeedPlainText(std::string_view piece)
{
    const std::size_t plain = m_data->csv ? m_data->csv->FeedPlain(piece) : m_data->base64->FeedPlain(piece);
    if (plain == std::string_view::npos) {
        Fail(m_data->sink.Overflowed() ? kWrongCount : kBadCsv);
        return plain;
    }
    if (plain == 0)
        return 0;
    // CR LF, CR and LF each end a line. A CR at the end waits for what follows.
    const std::string_view text = piece.substr(0, plain);
    // Lines are long, so a search from one line end to the next beats a count of bytes.
    std::size_t lines = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', lf + 1))
        ++lines;
    // Counts each CR that has another character than LF after it, the LFs being counted already.
    // In "a," CR LF "b," CR "c," CR the LF gives one line and the second CR another; the last CR
    // is left to m_pendingCr, so lines is 2.
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1))
        lines += cr + 1 < text.size() && text[cr + 1] != '\n';
    // The CR left by the piece before is settled here. If this piece starts with LF, that LF was
    // counted above and stands for both; otherwise the CR was a line end of its own and adds one.
    lines += m_pendingCr && text[0] != '\n';
    m_pendingCr = text.back() == '\r';
    GiveLineEnds(std::string(lines, '\n'));
    return plain;
}

// The decoder has had this text already, so while the flag is set Text drops what the parser
// reports. Without it the line ends would be decoded a second time.
void TmxParser::Reader::GiveLineEnds(std::string_view ends)
{
    if (ends.empty())
        return;
    m_givingLineEnds = true;
    m_document.Feed(ends);
    m_givingLineEnds = false;
}

bool TmxParser::Reader::Finish(TmxMap& out, std::wstring& error)
{
    // A file that ends in the text, after a CR: the parser sees that CR itself, as it
    // places a complaint about the end before such a CR.
    m_givingLineEnds = m_pendingCr;
    if (m_pendingCr)
        m_document.Feed("\r");
    // Ending the parse makes the parser complain about a file that breaks off. After a stop it
    // does nothing and leaves the fault as it was.
    m_document.Finish();
    m_givingLineEnds = false;
    // A message of the reader's own goes before a fault of the parser. On either one the half-read
    // map is dropped, so out is a whole map or an empty one.
    if (m_error.empty())
        FailFor(m_document, false);
    if (!m_error.empty()) {
        out = TmxMap();
        error = m_error;
        return false;
    }
    out = std::move(m_map);
    return true;
}

// Each element begun here must push one frame, set the skip or fail, because EndElement takes back
// exactly one of the first two. A branch that did none of them would make the end tag pop the
// parent's frame.
void TmxParser::Reader::StartElement(std::string_view name, const XmlAttributes& a)
{
    // Inside a skipped element only the depth is counted: a child raises m_skip from 1 to 2, its
    // end brings it back to 1, and the end of the skipped element itself to 0.
    if (m_skip > 0) {
        ++m_skip;
        return;
    }
    const Frame top = m_stack.back();   // a copy: reading it may push another
    switch (top.in) {
    case In::Document:
        if (name != "map")
            return Fail(TR("Plenwick", "map 要素がありません。"));
        return ReadMap(a);
    case In::TilesetFile:
        if (name != "tileset")
            return Fail(TR("Plenwick", "タイルセットファイルの形式が正しくありません。"));
        return ReadTilesetAttributes(a);
    case In::Map:
        return ReadMapChild(name, a, top);
    case In::Properties:
        m_map.leftOut.properties += name == "property";
        return Skip();
    case In::Tileset:
        return ReadTilesetChild(name, a);
    case In::Layer:
        if (name == "data" && !m_layerHasData)
            return ReadData(a);
        return name == "properties" ? Push(In::Properties) : Skip();
    // CSV and base64 data hold text only. The rejection is kept as a syntax fault in the parser,
    // so that FailFor words it with the line number.
    case In::Text:
        return m_xml->Reject(L"unexpected element " + TmxWiden(name));
    case In::Tiles:
        return ReadTile(name, a);
    }
}

void TmxParser::Reader::EndElement()
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    // The frame is popped before the switch, so the handlers see the parent on top. EndTileset
    // needs that to tell an external file from an embedded tileset.
    const Frame ended = m_stack.back();
    m_stack.pop_back();
    switch (ended.in) {
    case In::Map:
        if (ended.depth == 0)
            EndMap();
        break;
    case In::Tileset:
        EndTileset();
        break;
    case In::Layer:
        EndLayer(ended.look);
        break;
    case In::Text:
        EndText();
        break;
    // One element a cell has no text decoder to end, so the check that all cells came is made here
    // and not in EndText.
    case In::Tiles:
        if (!m_data->sink.Finish())
            Fail(kWrongCount);
        m_data.reset();
        break;
    default:
        break;
    }
}

void TmxParser::Reader::Text(std::string_view piece)
{
    if (m_skip > 0 || m_stack.back().in != In::Text || m_givingLineEnds)
        return;   // text between elements changes nothing
    if (m_data->csv && !m_data->csv->Feed(piece))
        Fail(m_data->sink.Overflowed() ? kWrongCount : kBadCsv);
    else if (m_data->base64 && !m_data->base64->Feed(piece))
        Fail(kBadBase64);
}

// The first message stays, as later ones may only follow from it. Stopping the parser also keeps
// further events away, so a caller may return at once and leave the stack without a frame for the
// element.
void TmxParser::Reader::Fail(const std::wstring& why)
{
    if (m_error.empty())
        m_error = TranslateFormat(TR("Plenwick", "TMXマップを読み込めません: %1"), {Translate(why)});
    m_xml->Stop();
}

// A parser that was merely stopped has Fault::None and gives no message, which is how a map that
// ended well passes through Finish.
void TmxParser::Reader::FailFor(const XmlParser& xml, bool tileset)
{
    const std::wstring where =
        TranslateFormat(TR("Plenwick", "%1 行目: %2"), {std::to_wstring(xml.ErrorLine()), xml.Error()});
    switch (xml.Failure()) {
    case XmlParser::Fault::None:
        return;
    case XmlParser::Fault::Syntax:
        return Fail(tileset ? TranslateFormat(TR("Plenwick", "タイルセットファイルの形式が正しくありません（%1）。"), {where})
                            : TranslateFormat(TR("Plenwick", "XMLの形式が正しくありません（%1）"), {where}));
    case XmlParser::Fault::Entity:
        return Fail(TranslateFormat(TR("Plenwick", "XMLのエンティティには対応していません（%1 行目）。"),
                                    {std::to_wstring(xml.ErrorLine())}));
    case XmlParser::Fault::Memory:
        return Fail(kNoMemoryMessage);
    }
}

void TmxParser::Reader::ReadMap(const XmlAttributes& a)
{
    // A missing orientation is refused like a wrong one, while a missing infinite counts as "0".
    if (a.Get("orientation").value_or("") != "orthogonal")
        return Fail(TR("Plenwick", "orthogonal（直交）以外の向きのマップには対応していません。"));
    if (a.Get("infinite").value_or("0") != "0")
        return Fail(TR("Plenwick", "無限マップには対応していません。"));
    long long width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    if (!TmxParseNumber(a.Get("width"), width) || !TmxParseNumber(a.Get("height"), height) || width < 0 || height < 0)
        return Fail(kBadMapSizeMessage);
    if (!IsLoadableMapSize(width, height))
        return Fail(TR("Plenwick", "マップが大きすぎます。"));
    // Later code divides by the tile size, in ReadTilesetChild, so zero must not get past here.
    if (!TmxParseNumber(a.Get("tilewidth"), tileWidth) || !TmxParseNumber(a.Get("tileheight"), tileHeight) ||
        tileWidth < 1 || tileHeight < 1)
        return Fail(kBadChipSizeMessage);
    if (tileWidth > kMaxChipSize || tileHeight > kMaxChipSize)
        return Fail(TR("Plenwick", "チップサイズが大きすぎます。"));
    m_map.tileWidth = int(tileWidth);
    m_map.tileHeight = int(tileHeight);
    m_width = int(width);
    m_height = int(height);
    Push(In::Map);
}

void TmxParser::Reader::EndMap()
{
    if (!m_haveTileset)
        return Fail(TR("Plenwick", "タイルセットがありません。"));
    if (m_map.layers.empty())
        return Fail(TR("Plenwick", "タイルレイヤーがありません。"));
    // Ids of the first tileset run up to the nearest start above it. With firstGid 1 and others at
    // 257 and 129, endGid comes down to 129 whichever is seen first. A start below firstGid only
    // sets the flag.
    for (const std::uint32_t first : m_otherFirstGids) {
        if (first > m_map.firstGid && first < m_map.endGid)
            m_map.endGid = first;
        if (first < m_map.firstGid)
            m_map.gidsBelowFirst = true;
    }
    // What follows the map is not read.
    m_xml->Stop();
}

// The children of the map or of a group layer.
void TmxParser::Reader::ReadMapChild(std::string_view name, const XmlAttributes& a, const Frame& parent)
{
    TmxLeftOut& left = m_map.leftOut;
    if (name == "tileset")
        return m_haveTileset ? OtherTileset(a) : ReadTileset(a);
    if (name == "layer")
        return ReadLayer(a, parent.look.With(a));
    // The look gathers what each enclosing group states. The map has depth 0, so 64 groups may be
    // nested; one more fails this test and is counted below as a layer left out.
    if (name == "group" && parent.depth < kMaxGroupDepth)
        return Push(In::Map, parent.look.With(a), parent.depth + 1);
    if (name == "properties")
        return Push(In::Properties);
    if (name == "imagelayer" || name == "group")
        ++left.layers;
    else if (name == "objectgroup")
        ++left.objectLayers;
    Skip();   // editor settings and the like change no cell
}

// The bottom layer must be one the editor can read; a later one that holds no
// cells of the map is left out.
void TmxParser::Reader::ReadLayer(const XmlAttributes& a, const TmxLook& look)
{
    // A layer that states no width or height is taken to have the map's, so only a stated and
    // different size turns it away.
    long long width = m_width, height = m_height;
    if ((a.Get("width") && !TmxParseNumber(a.Get("width"), width)) ||
        (a.Get("height") && !TmxParseNumber(a.Get("height"), height)) || width != m_width || height != m_height) {
        if (m_map.layers.empty())
            return Fail(TR("Plenwick", "タイルレイヤーの大きさがマップと異なります。"));
        ++m_map.leftOut.layers;
        return Skip();
    }
    m_layerName = std::string(a.Get("name").value_or(""));
    m_layerHasData = false;
    Push(In::Layer, look);
}

// Looks are counted only for layers whose cells were read; a later layer without data counts as
// left out instead.
void TmxParser::Reader::EndLayer(const TmxLook& look)
{
    TmxLeftOut& left = m_map.leftOut;
    if (!m_layerHasData) {
        if (m_map.layers.empty())
            return Fail(TR("Plenwick", "タイルレイヤーにデータがありません。"));
        ++left.layers;
        return;
    }
    left.translucentLayers += look.translucent;
    left.offsetLayers += look.offset;
    left.tintedLayers += look.tinted;
}

void TmxParser::Reader::ReadData(const XmlAttributes& a)
{
    // Set before anything can fail, and it makes StartElement skip a second data element in the
    // same layer.
    m_layerHasData = true;
    const std::string_view encoding = a.Get("encoding").value_or("");
    const std::string_view compression = a.Get("compression").value_or("");
    TmxCompression how = TmxCompression::None;
    const Form form = encoding == "csv" ? Form::Csv : encoding == "base64" ? Form::Base64 : Form::Tiles;
    if (form == Form::Csv) {
        if (!compression.empty())
            return Fail(TR("Plenwick", "CSV のデータは圧縮できません。"));
    } else if (form == Form::Base64) {
        if (compression == "zlib")
            how = TmxCompression::Zlib;
        else if (compression == "gzip")
            how = TmxCompression::Gzip;
        else if (compression == "zstd")
            how = TmxCompression::Zstd;
        else if (!compression.empty())
            return Fail(TranslateFormat(TR("Plenwick", "対応していない圧縮形式です: %1"), {TmxWiden(compression)}));
    } else if (!encoding.empty()) {
        return Fail(TranslateFormat(TR("Plenwick", "対応していないデータ形式です: %1"), {TmxWiden(encoding)}));
    }
    // The total includes the layer about to be added: on a map of 100 × 50 with two layers read,
    // the third is checked as 5000 × 3 = 15000 cells. The check comes before the grid is
    // allocated.
    const long long cells = (long long)m_width * m_height;
    if (m_map.layers.size() >= std::size_t(kMaxTmxLayers) ||
        cells * (long long)(m_map.layers.size() + 1) > kMaxTmxLayerCells)
        return Fail(TR("Plenwick", "マップが大きすぎます。"));
    const TmxLook look = m_stack.back().look;
    // The layer gets its place in the vector before the decoder is made on its body. Adding
    // another layer could move it, but m_data is gone by the time this data element has ended.
    TmxLayer& layer = m_map.layers.emplace_back();
    layer.name = std::move(m_layerName);
    layer.visible = look.visible;
    layer.body.width = m_width;
    layer.body.height = m_height;
    layer.body.cells = MapGrid(m_width, m_height);
    // Four bytes a cell is the size of the unpacked data: 5000 cells make 20000 bytes.
    m_data = std::make_unique<DataReader>(layer.body, form, how, std::size_t(cells) * 4);
    Push(form == Form::Tiles ? In::Tiles : In::Text);
}

void TmxParser::Reader::ReadTile(std::string_view name, const XmlAttributes& a)
{
    long long gid = 0;
    if (name != "tile")
        return Fail(TR("Plenwick", "対応していないデータ形式です。"));
    // A tile without a gid is put as 0. A stated one may use all 32 bits but no more, so that the
    // cast below loses nothing.
    if (a.Get("gid") && (!TmxParseNumber(a.Get("gid"), gid) || gid < 0 || gid > 0xFFFFFFFFLL))
        return Fail(TR("Plenwick", "タイルの番号が正しくありません。"));
    if (!m_data->sink.Put(std::uint32_t(gid)))
        return Fail(kWrongCount);
    Skip();
}

void TmxParser::Reader::EndText()
{
    // Taken out of the member, so the decoders are freed on every way out of here.
    const std::unique_ptr<DataReader> data = std::move(m_data);
    if (data->csv) {
        if (!data->csv->End())
            return Fail(data->sink.Overflowed() ? kWrongCount : kBadCsv);
        if (!data->sink.Finish())
            return Fail(kWrongCount);
        return;
    }
    // The stages are ended in the order the bytes pass through them, and the first one that fails
    // chooses the message.
    if (!data->base64->End())
        return Fail(kBadBase64);
    if (data->inflater && !data->inflater->End())
        return Fail(TR("Plenwick", "圧縮されたデータを展開できません（壊れているか、マップより大きなデータです）。"));
    if (!data->gids.End())
        return Fail(kWrongCount);
}

TmxParser::TmxParser(const TmxTilesetLoader& loadTileset) : m(std::make_unique<Reader>(loadTileset)) {}

// Defined here because the unique_ptr needs the complete Reader to delete it.
TmxParser::~TmxParser() = default;

// Memory running out in a parser callback becomes a fault, but outside one, as in FeedPlainText,
// std::bad_alloc can leave this call. ParseTmx catches it for its callers.
bool TmxParser::Feed(std::string_view piece) { return m->Feed(piece); }

bool TmxParser::Finish(TmxMap& out, std::wstring& error)
{
    try {
        return m->Finish(out, error);
    } catch (const std::bad_alloc&) {
        out = TmxMap();
        error = kNoMemoryMessage;
        return false;
    }
}

bool ParseTmx(std::string_view text, const TmxTilesetLoader& loadTileset, TmxMap& out, std::wstring& error)
{
    try {
        TmxParser parser(loadTileset);
        // The result can be dropped, since Finish reports whatever stopped the reading.
        parser.Feed(text);
        return parser.Finish(out, error);
    } catch (const std::bad_alloc&) {
        out = TmxMap();
        error = kNoMemoryMessage;
        return false;
    }
}
