// The tilesets of a TMX map: the first one read, embedded or from its own file; the
// others only counted and their global ids noted.
#include <algorithm>

#include "io/TmxReader.h"
#include "platform/Translate.h"

// The flag is set at once, so each later tileset of the map goes to OtherTileset. Without a
// firstgid the ids start at 1.
void TmxParser::Reader::ReadTileset(const XmlAttributes& a)
{
    m_haveTileset = true;
    long long first = 1;
    if (a.Get("firstgid") && (!TmxParseNumber(a.Get("firstgid"), first) || first < 1 || first > 0x0FFFFFFF))
        return Fail(TR("Plenwick", "タイルセットの firstgid が正しくありません。"));
    m_map.firstGid = std::uint32_t(first);
    const TmxText source = a.Get("source");
    if (!source)
        return ReadTilesetAttributes(a);
    // The skip covers the element in the map's file, whose end tag is still to come. It must be
    // set before ReadTilesetFile, which saves it and puts it back.
    Skip();
    m_map.tilesetSource = std::string(*source);
    std::string bytes;
    std::wstring error;
    if (!m_load(m_map.tilesetSource, bytes, error))
        return Fail(error);
    ReadTilesetFile(bytes);
}

// A tileset with an unusable firstgid is still counted as left out, but its start plays no part in
// EndMap.
void TmxParser::Reader::OtherTileset(const XmlAttributes& a)
{
    ++m_map.leftOut.tilesets;
    long long first = 0;
    if (TmxParseNumber(a.Get("firstgid"), first) && first >= 1 && first <= 0x0FFFFFFF)
        m_otherFirstGids.push_back(std::uint32_t(first));
    Skip();
}

// An external tileset is small: it is read whole, with a parser of its own that
// hands its elements to this reader.
void TmxParser::Reader::ReadTilesetFile(std::string_view bytes)
{
    XmlParser file(*this);
    // The map's parser is in the middle of a start tag here. Its skip count is put aside, or every
    // element of the tileset's file would be passed over.
    const long long skip = m_skip;
    const std::size_t depth = m_stack.size();
    m_skip = 0;
    // From here Fail, Reject and Stop act on the tileset's parser.
    m_xml = &file;
    Push(In::TilesetFile);
    file.Feed(bytes);
    file.Finish();
    // A failure inside the file can leave frames open, so the stack is cut back to its height
    // before the call.
    m_stack.resize(depth);
    m_xml = &m_document;
    m_skip = skip;
    if (m_error.empty())
        FailFor(file, true);
    // Fail may have stopped only the tileset's parser, so the map's is stopped as well.
    if (!m_error.empty())
        m_document.Stop();
}

void TmxParser::Reader::ReadTilesetAttributes(const XmlAttributes& a)
{
    long long tileWidth = 0, tileHeight = 0, spacing = 0, margin = 0, count = 0, columns = 0;
    if (!TmxParseNumber(a.Get("tilewidth"), tileWidth) || !TmxParseNumber(a.Get("tileheight"), tileHeight) ||
        tileWidth != m_map.tileWidth || tileHeight != m_map.tileHeight)
        return Fail(TR("Plenwick", "タイルセットのタイルの大きさがマップと異なります。"));
    if ((a.Get("spacing") && !TmxParseNumber(a.Get("spacing"), spacing)) ||
        (a.Get("margin") && !TmxParseNumber(a.Get("margin"), margin)) || spacing != 0 || margin != 0)
        return Fail(TR("Plenwick", "タイルの間や周りに余白のあるタイルセットはチップに切り分けられません。"));
    // The counts are optional: a missing or unusable one is no error and leaves the field for the
    // image's size to fill.
    if (TmxParseNumber(a.Get("tilecount"), count) && count > 0 && count <= 0x0FFFFFFF)
        m_map.declaredTiles = int(count);
    if (TmxParseNumber(a.Get("columns"), columns) && columns > 0 && columns <= 0x0FFFFFFF)
        m_map.declaredColumns = int(columns);
    Push(In::Tileset);
}

void TmxParser::Reader::ReadTilesetChild(std::string_view name, const XmlAttributes& a)
{
    // Only the first image counts.
    if (name == "image" && !m_haveImage) {
        m_haveImage = true;
        m_map.imageSource = std::string(a.Get("source").value_or(""));
        m_map.transparentColour = TmxParseColour(a.Get("trans"));
        long long w = 0, h = 0;
        const long long tileWidth = m_map.tileWidth, tileHeight = m_map.tileHeight;
        // Without stated columns the picture's stated size gives the grid.
        if (m_map.declaredColumns == 0 && TmxParseNumber(a.Get("width"), w) && w / tileWidth > 0)
            m_map.declaredColumns = int(std::min<long long>(w / tileWidth, 0x0FFFFFFF));
        // Needs the columns settled just before. A picture stated as 256 × 320 with tiles of 32 ×
        // 32 gives 256 / 32 = 8 columns and 320 / 32 × 8 = 80 tiles.
        if (m_map.declaredTiles == 0 && TmxParseNumber(a.Get("height"), h) && h / tileHeight > 0)
            m_map.declaredTiles = int(std::min<long long>(h / tileHeight * m_map.declaredColumns, 0x0FFFFFFF));
    } else if (name == "properties") {
        return Push(In::Properties);
    } else if (name == "tile" || name == "wangsets" || name == "terraintypes") {
        ++m_map.leftOut.tileSettings;
    }
    Skip();
}

// Images inside tile elements are skipped with them, so a tileset made of single pictures arrives
// here without an image and is refused.
void TmxParser::Reader::EndTileset()
{
    if (!m_haveImage || m_map.imageSource.empty())
        return Fail(TR("Plenwick", "一枚の画像から切り出すタイルセットではありません。"));
    if (m_stack.back().in == In::TilesetFile)
        m_xml->Stop();   // the external tileset's file ends here
}
