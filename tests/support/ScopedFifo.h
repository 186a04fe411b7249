#pragma once

#if !defined(_WIN32)

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sarvane::testing
{

/** A named pipe (FIFO) at a path for as long as it lives, as a user's folder may hold one: opening
    it for reading waits for a writer, and reading it waits for data. POSIX only. */
class ScopedFifo
{
public:
    explicit ScopedFifo (juce::File where)
        : file (std::move (where))
    {
        file.getParentDirectory().createDirectory();
        made = ::mkfifo (file.getFullPathName().toRawUTF8(), 0644) == 0;
    }
    ~ScopedFifo() { file.deleteFile(); }
    ScopedFifo (const ScopedFifo&) = delete;
    ScopedFifo& operator= (const ScopedFifo&) = delete;

    /** Runs `call` on this thread and says whether it returned within `bound`. A call still waiting
        on the pipe by then is released (the pipe's other end is opened and closed until it
        returns), so that a failing test ends. */
    template <typename Call>
    bool returnsWithin (Call&& call, std::chrono::seconds bound = std::chrono::seconds (10)) const
    {
        std::mutex mutex;
        std::condition_variable finishedChanged;
        bool finished = false;
        bool late = false;
        std::thread watchdog ([&]
                              {
                                  const auto isFinished = [&finished] { return finished; };
                                  std::unique_lock lock (mutex);
                                  if (finishedChanged.wait_for (lock, bound, isFinished))
                                      return;
                                  late = true;
                                  while (!finishedChanged.wait_for (lock, std::chrono::milliseconds (10), isFinished))
                                      release(); });
        call();
        {
            const std::lock_guard lock (mutex);
            finished = true;
        }
        finishedChanged.notify_one();
        watchdog.join();
        return !late;
    }

    juce::File file;
    bool made = false;

private:
    void release() const
    {
        const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0)
            ::close (descriptor);
    }
};

} // namespace sarvane::testing

#endif
