/*
 * Runs queued tasks on a fixed set of threads, first in, first out. One mutex guards the queue and
 * both flags; wanted wakes the workers, done wakes whoever waits for a result.
 */
#include "WorkerPool.h"

#include <chrono>

WorkerPool::WorkerPool (int numThreads)
{
    threads.reserve ((size_t) numThreads);
    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back ([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard<std::mutex> held (lock);
        ending = true;
    }
    wanted.notify_all();
    for (auto& t : threads)
        t.join();
}

void WorkerPool::run (std::function<void()> task)
{
    {
        const std::lock_guard<std::mutex> held (lock);
        tasks.push_back (std::move (task));
    }
    wanted.notify_one();
}

void WorkerPool::waitForFinished (int milliseconds)
{
    std::unique_lock<std::mutex> held (lock);
    done.wait_for (held, std::chrono::milliseconds (milliseconds), [this] { return finishedSinceWait; });
    // One flag for all tasks: several that finish between two calls end just one wait, so the
    // caller must check everything that may be ready.
    finishedSinceWait = false;
}

void WorkerPool::work()
{
    for (;;)
    {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> held (lock);
            wanted.wait (held, [this] { return ending || ! tasks.empty(); });
            // Tasks come before ending, so the queue is emptied before a thread leaves.
            if (tasks.empty())
                return;
            task = std::move (tasks.front());
            tasks.pop_front();
        }
        // Run without the lock, so other threads can take tasks meanwhile. An exception leaving
        // the task would end the program.
        task();
        {
            const std::lock_guard<std::mutex> held (lock);
            finishedSinceWait = true;
        }
        done.notify_all();
    }
}
