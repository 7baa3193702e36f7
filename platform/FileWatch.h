#pragma once
// Following a file that another program may change: written in place, or replaced by a
// new file renamed over it, or removed and made again.
#include <functional>
#include <memory>

class CFileWatch {
public:
    // changed runs from the event loop once the file has changed and then stayed as it
    // is for settleMs; a change of anything else in its folder does not count.
    explicit CFileWatch(std::function<void()> changed, int settleMs = 500);
    ~CFileWatch();
    CFileWatch(const CFileWatch&) = delete;
    CFileWatch& operator=(const CFileWatch&) = delete;

    // Follows path (and its folder) from now on, in place of any earlier one.
    void Watch(const wchar_t* path);
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
