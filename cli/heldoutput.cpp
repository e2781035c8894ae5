/*
 * Passes bytes from a writing thread to a stream lent by a releasing thread, by comparing two
 * section counters under one mutex. While mHeld has sections, its front is the oldest unreleased
 * one and its back the one being written.
 */
#include "cli/heldoutput.h"

namespace kortiva::pile {

void HeldOutput::Release(std::ostream& out) {
    const std::lock_guard lock(mMutex);
    mOut = &out;
    if (!mHeld.empty()) {
        out.write(mHeld.front().data(), static_cast<std::streamsize>(mHeld.front().size()));
        mHeld.pop_front();
    }
    ++mReleased;
    mChanged.notify_all();
}

void HeldOutput::NextSection() {
    const std::lock_guard lock(mMutex);
    ++mWriting;
    // Release may run ahead: with mReleased at 2, entering section 1 needs no buffer, as its bytes
    // go straight to mOut.
    if (mWriting >= mReleased)
        mHeld.emplace_back();
}

void HeldOutput::Abandon() {
    const std::lock_guard lock(mMutex);
    mAbandoned = true;
    mHeld.clear();
    mChanged.notify_all();
}

std::streamsize HeldOutput::xsputn(const char* bytes, std::streamsize count) {
    std::unique_lock lock(mMutex);
    const auto goesThrough = [&] { return mWriting < mReleased; };
    // mHeld may be empty once released or abandoned, so back() has to be tested last. The limit is
    // tested before appending, so one large write may go past it.
    mChanged.wait(lock,
                  [&] { return goesThrough() || mAbandoned || mHeld.back().size() < mLimit; });
    if (mAbandoned)
        return count;
    if (goesThrough())
        mOut->write(bytes, count);
    else
        mHeld.back().append(bytes, static_cast<std::size_t>(count));
    return count;
}

HeldOutput::int_type HeldOutput::overflow(int_type character) {
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    const char byte = traits_type::to_char_type(character);
    xsputn(&byte, 1);
    return character;
}

} // namespace kortiva::pile
