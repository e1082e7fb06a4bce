#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads made once for a run, each taking the next task handed over (a
// file to render), so that a file starts without a thread being made for it;
// the thread that hands them out can wait for one to finish.
class WorkerPool
{
public:
    explicit WorkerPool (int threads);

    // Lets every task handed over finish, then ends the threads.
    ~WorkerPool();

    WorkerPool (const WorkerPool&) = delete;
    WorkerPool& operator= (const WorkerPool&) = delete;

    void run (std::function<void()> task);

    // Returns once a task has finished since the last call, or after the
    // time given.
    void waitForFinished (int milliseconds);

private:
    void work();

    std::mutex lock;
    std::condition_variable wanted, done;
    std::deque<std::function<void()>> tasks;
    bool ending = false, finishedSinceWait = false;
    std::vector<std::thread> threads;
};
