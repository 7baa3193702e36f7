// TMX read as a file arrives: the file cut anywhere reads as the whole file does, its
// refusals and their line numbers included; entities are refused wherever they are.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <QString>

#include "io/Tmx.h"

namespace {

// Fails any request, so a test that reads an external tileset hands ReadInPieces a loader of its
// own.
const TmxTilesetLoader kNoFiles = [](const std::string&, std::string&, std::wstring& error) {
    error = L"no such file";
    return false;
};

std::string Narrow(const std::wstring& text) { return QString::fromStdWString(text).toStdString(); }

// What a read gives, as text: the message, or every layer with its ids as the file has
// them, the picture's colour and the report.
std::string Outcome(bool ok, const TmxMap& map, const std::wstring& error)
{
    // Layers that remain after a refusal change the text, so a comparison of two outcomes shows
    // them.
    if (!ok)
        return "refused: " + Narrow(error) + (map.layers.empty() ? "" : " (layers left behind)");
    std::ostringstream out;
    // The colour is given in decimal, ff00ff as 16711935, and -1 means none.
    out << "colour " << (map.transparentColour ? int(*map.transparentColour) : -1) << "; "
        << Narrow(TmxLeftOutReport(map.leftOut)) << "\n";
    for (const TmxLayer& layer : map.layers) {
        out << layer.name << (layer.visible ? "" : " (hidden)") << ":";
        // The cells hold the ids as read, since NumberTmxCells is not called here. The cast shows
        // id 4294967295 as itself and not as -1.
        for (int y = 0; y < layer.body.height; ++y)
            for (int x = 0; x < layer.body.width; ++x)
                out << " " << std::uint32_t(layer.body.cells[std::size_t(x)][std::size_t(y)].chip);
        out << "\n";
    }
    return out.str();
}

// The file handed over in the pieces that the cuts make, as a file read gives them.
std::string ReadInPieces(std::string_view text, const std::vector<std::size_t>& cuts,
                         const TmxTilesetLoader& load = kNoFiles)
{
    TmxParser parser(load);
    std::size_t from = 0;
    // Cuts must ascend. One more piece than cuts is fed: a cut at 5 in 12 bytes gives bytes 0 to
    // 4, then 5 to 11. A cut at 0 or at the end gives an empty piece, which Feed has to accept.
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t to = i < cuts.size() ? cuts[i] : text.size();
        if (!parser.Feed(text.substr(from, to - from)))
            break;
        from = to;
    }
    TmxMap map;
    std::wstring error;
    // Called even when Feed has stopped the loop, since the refusal's message comes from here.
    const bool ok = parser.Finish(map, error);
    return Outcome(ok, map, error);
}

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<map version=\"1.8\" orientation=\"orthogonal\" "
    "width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\r\n"
    " <tileset firstgid=\"1\" name=\"c\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"12\" columns=\"4\">\n"
    "  <image source=\"chips.bmp\" trans=\"ff00ff\"/>\n </tileset>\n";

// Both attribute strings need a leading space when they are not empty.
std::string Layer(const std::string& attributes, const std::string& dataAttributes, const std::string& data)
{
    return " <layer id=\"1\" width=\"3\" height=\"2\"" + attributes + ">\n  <data" + dataAttributes + ">" + data +
           "</data>\n </layer>\n";
}

std::string Csv(const std::string& name, const std::string& data)
{
    return Layer(" name=\"" + name + "\"", " encoding=\"csv\"", data);
}

struct SplitCase {
    const char* name;
    std::string text;
};

