/*
 * Takes what a recovery copy needs out of the document, writes it as a map file with a small text
 * file beside it, and reads that text back. Only the two functions taking the document touch it;
 * WriteRecoveryCopy works from the snapshot and info alone. The text holds one key=value pair a
 * line, and the writer and parser must agree on the keys.
 */
#include "io/RecoveryCopy.h"

#include <cstdlib>
#include <sstream>

#include "document/PlenwickDoc.h"
#include "io/DocumentMap.h"
#include "io/MapFile.h"
#include "platform/Shell.h"
#include "platform/StateFiles.h"

RecoverySnapshot TakeRecoverySnapshot(const CPlenwickDoc& doc)
{
    RecoverySnapshot snapshot{MapFileOf(doc)};
    // The copy lives elsewhere: a relative chip-set path would not open from there.
    if (doc.m_chipSet.IsLoaded())
        snapshot.map.chipSetPath = WideToAnsi(AbsolutePath(doc.m_chipSet.m_imagePath));
    // A path no map file can hold leaves the copy without its chip set rather than unwritten.
    if (!FitsMapFileLine(snapshot.map.chipSetPath))
        snapshot.map.chipSetPath.clear();
    return snapshot;
}

RecoveryInfo RecoveryInfoOf(const CPlenwickDoc& doc)
{
    RecoveryInfo info;
    info.original = doc.m_path.IsEmpty() ? CString() : AbsolutePath(doc.m_path);
    info.time = LocalTimeNow();
    info.processId = CurrentProcessId();
    // The parts belong to one particular TMX file, so they are noted only while the document's
    // path is still that file's.
    if (!doc.m_partialTmxPath.IsEmpty() && doc.m_partialTmxPath == doc.m_path)
        info.partialTmxParts = doc.m_partialTmxParts;
    return info;
}

bool WriteRecoveryCopy(const RecoverySnapshot& snapshot, const RecoveryInfo& info, const CString& mapPath,
                       const CString& infoPath, CString& error)
{
    std::wstring ownError;
    const auto fill = [&](const WriteBytes& write) { return WriteMapFile(snapshot.map, write, ownError); };
    // An empty error after a failure means the save had nothing to report itself, so the message
    // WriteMapFile left in ownError is passed on.
    if (!WriteFileAtomically(mapPath, fill, error)) {
        if (error.IsEmpty())
            error = CString(ownError.c_str());
        return false;
    }
    return WriteFileAtomically(infoPath, RecoveryInfoText(info), error);
}

namespace {
// One value a line: line ends would cut it.
std::string oneLine(const CString& text)
{
    std::string utf8 = text.ToUtf8();
    // Byte by byte is enough: in UTF-8 no byte of a longer character equals a line end.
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
        // Splits at the first equals sign only, so a path such as a=b.tmx comes back whole. When a
        // key occurs twice, the later line wins.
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
