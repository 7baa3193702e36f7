#include "platform/FileWatch.h"

#include <sys/stat.h>

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>

namespace {

// What tells one version of a file from the next: a write changes the time or the size,
// a rename puts another file (inode) in its place.
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;   // nanoseconds
    long long changed = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_size,
            st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

}  // namespace

struct CFileWatch::Impl {
    std::function<void()> changed;
    QFileSystemWatcher watcher;
    QTimer settle;
    QString path;
    Stamp last;
    dev_t watchedDevice = 0;
    ino_t watchedInode = 0;

    // A file removed, or replaced by another renamed over it, is no longer the one
    // watched: whatever file has the name now is watched in its place.
    void Rewatch()
    {
        if (path.isEmpty())
            return;
        const Stamp now = StampOf(path);
        const bool watched = watcher.files().contains(path);
        if (!now.exists || (watched && now.device == watchedDevice && now.inode == watchedInode))
            return;
        if (watched)
            watcher.removePath(path);
        watcher.addPath(path);
        watchedDevice = now.device;
        watchedInode = now.inode;
    }

    void Settled()
    {
        Rewatch();
        const Stamp now = StampOf(path);
        if (now == last)
            return;
        last = now;
        changed();
    }
};

CFileWatch::CFileWatch(std::function<void()> changed, int settleMs) : m_impl(std::make_unique<Impl>())
{
    m_impl->changed = std::move(changed);
    m_impl->settle.setSingleShot(true);
    m_impl->settle.setInterval(settleMs);
    Impl* impl = m_impl.get();
    // Every event starts the wait again: the file is read once the writing has stopped.
    const auto restart = [impl] {
        impl->Rewatch();
        impl->settle.start();
    };
    QObject::connect(&impl->watcher, &QFileSystemWatcher::fileChanged, restart);
    QObject::connect(&impl->watcher, &QFileSystemWatcher::directoryChanged, restart);
    QObject::connect(&impl->settle, &QTimer::timeout, [impl] { impl->Settled(); });
}

CFileWatch::~CFileWatch() = default;

void CFileWatch::Watch(const wchar_t* path)
{
    Stop();
    const QString absolute = QFileInfo(QString::fromWCharArray(path ? path : L"")).absoluteFilePath();
    m_impl->path = absolute;
    m_impl->last = StampOf(absolute);
    m_impl->watcher.addPath(QFileInfo(absolute).absolutePath());
    m_impl->Rewatch();
}

void CFileWatch::Stop()
{
    m_impl->settle.stop();
    const QStringList watched = m_impl->watcher.files() + m_impl->watcher.directories();
    if (!watched.isEmpty())
        m_impl->watcher.removePaths(watched);
    m_impl->path.clear();
    m_impl->last = {};
    m_impl->watchedDevice = 0;
    m_impl->watchedInode = 0;
}