TEST(TmxStream, AFileCutAnywhereReadsAsTheWholeFile)
{
    const std::string lineEnds = kHead + Csv("a", "\r\n1,5,0,\r10,12,7\r\n") +
                                 Layer(" name=\"b\" visible=\"0\"", " encoding=\"csv\"", "\n4294967295 , 2 ,3,\n\t0,0,1\n") +
                                 "</map>\n";
    // No expected result is listed: what the whole file gives is the measure. The checks after the
    // loop pick cases 6, 13 and 14 by position, so a case added before them shifts those numbers.
    const SplitCase cases[] = {
        {"csv with every kind of line end", lineEnds},
        {"base64", kHead + Layer("", " encoding=\"base64\"", "\n   AQAAAAUAAAAA\r\n  AAAACgAAAAwAAAAHAAAA\n  ") + "</map>"},
        {"zlib", kHead + Layer("", " encoding=\"base64\" compression=\"zlib\"", "\n eJxjZmBgYGaAAE4kDAABdAAi\n") + "</map>"},
        {"gzip", kHead + Layer("", " encoding=\"base64\" compression=\"gzip\"", "H4sIAAAAAAACA2NkYGBgZYAALiDmAWJ2IAYAj7ohKRgAAAA=") + "</map>"},
        {"zstd", kHead + Layer("", " encoding=\"base64\" compression=\"zstd\"", "KLUv/QBYwQAAAQAAAAUAAAAAAAAACgAAAAwAAAAHAAAA") + "</map>"},
        {"elements", kHead + Layer("", "", "<tile gid=\"1\"/>\n<tile gid=\"5\"/><tile/><tile gid=\"10\"/><tile gid=\"12\"/><tile gid=\"7\"/>") + "</map>"},
        {"references, a comment and CDATA in the text",
         kHead + Csv("&lt;a&gt;", "&#49;,5<!-- , -->,0,&#x31;0,<![CDATA[12,\n]]>7") + "</map>"},
        {"csv letter", kHead + Csv("a", "1,5,\r\nx,10,12,7") + "</map>"},
        {"csv one value too many", kHead + Csv("a", "1,5,0,\r\n10,12,7,3") + "</map>"},
        {"csv value cut by a line end", kHead + Csv("a", "1,5,0,1\r\n0,12,7") + "</map>"},
        {"base64 broken", kHead + Layer("", " encoding=\"base64\"", "AQAAAAUAAA*AAAAACgAAAAwAAAAHAAAA") + "</map>"},
        {"base64 beyond ASCII", kHead + Layer("", " encoding=\"base64\"", "AQAAAAUAAA\xC3\xA9" "AAAACgAAAAwAAAAHAAAA") + "</map>"},
        {"zlib broken", kHead + Layer("", " encoding=\"base64\" compression=\"zlib\"", "eJxjZGBgYGWAAC4g5gFidiAGAAGIACA=") + "</map>"},
        {"markup broken after the data", kHead + Csv("a", "\r\n1,5\r&#44;\n0,\r10,12,7\n\r\n") + " <bad <\n</map>\n"},
        {"control character in the data", kHead + Csv("a", "\n1,5,0,\n10,12,7\x01\n") + "</map>\n"},
        {"cut short in the data", (kHead + Csv("a", "\r\n1,5,0,\r\n10,12,7\r\n")).substr(0, kHead.size() + 80)},
        {"cut short after a CR in the data", kHead + Csv("a", "\r\n1,5,0,\r\r\n10,12,7\r\r").substr(0, 89)},
        {"entity", "<!DOCTYPE map [<!ENTITY a \"1,5,0,\">]>\n" + kHead.substr(kHead.find("<map")) + Csv("a", "&a;10,12,7") + "</map>"},
    };
    for (const SplitCase& c : cases) {
        const std::string whole = ReadInPieces(c.text, {});
        // Cuts at 0 and at the full length are included. ASSERT stops at the first difference, as
        // one fault could otherwise be reported for a great many cuts.
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut)
            ASSERT_EQ(ReadInPieces(c.text, {cut}), whole) << c.name << ", cut at " << cut;
        std::vector<std::size_t> everyByte;
        for (std::size_t cut = 1; cut < c.text.size(); ++cut)
            everyByte.push_back(cut);
        EXPECT_EQ(ReadInPieces(c.text, everyByte), whole) << c.name << ", a byte at a time";
    }

    // The whole files themselves, read as the XML parser alone sees them.
    EXPECT_EQ(ReadInPieces(lineEnds, {}), "colour 16711935; \n"
                                          "a: 1 5 0 10 12 7\n"
                                          "b (hidden): 4294967295 2 3 0 0 1\n");
    // The comma inside the comment parts no values, while a reference joins the text beside it: a
    // 1 written as a reference and a plain 0 make 10.
    EXPECT_EQ(ReadInPieces(cases[6].text, {}), "colour 16711935; \n<a>: 1 5 0 10 12 7\n");
    const std::string broken = ReadInPieces(cases[13].text, {});
    EXPECT_NE(broken.find("XMLの形式が正しくありません（15 行目: "), std::string::npos) << broken;
    const std::string control = ReadInPieces(cases[14].text, {});
    EXPECT_NE(control.find("XMLの形式が正しくありません（9 行目: "), std::string::npos) << control;
}

struct HostileCase {
    const char* name;
    std::string text;
    const char* outcome;   // the start of what the read gives
};

