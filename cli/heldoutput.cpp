#include "cli/heldoutput.h"

namespace kortiva::pile {

void HeldOutput::Release(std::ostream& out) {
    const std::lock_guard lock(mMutex);
    out.write(mHeld.data(), static_cast<std::streamsize>(mHeld.size()));
    mHeld = std::string();
    mOut = &out;
    mChanged.notify_all();
}

void HeldOutput::Abandon() {
    const std::lock_guard lock(mMutex);
    mAbandoned = true;
    mHeld = std::string();
    mChanged.notify_all();
}

std::streamsize HeldOutput::xsputn(const char* bytes, std::streamsize count) {
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [&] { return mOut != nullptr || mAbandoned || mHeld.size() < mLimit; });
    if (mOut != nullptr)
        mOut->write(bytes, count);
    else if (!mAbandoned)
        mHeld.append(bytes, static_cast<std::size_t>(count));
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
