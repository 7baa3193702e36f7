// Reading a TMX map: the structure through the XML layer, the cells through TmxData.
#include <charconv>
#include <new>
#include <vector>

#include "document/Messages.h"
#include "io/Tmx.h"
#include "io/TmxData.h"
#include "platform/Translate.h"
#include "platform/Xml.h"

namespace {

// Groups nested deeper than this are not looked into, which bounds the recursion.
constexpr int kMaxGroupDepth = 64;

bool ParseNumber(const std::optional<std::string>& text, long long& value)
{
    if (!text || text->empty())
        return false;
    const char* const end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::wstring XmlError(const XmlReader& reader)
{
    return TranslateFormat(TR("Plenwick", "%1 行目: %2"), {std::to_wstring(reader.ErrorLine()), reader.Error()});
}

class Parser {
public:
    explicit Parser(const TmxTilesetLoader& load) : m_load(load) {}

    bool Run(std::string_view text, TmxMap& out, std::wstring& error)
    {
        XmlReader reader(text);
        const bool ok = ReadDocument(reader);
        if (!ok || reader.HasError()) {
            if (m_error.empty())
                Fail(TranslateFormat(TR("Plenwick", "XMLの形式が正しくありません（%1）"), {XmlError(reader)}));
            error = m_error;
            return false;
        }
        out = std::move(m_map);
        return true;
    }

private:
    bool Fail(const std::wstring& why)
    {
        if (m_error.empty())
            m_error = TranslateFormat(TR("Plenwick", "TMXマップを読み込めません: %1"), {Translate(why)});
        return false;
    }

    bool ReadDocument(XmlReader& r)
    {
        if (!r.NextChild())
            return false;
        if (!r.Is("map"))
            return Fail(TR("Plenwick", "map 要素がありません。"));
        if (r.Attribute("orientation").value_or("") != "orthogonal")
            return Fail(TR("Plenwick", "orthogonal（直交）以外の向きのマップには対応していません。"));
        if (r.Attribute("infinite").value_or("0") != "0")
            return Fail(TR("Plenwick", "無限マップには対応していません。"));
        long long width = 0, height = 0, tileWidth = 0, tileHeight = 0;
        if (!ParseNumber(r.Attribute("width"), width) || !ParseNumber(r.Attribute("height"), height) || width < 0 ||
            height < 0)
            return Fail(kBadMapSizeMessage);
        if (!IsLoadableMapSize(width, height))
            return Fail(TR("Plenwick", "マップが大きすぎます。"));
        if (!ParseNumber(r.Attribute("tilewidth"), tileWidth) || !ParseNumber(r.Attribute("tileheight"), tileHeight) ||
            tileWidth < 1 || tileHeight < 1)
            return Fail(kBadChipSizeMessage);
        if (tileWidth > kMaxChipSize || tileHeight > kMaxChipSize)
            return Fail(TR("Plenwick", "チップサイズが大きすぎます。"));
        m_map.tileWidth = int(tileWidth);
        m_map.tileHeight = int(tileHeight);
        GridBody& body = m_map.body;
        body.width = int(width);
        body.height = int(height);
        try {
            body.cells = MapGrid(int(width), int(height));
        } catch (const std::bad_alloc&) {
            return Fail(kNoMemoryMessage);
        }
        if (!ReadLayers(r, 0) || r.HasError())
            return false;
        if (!m_haveTileset)
            return Fail(TR("Plenwick", "タイルセットがありません。"));
        if (!m_haveLayer)
            return Fail(TR("Plenwick", "タイルレイヤーがありません。"));
        for (const std::uint32_t first : m_otherFirstGids) {
            if (first > m_map.firstGid && first < m_map.endGid)
                m_map.endGid = first;
            if (first < m_map.firstGid)
                m_map.gidsBelowFirst = true;
        }
        return true;
    }

    // The children of the map or of a group layer.
    bool ReadLayers(XmlReader& r, int depth)
    {
        while (r.NextChild()) {
            bool ok = true;
            if (r.Is("tileset")) {
                ok = m_haveTileset ? OtherTileset(r) : ReadTileset(r);
            } else if (r.Is("layer") && !m_haveLayer) {
                ok = ReadLayer(r);
            } else if (r.Is("layer") || r.Is("imagelayer")) {
                ++m_map.leftOut.layers;
                r.Skip();
            } else if (r.Is("objectgroup")) {
                ++m_map.leftOut.objectLayers;
                r.Skip();
            } else if (r.Is("group") && depth < kMaxGroupDepth) {
                ok = ReadLayers(r, depth + 1);
            } else if (r.Is("group")) {
                ++m_map.leftOut.layers;
                r.Skip();
            } else if (r.Is("properties")) {
                CountProperties(r);
            } else {
                r.Skip();   // editor settings and the like change no cell
            }
            if (!ok)
                return false;
        }
        return true;
    }

    void CountProperties(XmlReader& r)
    {
        while (r.NextChild()) {
            if (r.Is("property"))
                ++m_map.leftOut.properties;
            r.Skip();
        }
    }

    bool OtherTileset(XmlReader& r)
    {
        ++m_map.leftOut.tilesets;
        long long first = 0;
        if (ParseNumber(r.Attribute("firstgid"), first) && first >= 1 && first <= 0x0FFFFFFF)
            m_otherFirstGids.push_back(std::uint32_t(first));
        r.Skip();
        return true;
    }

    bool ReadTileset(XmlReader& r)
    {
        m_haveTileset = true;
        long long first = 1;
        if (r.Attribute("firstgid") && (!ParseNumber(r.Attribute("firstgid"), first) || first < 1 || first > 0x0FFFFFFF))
            return Fail(TR("Plenwick", "タイルセットの firstgid が正しくありません。"));
        m_map.firstGid = std::uint32_t(first);
        const std::optional<std::string> source = r.Attribute("source");
        if (!source)
            return ReadTilesetBody(r);
        r.Skip();
        m_map.tilesetSource = *source;
        std::string bytes;
        std::wstring error;
        if (!m_load(*source, bytes, error))
            return Fail(error);
        XmlReader tsx(bytes);
        if (!tsx.NextChild() || !tsx.Is("tileset") || !ReadTilesetBody(tsx) || tsx.HasError())
            return Fail(tsx.HasError() ? TranslateFormat(TR("Plenwick", "タイルセットファイルの形式が正しくありません（%1）。"), {XmlError(tsx)})
                                       : TR("Plenwick", "タイルセットファイルの形式が正しくありません。"));
        return true;
    }

    bool ReadTilesetBody(XmlReader& r)
    {
        long long tileWidth = 0, tileHeight = 0, spacing = 0, margin = 0, count = 0, columns = 0;
        if (!ParseNumber(r.Attribute("tilewidth"), tileWidth) || !ParseNumber(r.Attribute("tileheight"), tileHeight) ||
            tileWidth != m_map.tileWidth || tileHeight != m_map.tileHeight)
            return Fail(TR("Plenwick", "タイルセットのタイルの大きさがマップと異なります。"));
        if ((r.Attribute("spacing") && !ParseNumber(r.Attribute("spacing"), spacing)) ||
            (r.Attribute("margin") && !ParseNumber(r.Attribute("margin"), margin)) || spacing != 0 || margin != 0)
            return Fail(TR("Plenwick", "タイルの間や周りに余白のあるタイルセットはチップに切り分けられません。"));
        if (ParseNumber(r.Attribute("tilecount"), count) && count > 0 && count <= 0x0FFFFFFF)
            m_map.declaredTiles = int(count);
        if (ParseNumber(r.Attribute("columns"), columns) && columns > 0 && columns <= 0x0FFFFFFF)
            m_map.declaredColumns = int(columns);
        bool haveImage = false;
        while (r.NextChild()) {
            if (r.Is("image") && !haveImage) {
                haveImage = true;
                m_map.imageSource = r.Attribute("source").value_or("");
                long long w = 0, h = 0;
                // Without stated columns the picture's stated size gives the grid.
                if (m_map.declaredColumns == 0 && ParseNumber(r.Attribute("width"), w) && w / tileWidth > 0)
                    m_map.declaredColumns = int(std::min<long long>(w / tileWidth, 0x0FFFFFFF));
                if (m_map.declaredTiles == 0 && ParseNumber(r.Attribute("height"), h) && h / tileHeight > 0)
                    m_map.declaredTiles = int(std::min<long long>(h / tileHeight * m_map.declaredColumns, 0x0FFFFFFF));
            } else if (r.Is("properties")) {
                CountProperties(r);
                continue;
            } else if (r.Is("tile") || r.Is("wangsets") || r.Is("terraintypes")) {
                ++m_map.leftOut.tileSettings;
            }
            r.Skip();
        }
        if (!haveImage || m_map.imageSource.empty())
            return Fail(TR("Plenwick", "一枚の画像から切り出すタイルセットではありません。"));
        return true;
    }

    bool ReadLayer(XmlReader& r)
    {
        m_haveLayer = true;
        const GridBody& body = m_map.body;
        long long width = body.width, height = body.height;
        if ((r.Attribute("width") && !ParseNumber(r.Attribute("width"), width)) ||
            (r.Attribute("height") && !ParseNumber(r.Attribute("height"), height)) || width != body.width ||
            height != body.height)
            return Fail(TR("Plenwick", "タイルレイヤーの大きさがマップと異なります。"));
        bool haveData = false;
        while (r.NextChild()) {
            if (r.Is("data") && !haveData) {
                haveData = true;
                if (!ReadData(r))
                    return false;
            } else if (r.Is("properties")) {
                CountProperties(r);
            } else {
                r.Skip();
            }
        }
        if (!haveData)
            return Fail(TR("Plenwick", "タイルレイヤーにデータがありません。"));
        return true;
    }

    bool ReadData(XmlReader& r)
    {
        const std::string encoding = r.Attribute("encoding").value_or("");
        const std::string compression = r.Attribute("compression").value_or("");
        TmxGidSink sink(m_map.body);
        const std::wstring wrongCount = TR("Plenwick", "タイルの数がマップの大きさと合いません。");
        if (encoding == "csv") {
            if (!compression.empty())
                return Fail(TR("Plenwick", "CSV のデータは圧縮できません。"));
            TmxCsvReader csv(sink);
            bool refused = false;
            const bool read = r.ReadText([&](std::u16string_view piece) { return csv.Feed(piece) || (refused = true, false); });
            if (refused || (read && !csv.End()))
                return Fail(sink.Overflowed() ? wrongCount : TR("Plenwick", "CSV のデータが正しくありません。"));
            return read && (sink.Finish() || Fail(wrongCount));
        }
        if (encoding == "base64")
            return ReadBase64(r, compression, sink);
        if (!encoding.empty())
            return Fail(TranslateFormat(TR("Plenwick", "対応していないデータ形式です: %1"), {std::wstring(encoding.begin(), encoding.end())}));
        // The old form: one element per cell.
        while (r.NextChild()) {
            long long gid = 0;
            if (!r.Is("tile"))
                return Fail(TR("Plenwick", "対応していないデータ形式です。"));
            if (r.Attribute("gid") && (!ParseNumber(r.Attribute("gid"), gid) || gid < 0 || gid > 0xFFFFFFFFLL))
                return Fail(TR("Plenwick", "タイルの番号が正しくありません。"));
            if (!sink.Put(std::uint32_t(gid)))
                return Fail(wrongCount);
            r.Skip();
        }
        return r.HasError() ? false : sink.Finish() || Fail(wrongCount);
    }

    bool ReadBase64(XmlReader& r, const std::string& compression, TmxGidSink& sink)
    {
        TmxCompression how = TmxCompression::None;
        if (compression == "zlib")
            how = TmxCompression::Zlib;
        else if (compression == "gzip")
            how = TmxCompression::Gzip;
        else if (compression == "zstd")
            how = TmxCompression::Zstd;
        else if (!compression.empty())
            return Fail(TranslateFormat(TR("Plenwick", "対応していない圧縮形式です: %1"), {std::wstring(compression.begin(), compression.end())}));
        std::string text;
        bool refused = false;
        const bool read = r.ReadText([&](std::u16string_view piece) {
            for (const char16_t c : piece) {
                if (c >= 0x80)
                    return refused = true, false;
                if (c != u' ' && c != u'\n' && c != u'\r' && c != u'\t')
                    text += char(c);
            }
            return true;
        });
        if (!read && !refused)
            return false;
        std::string bytes;
        if (refused || !DecodeBase64(text, bytes))
            return Fail(TR("Plenwick", "base64 のデータが正しくありません。"));
        const std::size_t size = std::size_t(m_map.body.width) * std::size_t(m_map.body.height) * 4;
        if (how != TmxCompression::None) {
            std::string raw;
            if (!TmxDecompress(bytes, how, size, raw))
                return Fail(TR("Plenwick", "圧縮されたデータを展開できません（壊れているか、マップより大きなデータです）。"));
            bytes = std::move(raw);
        }
        return TmxPutBinaryGids(bytes, sink) || Fail(TR("Plenwick", "タイルの数がマップの大きさと合いません。"));
    }

    const TmxTilesetLoader& m_load;
    TmxMap m_map;
    std::wstring m_error;
    bool m_haveTileset = false;
    bool m_haveLayer = false;
    std::vector<std::uint32_t> m_otherFirstGids;
};

}  // namespace

bool ParseTmx(std::string_view text, const TmxTilesetLoader& loadTileset, TmxMap& out, std::wstring& error)
{
    out = TmxMap();
    try {
        return Parser(loadTileset).Run(text, out, error);
    } catch (const std::bad_alloc&) {
        out = TmxMap();
        error = kNoMemoryMessage;
        return false;
    }
}
