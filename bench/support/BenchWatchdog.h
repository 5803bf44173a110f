#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

namespace tallyhoop::bench {

// Ends the process when the measured work has not ended within the cap, saying `message`: a run stuck on the main
// thread can't report anything itself, and a benchmark that never returns tells nobody why.
class BenchWatchdog
{
public:
    BenchWatchdog(std::string message, int capSeconds)
        : m_thread([this, message = std::move(message), capSeconds] {
              std::unique_lock lock(m_mutex);
              if (!m_stopped.wait_for(lock, std::chrono::seconds(capSeconds), [this] { return m_done; })) {
                  std::printf("%s\n", message.c_str());
                  std::fflush(stdout);
                  _exit(2);
              }
          })
    {}
    BenchWatchdog(const BenchWatchdog&) = delete;
    BenchWatchdog& operator=(const BenchWatchdog&) = delete;
    ~BenchWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_stopped.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace tallyhoop::bench
