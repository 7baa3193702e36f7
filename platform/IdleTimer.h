#pragma once
// Calls back once the keyboard and the mouse have been left alone for a while after some
// input, and during unbroken input at least every so often.
#include <functional>
#include <memory>

class CIdleTimer {
public:
    CIdleTimer(int idleMs, int longestMs, std::function<void()> due);
    ~CIdleTimer();
    CIdleTimer(const CIdleTimer&) = delete;
    CIdleTimer& operator=(const CIdleTimer&) = delete;

    // Calls back after the longest wait unless input brings it forward: a retry that needs
    // no input to happen.
    void RetryLater();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
