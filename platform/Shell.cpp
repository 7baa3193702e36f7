// Paths and whole-file reads and writes.
#include "platform/Shell.h"

#include <cwchar>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/Translate.h"

namespace {

// A file of exactly 1 GiB still passes, since ReadFileInPieces refuses only sizes above this.
constexpr qint64 kMaxReadBytes = 1LL << 30;

// Null turns into empty text here, so the callers below can pass a path on without checking it
// first.
QString ToQ(const wchar_t* text) { return QString::fromWCharArray(text ? text : L""); }

// Only the wording is translated; the path is appended as given, and a null path leaves the
// message ending in ": ".
CString Message(const wchar_t* what, const wchar_t* path)
{
    return CString(Translate(what) + L": " + (path ? path : L""));
}

}  // namespace

// One pass remembers the last period since the last slash: "a.b/c.tar.gz" gives ".gz", "a.b/c"
// gives an empty string. The result points into the caller's buffer and lives no longer than it.
const wchar_t* PathFindExtensionW(const wchar_t* path)
{
    if (!path)
        return nullptr;
    const wchar_t* dot = nullptr;
    const wchar_t* p = path;
    for (; *p; ++p) {
        if (*p == L'/')
            dot = nullptr;  // a period in a folder name does not count
        else if (*p == L'.')
            dot = p;
    }
    // After the loop p stands on the terminating zero, so a path without an extension yields an
    // empty string, not null.
    return dot ? dot : p;
}

BOOL PathFileExistsW(const wchar_t* path)
{
    // A folder counts as existing too; CheckRegularFile is the stricter test.
    return path && *path && QFileInfo::exists(ToQ(path)) ? TRUE : FALSE;
}

int lstrcmpW(const wchar_t* a, const wchar_t* b)
{
    return std::wcscmp(a ? a : L"", b ? b : L"");
}

std::string WideToAnsi(const wchar_t* text)
{
    const QByteArray bytes = ToQ(text).toLocal8Bit();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

CString AnsiToWide(std::string_view bytes)
{
    return CString(QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size())).toStdWString());
}

bool CheckRegularFile(const wchar_t* path, CString& error)
{
    if (path && *path && QFileInfo(ToQ(path)).isFile())
        return true;
    error = Message(TR("Plenwick", "ファイルを開けません"), path);
    return false;
}

bool ReadWholeFile(const wchar_t* path, std::string& contents, CString& error)
{
    contents.clear();
    // This callback never stops the reading, so false can only mean a read failure and error is
    // then filled in.
    const bool read = ReadFileInPieces(path, [&contents](std::string_view piece) {
        contents.append(piece);
        return true;
    }, error);
    // Pieces may have arrived before the failure; dropping them keeps callers from using half a
    // file.
    if (!read)
        contents.clear();
    return read;
}

long long FileByteCount(const wchar_t* path)
{
    const QFileInfo info(ToQ(path));
    // An empty file, a folder and a missing file all give 0.
    return info.isFile() ? info.size() : 0;
}

bool ReadFileInPieces(const wchar_t* path, const TakeBytes& take, CString& error)
{
    if (!CheckRegularFile(path, error))
        return false;
    QFile file(ToQ(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = Message(TR("Plenwick", "ファイルを開けません"), path);
        return false;
    }
    if (file.size() > kMaxReadBytes) {
        error = Message(TR("Plenwick", "ファイルが大きすぎます"), path);
        return false;
    }
    constexpr qint64 kPiece = 1 << 20;
    // One buffer serves every piece, so take must copy what it wants to keep after it returns.
    std::string piece(std::size_t(kPiece), '\0');
    for (;;) {
        // Pieces are cut by byte count, so a line or a multibyte character may begin in one and
        // end in the next.
        const qint64 got = file.read(piece.data(), kPiece);
        if (got < 0) {
            error = Message(TR("Plenwick", "ファイルを読み込めません"), path);
            return false;
        }
        if (got == 0)
            return true;
        if (!take(std::string_view(piece.data(), std::size_t(got))))
            return false;
    }
}

bool WriteFileAtomically(const wchar_t* path, std::string_view contents, CString& error)
{
    return WriteFileAtomically(
        path, [contents](const WriteBytes& write) { return write(contents.data(), contents.size()); }, error);
}

bool WriteFileAtomically(const wchar_t* path, const std::function<bool(const WriteBytes&)>& fill, CString& error)
{
    QSaveFile file(ToQ(path));
    // Kept apart from fill's own result, so a write failure counts even if fill ignores it; once
    // set, later writes are skipped.
    bool writeFailed = false;
    const WriteBytes write = [&file, &writeFailed](const void* data, std::size_t size) {
        writeFailed = writeFailed || file.write(static_cast<const char*>(data), qint64(size)) != qint64(size);
        return !writeFailed;
    };
    const bool opened = !QFileInfo(file.fileName()).isDir() && file.open(QIODevice::WriteOnly);
    const bool filled = opened && fill(write);
    // commit() flushes the data to the disk before the rename, but takes a failed flush of
    // the last buffered bytes (a full disk) for success: flush first.
    if (filled && !writeFailed && file.flush() && file.commit())
        return true;
    file.cancelWriting();
    // When the file opened, no write failed and fill returned false, fill gave up for its own
    // reason and error stays untouched. If filled is true here, the flush or commit failed.
    if (!opened || writeFailed || filled)
        error = Message(TR("Plenwick", "ファイルに書き込めません"), path);
    return false;
}

CString PathBesideFile(const wchar_t* relativePath, const wchar_t* file)
{
    if (!PathIsRelativeW(relativePath))
        return CString(relativePath);
    // For "img/b.png" beside "/maps/a.txt" the folder is "/maps" and the result "/maps/img/b.png".
    const QString folder = QFileInfo(ToQ(file)).absolutePath();
    return CString(QDir(folder).filePath(ToQ(relativePath)).toStdWString());
}

bool PathIsRelativeW(const wchar_t* path)
{
    return QDir::isRelativePath(ToQ(path));
}

CString AbsolutePath(const CString& path)
{
    // cleanPath works on the text alone and does not resolve links: "b/../c.txt" in /home/u
    // becomes "/home/u/c.txt".
    return path.IsEmpty() ? path : CString(QDir::cleanPath(QFileInfo(ToQ(path)).absoluteFilePath()).toStdWString());
}
