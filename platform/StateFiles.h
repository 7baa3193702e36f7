#pragma once
// Files the editor keeps between runs, outside any map's folder, and the locks that tell
// which running editor owns which.
#include <memory>
#include <vector>

#include "platform/CString.h"

// $XDG_STATE_HOME/plenwick/<name>, by default ~/.local/state/plenwick/<name>.
CString StateFolder(const wchar_t* name);
// Makes the folder with its parents; false when it cannot be made.
bool MakeFolder(const CString& folder);
// The names (not paths) of the regular files in the folder that end in suffix, sorted.
std::vector<CString> FilesEndingIn(const CString& folder, const wchar_t* suffix);
bool RemoveFile(const CString& path);
// Renames, replacing a file of the new name.
bool RenameFile(const CString& from, const CString& to);
// The file's folder and its name.
CString FolderOf(const CString& path);
CString FileNameOf(const CString& path);
long long CurrentProcessId();
// The local time now as "yyyy-MM-dd HH:mm:ss", which sorts as it reads.
CString LocalTimeNow();

// A lock file held while this process lives: a process that is killed leaves it stale,
// and the next one to try takes it over.
class COwnerLock {
public:
    explicit COwnerLock(const CString& path);
    ~COwnerLock();   // unlocks, removing the file
    COwnerLock(const COwnerLock&) = delete;
    COwnerLock& operator=(const COwnerLock&) = delete;

    // Takes the lock unless a living process holds it; true when held.
    bool TryLock();
    bool IsLocked() const;
    const CString& Path() const { return m_path; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    CString m_path;
};
