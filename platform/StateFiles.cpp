/*
 * Wraps Qt's file classes for state kept between runs: paths arrive as CString, cross to QString
 * through ToQ and return through FromQ. Failures come back as false or an empty list, without a
 * message. COwnerLock keeps its QLockFile behind Impl, and constructing one takes no lock: TryLock
 * has to return true first.
 */
#include "platform/StateFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {
QString ToQ(const CString& text) { return QString::fromStdWString(text.Str()); }
CString FromQ(const QString& text) { return CString(text.toStdWString()); }
}  // namespace

CString StateFolder(const wchar_t* name)
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // The base directory rules ignore a relative path.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return FromQ(QDir(base).filePath(QStringLiteral("plenwick/") + QString::fromWCharArray(name)));
}

bool MakeFolder(const CString& folder)
{
    return QDir().mkpath(ToQ(folder)) && QFileInfo(ToQ(folder)).isDir();
}

std::vector<CString> FilesEndingIn(const CString& folder, const wchar_t* suffix)
{
    std::vector<CString> names;
    const QString end = QString::fromWCharArray(suffix);
    // Without QDir::Hidden in the filter, names that begin with a period are left out.
    for (const QString& name : QDir(ToQ(folder)).entryList(QDir::Files, QDir::Name))
        if (name.endsWith(end))
            names.push_back(FromQ(name));
    return names;
}

bool RemoveFile(const CString& path)
{
    // A file that was already gone counts as removed; false means it is still there.
    return QFile::remove(ToQ(path)) || !QFileInfo::exists(ToQ(path));
}

bool RenameFile(const CString& from, const CString& to)
{
    // QFile::rename refuses to overwrite, so a file of the new name has to go first.
    QFile::remove(ToQ(to));
    return QFile::rename(ToQ(from), ToQ(to));
}

CString FolderOf(const CString& path) { return FromQ(QFileInfo(ToQ(path)).absolutePath()); }

CString FileNameOf(const CString& path) { return FromQ(QFileInfo(ToQ(path)).fileName()); }

long long CurrentProcessId() { return QCoreApplication::applicationPid(); }

CString LocalTimeNow()
{
    return FromQ(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

struct COwnerLock::Impl {
    explicit Impl(const QString& path) : lock(path) { lock.setStaleLockTime(0); }   // stale only when its process is gone
    QLockFile lock;
};

COwnerLock::COwnerLock(const CString& path) : m_impl(std::make_unique<Impl>(ToQ(path))), m_path(path) {}

COwnerLock::~COwnerLock() = default;

bool COwnerLock::TryLock()
{
    // Asking isLocked first lets a holder call again and get true; the zero timeout means no
    // waiting.
    return m_impl->lock.isLocked() || m_impl->lock.tryLock(0);
}

bool COwnerLock::IsLocked() const { return m_impl->lock.isLocked(); }
