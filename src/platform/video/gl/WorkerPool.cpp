/*
 * Shares out one loop's indices through a counter guarded by m_: Run publishes the job and raises
 * generation_, then the woken threads and the caller each take the next index until none is left.
 */
#include "platform/video/gl/WorkerPool.h"

namespace ls {

WorkerPool::WorkerPool(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::Loop() {
    long seen = 0;
    std::unique_lock lock(m_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        ++running_;
        // A thread that wakes late finds no index left and never touches job_, which may be null
        // by then.
        while (next_ < count_) {
            const int i = next_++;
            lock.unlock();
            (*job_)(i);
            lock.lock();
        }
        if (--running_ == 0) done_.notify_all();
    }
}

void WorkerPool::Run(int count, const std::function<void(int)>& fn) {
    std::unique_lock lock(m_);
    job_ = &fn;
    next_ = 0;
    count_ = count;
    ++generation_;
    wake_.notify_all();
    while (next_ < count_) {
        const int i = next_++;
        lock.unlock();
        fn(i);
        lock.lock();
    }
    // The other threads may still be inside fn, which belongs to the caller.
    done_.wait(lock, [&] { return running_ == 0; });
    job_ = nullptr;
}

}  // namespace ls