TEST(TmxStream, EntitiesAreRefusedAndNothingOutsideTheFileIsRead)
{
    const std::string map = kHead.substr(kHead.find("<map"));
    auto withDoctype = [&](const std::string& doctype, const std::string& data) {
        return "<?xml version=\"1.0\"?>\n" + doctype + "\n" + map + Csv("a", data) + "</map>\n";
    };
    std::string laughs = "<!DOCTYPE map [<!ENTITY a0 \"1,\">";
    // Each entity is ten of the one before, so a9 would expand to a thousand million copies of a0,
    // two bytes each.
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&a" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]>";
    const std::string good = "1,5,0,10,12,7";
    // A declared entity is refused on the line of its declaration, used or not, before the data is
    // reached. A reference without a declaration depends on the DOCTYPE: if that names an external
    // DTD it is refused as an entity, otherwise as broken XML.
    const HostileCase cases[] = {
        {"internal entity in the data", withDoctype("<!DOCTYPE map [<!ENTITY a \"1,5,0\">]>", "&a;,10,12,7"),
         "refused: TMXマップを読み込めません: XMLのエンティティには対応していません（2 行目）。"},
        {"internal entity in an attribute",
         "<!DOCTYPE map [<!ENTITY o \"orthogonal\">]>" + map.substr(0, map.find("orthogonal")) + "&o;" +
             map.substr(map.find("orthogonal") + 10) + Csv("a", good) + "</map>",
         "refused: TMXマップを読み込めません: XMLのエンティティには対応していません（1 行目）。"},
        {"entity declared, never used", withDoctype("<!DOCTYPE map [<!ENTITY a \"\">]>", good),
         "refused: TMXマップを読み込めません: XMLのエンティティには対応していません（2 行目）。"},
        {"billion laughs", withDoctype(laughs, "&a9;"), "refused: TMXマップを読み込めません: XMLのエンティティには対応していません"},
        {"external entity", withDoctype("<!DOCTYPE map [<!ENTITY e SYSTEM \"/etc/hostname\">]>", "&e;"),
         "refused: TMXマップを読み込めません: XMLのエンティティには対応していません（2 行目）。"},
        {"parameter entity", withDoctype("<!DOCTYPE map [<!ENTITY % p SYSTEM \"/etc/hostname\"> %p;]>", good),
         "refused: TMXマップを読み込めません: XMLのエンティティには対応していません（2 行目）。"},
        {"reference that an external DTD might declare",
         withDoctype("<!DOCTYPE map SYSTEM \"file:///etc/hostname\">", "&e;" + good),
         "refused: TMXマップを読み込めません: XMLのエンティティには対応していません（8 行目）。"},
        {"undeclared reference", withDoctype("", "&e;" + good),
         "refused: TMXマップを読み込めません: XMLの形式が正しくありません（8 行目: undefined entity）"},
        // Older editors wrote a DOCTYPE naming their DTD; it is never loaded.
        {"external DTD", withDoctype("<!DOCTYPE map SYSTEM \"http://mapeditor.org/dtd/1.0/map.dtd\">", good),
         "colour 16711935; \na: 1 5 0 10 12 7\n"},
        {"character references and the predefined entities", withDoctype("<!DOCTYPE map>", "&#49;,5,0,1&#x30;,12,7"),
         "colour 16711935; \na: 1 5 0 10 12 7\n"},
    };
    for (const HostileCase& c : cases) {
        const std::string outcome = ReadInPieces(c.text, {});
        // rfind from position 0 matches at the start only, so an expected outcome may leave off
        // its end, as the billion laughs case leaves off the line number.
        EXPECT_EQ(outcome.rfind(c.outcome, 0), 0u) << c.name << ": " << outcome;
    }

    // An external tileset is read with the same care.
    const TmxTilesetLoader load = [](const std::string&, std::string& bytes, std::wstring&) {
        bytes = "<!DOCTYPE tileset [<!ENTITY w \"16\">]><tileset tilewidth=\"&w;\" tileheight=\"16\">"
                "<image source=\"c.png\"/></tileset>";
        return true;
    };
    const std::string external = kHead.substr(0, kHead.find(" <tileset")) + " <tileset firstgid=\"1\" source=\"c.tsx\"/>\n" +
                                 Csv("a", good) + "</map>";
    EXPECT_EQ(ReadInPieces(external, {}, load),
              "refused: TMXマップを読み込めません: XMLのエンティティには対応していません（1 行目）。");
}

// A layer's text streams, but one piece of markup is held whole by the parser and
// scanned again with each piece of the file: one longer than any map needs is refused.
TEST(TmxStream, MarkupLongerThanAnyMapNeedsIsRefused)
{
    std::string text = kHead + "<!-- ";
    text.append(std::size_t(17) << 20, 'x');
    text += " -->" + Csv("a", "1,5,0,10,12,7") + "</map>";
    const std::string outcome = ReadInPieces(text, {});
    EXPECT_NE(outcome.find("XMLの形式が正しくありません（6 行目: markup longer than 16 MiB）"), std::string::npos) << outcome;
}

}  // namespace
