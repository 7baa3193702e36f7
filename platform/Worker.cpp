#include "platform/Worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <QObject>

// The queues are guarded by a standard mutex rather than by the toolkit's event queue, so
// that the hand-over of a job is visible to race checkers.
struct CWorker::Impl {
    std::mutex mutex;
    std::condition_variable wake;   // work to do, or stop
    std::condition_variable idle;   // a job has run
    std::deque<std::unique_ptr<Job>> waiting;
    std::deque<std::unique_ptr<Job>> finished;
    bool running = false;
    bool stop = false;
    std::thread thread;
    QObject receiver;   // lives on the posting thread; queued calls to it hand jobs back

    void Loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || !waiting.empty(); });
            if (stop)
                return;
            std::unique_ptr<Job> job = std::move(waiting.front());
            waiting.pop_front();
            running = true;
            lock.unlock();
            job->Run();
            lock.lock();
            running = false;
            finished.push_back(std::move(job));
            idle.notify_all();
            QMetaObject::invokeMethod(&receiver, [this] { Deliver(); }, Qt::QueuedConnection);
        }
    }

    // On the posting thread: finishes and destroys every job that has run.
    void Deliver()
    {
        std::deque<std::unique_ptr<Job>> done;
        {
            std::lock_guard lock(mutex);
            done.swap(finished);
        }
        for (std::unique_ptr<Job>& job : done) {
            job->Done();
            job.reset();
        }
    }
};

CWorker::CWorker() : m_impl(std::make_unique<Impl>())
{
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->Loop(); });
}

CWorker::~CWorker()
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stop = true;
    }
    m_impl->wake.notify_all();
    m_impl->thread.join();
    m_impl->Deliver();
    m_impl->waiting.clear();
}

void CWorker::Post(std::unique_ptr<Job> job)
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->waiting.push_back(std::move(job));
    }
    m_impl->wake.notify_one();
}

bool CWorker::IsBusy() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->running || !m_impl->waiting.empty() || !m_impl->finished.empty();
}

void CWorker::WaitIdle()
{
    {
        std::unique_lock lock(m_impl->mutex);
        m_impl->idle.wait(lock, [&] { return !m_impl->running && m_impl->waiting.empty(); });
    }
    m_impl->Deliver();
}
