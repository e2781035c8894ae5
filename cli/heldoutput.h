#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace kortiva::pile {

// Output written on one thread that must come out after what another thread writes: held back
// until released, up to a limit past which the writer waits. Once released it goes straight
// through; once abandoned it is dropped.
class HeldOutput final : public std::streambuf {
public:
    explicit HeldOutput(std::size_t limit) : mLimit(limit) {}

    // Writes what is held to `out`, and lets all further output through to it. Nothing else may
    // write to `out` until the writer is done.
    void Release(std::ostream& out);
    // Drops what is held and all further output, and wakes a waiting writer.
    void Abandon();
    bool Abandoned() const noexcept { return mAbandoned.load(std::memory_order_relaxed); }

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int_type overflow(int_type character) override;

private:
    const std::size_t mLimit;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::string mHeld;
    std::ostream* mOut = nullptr;
    std::atomic<bool> mAbandoned = false;
};

} // namespace kortiva::pile
