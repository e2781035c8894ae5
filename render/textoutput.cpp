/*
 * Hands gathered text over in blocks and formats the numbers that PutWhole does not take; mFlushed
 * counts whatever leaves, so Written stays exact.
 */
#include "render/textoutput.h"

#include "render/vectorpaths.h"

#include <cmath>

namespace kortiva::render {

TextOutput::TextOutput(std::streambuf& out)
    : mOut(out), mBuffer(std::make_unique<char[]>(kBufferSize)), mAt(mBuffer.get()),
      mEnd(mBuffer.get() + kBufferSize) {}

// Flushing first keeps the text in order and empties the buffer, which then holds anything shorter
// than itself.
void TextOutput::PutLong(std::string_view text) {
    Flush();
    if (text.size() >= kBufferSize) {
        mOut.sputn(text.data(), static_cast<std::streamsize>(text.size()));
        mFlushed += text.size();
        return;
    }
    std::memcpy(mAt, text.data(), text.size());
    mAt += text.size();
}

void TextOutput::Flush() {
    const std::ptrdiff_t gathered = mAt - mBuffer.get();
    mOut.sputn(mBuffer.get(), gathered);
    mFlushed += static_cast<std::uint64_t>(gathered);
    mAt = mBuffer.get();
}

char* TextOutput::PutFraction(char* start, double value, int decimals) {
    if (!std::isfinite(value))
        throw SizeError("a size is too large to write");
    char* end =
        std::to_chars(start, start + kLongestNumber, value, std::chars_format::fixed, decimals).ptr;
    // Without decimals the zeros count: 100 must not become 1.
    if (decimals > 0) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    // A small negative value can round to zero: -0.00001 at four decimals gives -0.0000, cut to
    // -0.
    if (end - start == 2 && start[0] == '-' && start[1] == '0') {
        start[0] = '0';
        end = start + 1;
    }
    return end;
}

} // namespace kortiva::render
