#pragma once
// Paths and files.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/CString.h"
#include "platform/Types.h"

// The last period of the file-name part and what follows, or the terminating zero.
const wchar_t* PathFindExtensionW(const wchar_t* path);
BOOL PathFileExistsW(const wchar_t* path);
int lstrcmpW(const wchar_t* a, const wchar_t* b);
// The locale's multibyte encoding (UTF-8 on a normal system).
std::string WideToAnsi(const wchar_t* text);
CString AnsiToWide(std::string_view bytes);

// Opening a FIFO or a device could wait for ever: anything that is not a regular file
// (or a link to one) is refused before it is opened, with a message naming the path.
bool CheckRegularFile(const wchar_t* path, CString& error);
// Reads a whole file; on failure returns false with a message for the user.
bool ReadWholeFile(const wchar_t* path, std::string& contents, CString& error);
// Hands the file to take in order, a piece of at most 1 MiB at a time, so that a reader
// holds what it parsed rather than the file. take returns false to stop (its reason is
// its own to report); false then, or with a message when the file could not be read.
using TakeBytes = std::function<bool(std::string_view piece)>;
// The size of a file in bytes; 0 when it cannot be told.
long long FileByteCount(const wchar_t* path);
bool ReadFileInPieces(const wchar_t* path, const TakeBytes& take, CString& error);
// Writes a temporary file beside the target and renames it over the target once it is
// complete, so a failed save leaves the old file as it was.
bool WriteFileAtomically(const wchar_t* path, std::string_view contents, CString& error);
// Hands the next bytes of a file being saved to the safe save; false once a write failed.
using WriteBytes = std::function<bool(const void* data, std::size_t size)>;
// The same save for a file produced piece by piece: fill passes its bytes to the writer
// it is given and returns false to abandon the file, for a failed write or a reason of
// its own. The target is replaced only when fill succeeded; error is set only when the
// file itself could not be written (otherwise the reason is fill's to report).
bool WriteFileAtomically(const wchar_t* path, const std::function<bool(const WriteBytes&)>& fill, CString& error);
// A path relative to the current folder looked up next to another file instead.
CString PathBesideFile(const wchar_t* relativePath, const wchar_t* file);
bool PathIsRelativeW(const wchar_t* path);
// The path from the root, against the current folder, with "." and ".." taken out; an
// empty path stays empty.
CString AbsolutePath(const CString& path);
