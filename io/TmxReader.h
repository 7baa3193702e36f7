#pragma once
// The reader behind TmxParser: it follows the XML parser's events with a stack of the
// elements open around it, and decodes a layer's text as it arrives. TmxRead.cpp holds
// the map, its layers and their data; TmxReadTileset.cpp the tilesets.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/Tmx.h"
#include "io/TmxAttributes.h"
#include "io/TmxBinary.h"
#include "io/TmxData.h"
#include "io/XmlParser.h"

class TmxParser::Reader : public XmlHandler {
public:
    explicit Reader(const TmxTilesetLoader& load);
    bool Feed(std::string_view piece);
    bool Finish(TmxMap& out, std::wstring& error);

    void StartElement(std::string_view name, const XmlAttributes& a) override;
    void EndElement() override;
    void Text(std::string_view piece) override;

private:
    enum class In : unsigned char {
        Document,     // before the map element
        TilesetFile,  // before the tileset element of an external tileset's file
        Map,          // the map or a group layer in it
        Properties,
        Tileset,
        Layer,
        Text,         // a layer's data as CSV or base64
        Tiles,        // a layer's data as one element a cell
    };
    struct Frame {
        In in;
        int depth = 0;   // of a group
        TmxLook look;
    };
    enum class Form : unsigned char { Csv, Base64, Tiles };
    // The decoders of one layer's data, chained.
    struct DataReader {
        DataReader(GridBody& body, Form form, TmxCompression how, std::size_t bytes);
        TmxGidSink sink;
        TmxGidBytes gids;
        std::optional<TmxCsvReader> csv;
        std::optional<TmxInflater> inflater;
        std::optional<TmxBase64Reader> base64;
    };

    // Hands the start of piece that is plain text of the layer's data straight to its
    // decoder and returns its length; the XML parser is given only its line ends.
    std::size_t FeedPlainText(std::string_view piece);
    void GiveLineEnds(std::string_view ends);
    void Fail(const std::wstring& why);
    // The message for what an XML parser found, if anything, in the map's file or in an
    // external tileset's.
    void FailFor(const XmlParser& xml, bool tileset);
    void Push(In in, const TmxLook& look = {}, int depth = 0) { m_stack.push_back({in, depth, look}); }
    // Whatever the element just begun holds is not read.
    void Skip() { m_skip = 1; }

    void ReadMap(const XmlAttributes& a);
    void EndMap();
    void ReadMapChild(std::string_view name, const XmlAttributes& a, const Frame& parent);
    void ReadLayer(const XmlAttributes& a, const TmxLook& look);
    void EndLayer(const TmxLook& look);
    void ReadData(const XmlAttributes& a);
    void ReadTile(std::string_view name, const XmlAttributes& a);
    void EndText();

    void ReadTileset(const XmlAttributes& a);
    void OtherTileset(const XmlAttributes& a);
    void ReadTilesetFile(std::string_view bytes);
    void ReadTilesetAttributes(const XmlAttributes& a);
    void ReadTilesetChild(std::string_view name, const XmlAttributes& a);
    void EndTileset();

    const TmxTilesetLoader& m_load;
    XmlParser m_document;
    XmlParser* m_xml;   // the map's parser, or an external tileset's while it is read
    TmxMap m_map;
    std::wstring m_error;
    std::vector<Frame> m_stack;
    long long m_skip = 0;   // depth inside an element that is not read
    int m_width = 0;
    int m_height = 0;
    bool m_haveTileset = false;
    bool m_haveImage = false;
    bool m_layerHasData = false;
    std::string m_layerName;
    std::unique_ptr<DataReader> m_data;
    bool m_givingLineEnds = false;   // the text the XML parser reports stands for text already read
    // The plain text read last ended in CR: a line end of its own, or one with an LF next.
    bool m_pendingCr = false;
    std::vector<std::uint32_t> m_otherFirstGids;
};
