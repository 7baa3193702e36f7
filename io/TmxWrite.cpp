// Writing a TMX map: one tileset over the chip-set picture, the tile layers in CSV.
#include <algorithm>
#include <charconv>
#include <functional>
#include <string>
#include <vector>

#include "io/Tmx.h"
#include "io/TmxNumbering.h"
#include "platform/Xml.h"

namespace {
// The cells are stored by column but written by row. Turning this many rows at a time reads each
// column in runs and needs memory for 64 rows only, not for a second copy of the layer.
constexpr int kBandRows = 64;

// The layer's text in the usual shape: a line per row, every value but the last
// followed by a comma. Handed to the writer in pieces of a few kilobytes.
void WriteCsv(XmlWriter& xml, const TmxExportInput& in, const MapGrid& cells, const TmxNumbering& numbering,
              long long& writtenEmpty, const std::function<bool()>& drain)
{
    const int width = in.mapWidth;
    const int height = in.mapHeight;
    char chunk[1 << 16];
    char* p = chunk;
    char* const end = chunk + sizeof chunk;
    // Moves the chunk into the writer's output and lets drain pass it on. False means that writing
    // has failed and the caller should give up.
    auto flush = [&] {
        xml.RawText(std::string_view(chunk, std::size_t(p - chunk)));
        p = chunk;
        return drain();
    };
    *p++ = '\n';
    // A map without cells still gets the line break, and no band is allocated for it.
    if (width <= 0 || height <= 0) {
        flush();
        return;
    }
    std::vector<std::uint32_t> band(std::size_t(width) * kBandRows);
    for (int y0 = 0; y0 < height; y0 += kBandRows) {
        const int rows = std::min(kBandRows, height - y0);
        for (int x = 0; x < width; ++x) {
            const int* column = cells[std::size_t(x)].Chips() + y0;
            for (int b = 0; b < rows; ++b) {
                const int chip = column[b];
                std::uint32_t gid = 0;
                // The tileset is written with firstgid 1, so tile 0 becomes gid 1 and gid 0 is
                // left for an empty cell. A chip of -1 is empty already; any other number outside
                // the chip set is written as 0 too and counted.
                if (numbering.HasChip(chip))
                    gid = std::uint32_t(numbering.TileOfChip(chip) + 1);
                else if (chip != -1)
                    ++writtenEmpty;   // no tile shows it
                band[std::size_t(b) * std::size_t(width) + std::size_t(x)] = gid;
            }
        }
        for (int b = 0; b < rows; ++b) {
            const std::uint32_t* row = band.data() + std::size_t(b) * std::size_t(width);
            for (int x = 0; x < width; ++x) {
                // A 32-bit value has at most 10 digits, and a comma and a line end may follow, 12
                // characters in all, so 16 free ones are enough for the writes up to the next
                // check.
                if (end - p < 16 && !flush())
                    return;
                p = std::to_chars(p, end, row[x]).ptr;
                *p++ = ',';
            }
            if (y0 + b + 1 == height)
                --p;   // no comma after the last value
            *p++ = '\n';
        }
    }
    flush();
}

// Takes the low 24 bits, highest digit first, with shifts of 20, 16, 12, 8, 4 and 0: 0xFF8000
// gives "ff8000".
std::string Hex6(std::uint32_t colour)
{
    char text[7];
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 6; ++i)
        text[i] = digits[(colour >> (20 - 4 * i)) & 0xF];
    return std::string(text, 6);
}
}  // namespace

// Returns false as soon as write fails; what went out before that stays with the caller.
// writtenEmpty is the sum over all layers.
bool WriteTmx(const TmxExportInput& in, const WriteBytes& write, long long& writtenEmpty)
{
    writtenEmpty = 0;
    const long long layers = (long long)in.layers.size();
    // What the writer made so far goes on whenever a piece of the layers' text is done.
    std::string out;
    bool ok = true;
    // Once write has failed, ok stays false and write is not called again. The text is cleared in
    // any case, so out holds no more than what was made since the last call.
    const std::function<bool()> drain = [&] {
        ok = ok && (out.empty() || write(out.data(), out.size()));
        out.clear();
        return ok;
    };
    XmlWriter xml(out);
    xml.StartElement("map");
    xml.Attribute("version", kTmxVersion);
    xml.Attribute("orientation", "orthogonal");
    xml.Attribute("renderorder", "right-down");
    xml.Attribute("width", in.mapWidth);
    xml.Attribute("height", in.mapHeight);
    xml.Attribute("tilewidth", in.chipWidth);
    xml.Attribute("tileheight", in.chipHeight);
    xml.Attribute("infinite", 0);
    // The layers get the ids 1 to layers, so this is the first one free.
    xml.Attribute("nextlayerid", layers + 1);
    xml.Attribute("nextobjectid", 1);

    xml.StartElement("tileset");
    xml.Attribute("firstgid", 1);
    xml.Attribute("name", in.tilesetName);
    xml.Attribute("tilewidth", in.chipWidth);
    xml.Attribute("tileheight", in.chipHeight);
    xml.Attribute("tilecount", (long long)in.columns * in.rows);
    xml.Attribute("columns", in.columns);
    xml.StartElement("image");
    xml.Attribute("source", in.imageSource);
    if (in.transparentColour)
        xml.Attribute("trans", Hex6(*in.transparentColour));
    xml.Attribute("width", in.imageWidth);
    xml.Attribute("height", in.imageHeight);
    xml.EndElement();
    xml.EndElement();

    const TmxNumbering numbering(in.columns, in.rows, in.countDirection);
    for (long long i = 0; i < layers; ++i) {
        const TmxExportLayer& layer = in.layers[std::size_t(i)];
        xml.StartElement("layer");
        xml.Attribute("id", i + 1);
        xml.Attribute("name", layer.name);
        xml.Attribute("width", in.mapWidth);
        xml.Attribute("height", in.mapHeight);
        if (!layer.visible)
            xml.Attribute("visible", 0);
        xml.StartElement("data");
        xml.Attribute("encoding", "csv");
        WriteCsv(xml, in, *layer.cells, numbering, writtenEmpty, drain);
        // WriteCsv returns nothing, so a failed write shows only in ok.
        if (!ok)
            return false;
        xml.EndElement();
        xml.EndElement();
    }
    xml.EndDocument();
    // Sends what the last layer's text left behind, the closing tags included. In a map without
    // layers this is the only write.
    return drain();
}

std::string WriteTmx(const TmxExportInput& in, long long& writtenEmpty)
{
    // The callback only appends and returns true, so the result of the call needs no check.
    std::string file;
    WriteTmx(in, [&file](const void* data, std::size_t size) {
        file.append(static_cast<const char*>(data), size);
        return true;
    }, writtenEmpty);
    return file;
}
