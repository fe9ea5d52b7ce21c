#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ls {

// A few threads that run one parallel loop at a time; the caller's thread takes part.
class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return static_cast<int>(threads_.size()) + 1; }
    // Calls fn(0) .. fn(count - 1), spread over the pool, and returns when all are done.
    void Run(int count, const std::function<void(int)>& fn);

private:
    void Loop();
    std::vector<std::thread> threads_;
    std::mutex m_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int next_ = 0, count_ = 0, running_ = 0;
    long generation_ = 0;
    bool stop_ = false;
};

}  // namespace ls
