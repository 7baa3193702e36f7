#include "io/RecoveryCopy.h"

#include <cstdlib>
#include <sstream>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "io/MapFile.h"
#include "platform/Shell.h"
#include "platform/StateFiles.h"

RecoverySnapshot TakeRecoverySnapshot(const CPlenwickDoc& doc)
{
    RecoverySnapshot snapshot;
    snapshot.layers.reserve(std::size_t(doc.LayerCount()));
    for (int i = 0; i < doc.LayerCount(); ++i)
        snapshot.layers.push_back(doc.LayerCells(i).SharedChips());
    snapshot.currentLayer = doc.m_currentLayer;
    snapshot.width = doc.m_mapWidth;
    snapshot.height = doc.m_mapHeight;
    snapshot.chipWidth = g_chipWidth;
    snapshot.chipHeight = g_chipHeight;
    // The copy lives elsewhere: a relative chip-set path would not open from there.
    if (doc.m_chipSet.IsLoaded())
        snapshot.chipSetPath = WideToAnsi(AbsolutePath(doc.m_chipSet.m_imagePath));
    return snapshot;
}

RecoveryInfo RecoveryInfoOf(const CPlenwickDoc& doc)
{
    RecoveryInfo info;
    info.original = doc.m_path.IsEmpty() ? CString() : AbsolutePath(doc.m_path);
    info.time = LocalTimeNow();
    info.processId = CurrentProcessId();
    if (!doc.m_partialTmxPath.IsEmpty() && doc.m_partialTmxPath == doc.m_path)
        info.partialTmxParts = doc.m_partialTmxParts;
    return info;
}

bool WriteRecoveryCopy(const RecoverySnapshot& snapshot, const RecoveryInfo& info, const CString& mapPath,
                       const CString& infoPath, CString& error)
{
    // A path no map file can hold leaves the copy without its chip set rather than unwritten.
    const std::string chipSet = ChipSetPathFitsMapFile(snapshot.chipSetPath) ? snapshot.chipSetPath : std::string();
    const MapGrid& cells = snapshot.layers[std::size_t(snapshot.currentLayer)];
    return WriteFileAtomically(mapPath,
                               WriteMapFile(chipSet, snapshot.chipWidth, snapshot.chipHeight, cells, snapshot.width,
                                            snapshot.height),
                               error) &&
           WriteFileAtomically(infoPath, RecoveryInfoText(info), error);
}

namespace {
// One value a line: line ends would cut it.
std::string oneLine(const CString& text)
{
    std::string utf8 = text.ToUtf8();
    for (char& c : utf8)
        if (c == '\n' || c == '\r')
            c = ' ';
    return utf8;
}
}  // namespace

std::string RecoveryInfoText(const RecoveryInfo& info)
{
    std::string text = "original=" + oneLine(info.original) + "\ntime=" + oneLine(info.time) +
                       "\npid=" + std::to_string(info.processId) + "\n";
    if (!info.partialTmxParts.IsEmpty())
        text += "partial=" + oneLine(info.partialTmxParts) + "\n";
    return text;
}

RecoveryInfo ParseRecoveryInfo(const std::string& text)
{
    RecoveryInfo info;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const CString value = CString::FromUtf8(line.substr(eq + 1));
        if (key == "original")
            info.original = value;
        else if (key == "time")
            info.time = value;
        else if (key == "pid")
            info.processId = std::atoll(line.c_str() + eq + 1);
        else if (key == "partial")
            info.partialTmxParts = value;
    }
    return info;
}
