#pragma once
// The recovery copy of an unsaved map: a map file that opens from any folder, and a small
// side file naming where the map came from. The snapshot is taken on the UI thread and
// written anywhere; it shares the map's columns, so it must be released where it was taken.
#include <string>
#include <vector>

#include "io/MapFile.h"
#include "platform/CString.h"

class CPlenwickDoc;

// The map file of the document, its chip-set path absolute.
struct RecoverySnapshot {
    MapFileData map;
};

// What the side file says.
struct RecoveryInfo {
    CString original;       // the map's own file, empty when it had none
    CString time;           // when the copy was taken, "yyyy-MM-dd HH:mm:ss"
    long long processId = 0;
    CString partialTmxParts;   // what the original TMX held beyond the map
};

// Costs a table of columns per layer, never the chips.
RecoverySnapshot TakeRecoverySnapshot(const CPlenwickDoc& doc);
RecoveryInfo RecoveryInfoOf(const CPlenwickDoc& doc);

// Writes the map file, then the side file, each through the atomic save; on failure the
// files written before are whole and error says what failed.
bool WriteRecoveryCopy(const RecoverySnapshot& snapshot, const RecoveryInfo& info, const CString& mapPath,
                       const CString& infoPath, CString& error);

std::string RecoveryInfoText(const RecoveryInfo& info);
// Lines it does not know are skipped; a missing side file gives an empty info.
RecoveryInfo ParseRecoveryInfo(const std::string& text);
