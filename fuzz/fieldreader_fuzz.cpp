// A pile file read twice: whole, and from a stream that hands it out a few bytes at a time, so
// that the reader's buffer ends inside fields, quotes, line ends and multi-byte characters. Both
// must read the same fields, and fail with the same errors at the same places.
//
// The input's last bytes choose the sizes of the pieces, which then repeat; the bytes before them
// are the text.

#include "reader/fieldreader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kortiva::reader;

constexpr std::size_t kSizeCount = 8;
// Some pieces are longer than what the reader's shortcuts look ahead, most are shorter.
constexpr std::size_t kLargestPiece = 40;

class InPieces : public std::stringbuf {
public:
    InPieces(const std::string& text, std::vector<std::size_t> sizes)
        : std::stringbuf(text), mSizes(std::move(sizes)) {}

protected:
    std::streamsize xsgetn(char* target, std::streamsize count) override {
        const auto size = static_cast<std::streamsize>(mSizes[mNext++ % mSizes.size()]);
        return std::stringbuf::xsgetn(target, std::min(count, size));
    }

private:
    std::vector<std::size_t> mSizes;
    std::size_t mNext = 0;
};

std::ostream& operator<<(std::ostream& out, const Position& where) {
    return out << '@' << where.line << ':' << where.column;
}

// Record after record, as a checker reads them: each field with where it begins; a failure with
// its message, place and what was found, after which reading goes on at the next line.
std::string Transcript(FieldReader& reader) {
    std::ostringstream shown;
    while (!reader.AtEnd()) {
        std::int16_t number = 0;
        std::string codes;
        try {
            reader.Read(number);
            shown << number << reader.FieldStart() << ' ';
            reader.Read(number);
            shown << number << reader.FieldStart() << ' ';
            reader.Read(codes);
            shown << '[' << codes << ']' << reader.FieldStart() << '\n';
        } catch (const InputError& error) {
            shown << error.what() << error.Where() << " found [" << error.Found() << "]\n";
            reader.SkipToNextLine();
        }
    }
    shown << "end" << reader.Here() << '\n';
    return shown.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::size_t> sizes;
    for (std::size_t count = 0; count < kSizeCount; ++count)
        sizes.push_back(input.ConsumeIntegralInRange<std::size_t>(1, kLargestPiece));
    const std::string text = input.ConsumeRemainingBytesAsString();

    FieldReader whole(std::make_unique<std::stringbuf>(text));
    FieldReader inPieces(std::make_unique<InPieces>(text, std::move(sizes)));
    const std::string expected = Transcript(whole);
    const std::string read = Transcript(inPieces);
    if (read != expected) {
        std::cerr << "Read whole:\n" << expected << "\nRead in pieces:\n" << read << std::flush;
        std::abort();
    }
    return 0;
}
