/*
 * An application-wide event filter restarts the idle timer on each key, button, move or wheel
 * event, but starts the longest timer only if it is not running. Whichever runs out first stops
 * both and calls due.
 */
#include "platform/IdleTimer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

struct CIdleTimer::Impl : QObject {
    QTimer idle;
    QTimer longest;
    std::function<void()> due;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            idle.start();
            if (!longest.isActive())
                longest.start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

    void Fire()
    {
        // Both stop before due runs, so a RetryLater called from inside it can start the longest
        // wait again without being cancelled.
        idle.stop();
        longest.stop();
        due();
    }
};

CIdleTimer::CIdleTimer(int idleMs, int longestMs, std::function<void()> due) : m_impl(std::make_unique<Impl>())
{
    m_impl->due = std::move(due);
    for (QTimer* timer : {&m_impl->idle, &m_impl->longest}) {
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, m_impl.get(), [impl = m_impl.get()] { impl->Fire(); });
    }
    m_impl->idle.setInterval(idleMs);
    m_impl->longest.setInterval(longestMs);
    QCoreApplication::instance()->installEventFilter(m_impl.get());
}

CIdleTimer::~CIdleTimer() = default;

void CIdleTimer::RetryLater()
{
    // A longest wait already running ends sooner than a new one would, so it is left alone.
    if (!m_impl->longest.isActive())
        m_impl->longest.start();
}
