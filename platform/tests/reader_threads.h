// Threads that read a table over and over while the test changes it: each
// runs a pass (returning how many reads were wrong) until stopped.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

class ReaderThreads {
public:
    template <typename Pass>
    ReaderThreads(int count, Pass pass) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this, pass] {
                while (!stop_.load()) wrong_ += pass();
            });
    }
    ReaderThreads(const ReaderThreads&) = delete;
    ReaderThreads& operator=(const ReaderThreads&) = delete;
    ~ReaderThreads() { Stop(); }

    // Stops and joins the threads; the wrong reads they counted.
    int Stop() {
        stop_ = true;
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        return wrong_.load();
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> wrong_{0};
    std::vector<std::thread> threads_;
};
