#include "document/Messages.h"
#include "io/MapFile.h"

#include <charconv>

bool ChipSetPathFitsMapFile(std::string_view path)
{
    return path.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string WriteMapFile(const std::string& chipSetPathAnsi, int chipW, int chipH,
                         const MapGrid& cells, int width, int height)
{
    std::string out;
    out.reserve(chipSetPathAnsi.size() + 32);
    out += chipSetPathAnsi;
    out += "\r\n";
    char number[16];
    out.append(number, std::to_chars(number, number + sizeof number, chipW).ptr);
    out += ", ";
    out.append(number, std::to_chars(number, number + sizeof number, chipH).ptr);
    out += "\r\n";
    AppendGridBody(out, cells, width, height);
    return out;
}

bool ParseMapFile(std::string_view text, MapFileData& out, std::wstring& error)
{
    out = MapFileData();
    std::size_t pos = 0;
    MapFileData data;
    data.chipSetPath = std::string(LineContent(text, pos));
    const std::string_view chipLine = LineContent(text, pos);
    const SizeLineResult chip = ParseSizeLine(chipLine, data.chipWidth, data.chipHeight);
    if (chip == SizeLineResult::Missing || data.chipWidth < 1 || data.chipHeight < 1) {
        error = kBadChipSizeMessage;
        return false;
    }
    if (chip == SizeLineResult::TooLarge || data.chipWidth > kMaxChipSize ||
        data.chipHeight > kMaxChipSize) {
        error = TR("Plenwick", "チップサイズが大きすぎます。");
        return false;
    }
    if (!ParseGridBody(text.substr(pos), data.body, error))
        return false;
    out = std::move(data);
    return true;
}
