#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace kortiva::pile {

// Output that one thread writes and another lets out among its own, a section at a time: each
// section is held until the other thread releases it, up to a limit past which the writer waits,
// and goes straight through after that. Once abandoned, all of it is dropped.
class HeldOutput final : public std::streambuf {
public:
    explicit HeldOutput(std::size_t limit) : mLimit(limit) {}

    // Writes what is held of the next section to `out`, and lets the rest of that section through
    // to it as it comes. Nothing else may write to `out` until the writer has left that section.
    void Release(std::ostream& out);
    // On the writer's thread: what it writes from now on is a new section.
    void NextSection();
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
    std::deque<std::string> mHeld{1}; // from the first section not yet released to the writer's
    int mWriting = 0;                 // the writer's section
    int mReleased = 0;                // sections released
    std::ostream* mOut = nullptr;
    std::atomic<bool> mAbandoned = false;
};

} // namespace kortiva::pile
