#pragma once
// A thread of its own for work that must not hold up the window, one job at a time in
// the order posted. A job comes back to the thread that posted it once it has run, and is
// finished and destroyed there: what it holds (a snapshot sharing the map's columns) is
// never released by the worker.
#include <memory>

class CWorker {
public:
    class Job {
    public:
        virtual ~Job() = default;
        virtual void Run() = 0;    // on the worker
        virtual void Done() = 0;   // back on the posting thread, after Run
    };

    CWorker();
    // Waits for the job that is running; jobs not yet started are dropped unrun.
    ~CWorker();
    CWorker(const CWorker&) = delete;
    CWorker& operator=(const CWorker&) = delete;

    void Post(std::unique_ptr<Job> job);
    // A job posted has not come back yet.
    bool IsBusy() const;
    // Blocks until every posted job has run, then finishes them here.
    void WaitIdle();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
