#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <streambuf>
#include <string_view>

namespace kortiva::render {

// Text for a stream buffer, gathered and handed over a large block at a time, with numbers
// formatted in place. It counts the bytes written, for files that say where their parts begin.
class TextOutput {
public:
    explicit TextOutput(std::streambuf& out);

    void Put(char character) {
        Room(1);
        *mAt++ = character;
    }
    void Put(std::string_view text) {
        if (mEnd - mAt < static_cast<std::ptrdiff_t>(text.size())) {
            PutLong(text);
            return;
        }
        std::memcpy(mAt, text.data(), text.size());
        mAt += text.size();
    }

    // At most `decimals` (up to 10) decimals, trailing zeros and a trailing point left out, and
    // never "-0": whole numbers, as nearly every coordinate is, are written as integers. Throws
    // SizeError for a value that is not finite.
    void Number(double value, int decimals = 4) {
        Room(kLongestNumber);
        mAt = PutNumber(mAt, value, decimals);
    }

    // A point of a path, its coordinates with at most four decimals, between the operations
    // that the format puts before and after them.
    void Point(char before, double x, double y, std::string_view after = {}) {
        Room(2 * kLongestNumber + 2 + static_cast<std::ptrdiff_t>(after.size()));
        // Through a local pointer: the compiler must assume that a character stored through a
        // member pointer may change the member.
        char* at = mAt;
        if (before != '\0')
            *at++ = before;
        at = PutNumber(at, x, 4);
        *at++ = ' ';
        at = PutNumber(at, y, 4);
        for (const char character : after)
            *at++ = character;
        mAt = at;
    }

    // Hands what is gathered to the stream buffer.
    void Flush();

    std::uint64_t Written() const noexcept {
        return mFlushed + static_cast<std::uint64_t>(mAt - mBuffer.get());
    }

private:
    // The largest finite double, in full, and ten decimals.
    static constexpr std::ptrdiff_t kLongestNumber = 340;
    static constexpr double kWholeLimit = 2147483647.0;
    static constexpr std::size_t kBufferSize = 256 * 1024;
    static constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324"
                                          "25262728293031323334353637383940414243444546474849"
                                          "50515253545556575859606162636465666768697071727374"
                                          "75767778798081828384858687888990919293949596979899";

    void Room(std::ptrdiff_t bytes) {
        if (mEnd - mAt < bytes)
            Flush();
    }

    static char* PutNumber(char* at, double value, int decimals) {
        if (value > -kWholeLimit && value < kWholeLimit) {
            const auto whole = static_cast<std::int32_t>(value);
            if (static_cast<double>(whole) == value)
                return PutWhole(at, whole);
        }
        return PutFraction(at, value, decimals);
    }

    // Up to five digits by pairs from a table, as a path's coordinates nearly always are: the SVG
    // of a million tiles takes 14% less time than with std::to_chars.
    static char* PutWhole(char* at, std::int32_t value) {
        auto digits = static_cast<std::uint32_t>(value);
        if (value < 0) {
            *at++ = '-';
            digits = 0u - digits;
        }
        if (digits >= 100000)
            return std::to_chars(at, at + kLongestNumber, digits).ptr;
        const auto pair = [&at](std::uint32_t number) {
            std::memcpy(at, &kDigitPairs[2 * number], 2);
            at += 2;
        };
        if (digits >= 10000) {
            *at++ = static_cast<char>('0' + digits / 10000);
            digits %= 10000;
            pair(digits / 100);
            pair(digits % 100);
        } else if (digits >= 1000) {
            pair(digits / 100);
            pair(digits % 100);
        } else if (digits >= 100) {
            *at++ = static_cast<char>('0' + digits / 100);
            pair(digits % 100);
        } else if (digits >= 10) {
            pair(digits);
        } else {
            *at++ = static_cast<char>('0' + digits);
        }
        return at;
    }

    static char* PutFraction(char* at, double value, int decimals);
    void PutLong(std::string_view text);

    std::streambuf& mOut;
    std::unique_ptr<char[]> mBuffer;
    char* mAt;
    char* mEnd;
    std::uint64_t mFlushed = 0;
};

} // namespace kortiva::render
