#include "reader/fieldreader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace kortiva::reader {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// Windows-1252 at 0x80..0x9F, where it differs from Latin-1. The five bytes it leaves undefined
// keep their own value, as an editor shows them.
constexpr std::array<char32_t, 32> kCp1252Controls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t FromCp1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kCp1252Controls[byte - 0x80] : char32_t{byte};
}

void AppendUtf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // Windows-1252 gives nothing beyond the first plane.
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// What a byte means to the scanning loops.
enum ByteClass : unsigned char { kPlain, kFieldEnd, kLineEnd, kQuote, kBlank, kNonAscii };

constexpr std::array<unsigned char, 256> kByteClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int byte = 0x80; byte < 0x100; ++byte)
        classes[byte] = kNonAscii;
    classes[','] = kFieldEnd;
    classes['\r'] = kLineEnd;
    classes['\n'] = kLineEnd;
    classes['"'] = kQuote;
    classes[' '] = kBlank;
    classes['\t'] = kBlank;
    return classes;
}();

// The characters that stand for themselves in a field, outside quotes and inside them.
constexpr std::array<bool, 256> LiteralTable(unsigned char alsoLiteral) {
    std::array<bool, 256> literal{};
    for (int byte = 0; byte < 0x100; ++byte)
        literal[byte] = kByteClasses[byte] == kPlain || kByteClasses[byte] == kBlank ||
                        kByteClasses[byte] == alsoLiteral;
    return literal;
}
constexpr std::array<bool, 256> kLiteralUnquoted = LiteralTable(kQuote);
constexpr std::array<bool, 256> kLiteralQuoted = LiteralTable(kFieldEnd);

bool IsBlank(unsigned char byte) {
    return kByteClasses[byte] == kBlank;
}

bool EndsField(unsigned char byte) {
    return kByteClasses[byte] == kFieldEnd || kByteClasses[byte] == kLineEnd;
}

bool IsLineEnd(unsigned char byte) {
    return kByteClasses[byte] == kLineEnd;
}

// A number field taken character by character, keeping only what the value and an error message
// need, however long the field is.
class NumberScan {
public:
    void Take(char32_t code) {
        if (mFoundCharacters < InputError::kFoundLength)
            AppendUtf8(mFound, code);
        ++mFoundCharacters;
        if (!mWellFormed)
            return;
        if (code >= U'0' && code <= U'9') {
            ++mDigits;
            // Stops growing once out of range, so any number of digits is checked without
            // overflow.
            if (mMagnitude <= 32768)
                mMagnitude = mMagnitude * 10 + static_cast<std::int32_t>(code - U'0');
        } else if ((code == U'-' || code == U'+') && mFoundCharacters == 1) {
            mNegative = code == U'-';
        } else {
            mWellFormed = false;
        }
    }

    bool IsNumber() const { return mWellFormed && mDigits > 0; }
    bool InRange() const { return mMagnitude <= (mNegative ? 32768 : 32767); }
    std::int16_t Value() const {
        return static_cast<std::int16_t>(mNegative ? -mMagnitude : mMagnitude);
    }
    std::string Found() const {
        return mFoundCharacters > InputError::kFoundLength ? mFound + "..." : mFound;
    }

private:
    std::string mFound;
    std::int64_t mFoundCharacters = 0;
    std::int32_t mMagnitude = 0;
    int mDigits = 0;
    bool mNegative = false;
    bool mWellFormed = true;
};

} // namespace

InputError::InputError(InputFailure failure, const std::string& message, Position where,
                       std::string found)
    : std::runtime_error(message), mFailure(failure), mWhere(where), mFound(std::move(found)) {}

struct FieldReader::State : Cursor {
    explicit State(std::unique_ptr<std::streambuf> source)
        : mSource(std::move(source)),
          mBuffer(std::make_unique_for_overwrite<unsigned char[]>(kBufferSize + 1)) {
        mBytes = mBuffer.get();
        SetEnd(0);
    }

    // What the buffer holds ends at `end`, and a NUL stands after it.
    void SetEnd(std::size_t end) {
        mEnd = end;
        mBytes[mEnd] = 0;
    }

    [[noreturn]] void Fail(InputFailure failure, const char* message, Position where,
                           std::string found = {}) const {
        throw InputError(failure, message, where, std::move(found));
    }

    // Makes `count` bytes available at mPos unless the text ends first; true when they are.
    bool Ensure(std::size_t count) {
        if (mEnd - mPos >= count)
            return true;
        if (mSourceDone)
            return false;
        std::memmove(mBytes, mBytes + mPos, mEnd - mPos);
        SetEnd(mEnd - mPos);
        mPos = 0;
        while (mEnd < count) {
            const std::streamsize got = Fetch();
            if (got <= 0) {
                mSourceDone = true;
                return false;
            }
            SetEnd(mEnd + static_cast<std::size_t>(got));
        }
        return true;
    }

    std::streamsize Fetch() {
        try {
            return mSource->sgetn(reinterpret_cast<char*>(mBytes + mEnd),
                                  static_cast<std::streamsize>(kBufferSize - mEnd));
        } catch (const InputError& error) {
            throw InputError(error.Failure(), error.what(), Here());
        } catch (const std::exception& error) {
            throw InputError(InputFailure::ReadError, std::string("read error: ") + error.what(),
                             Here());
        }
    }

    void SkipByteOrderMarkOnce() {
        if (mStarted)
            return;
        mStarted = true;
        if (Ensure(3) && mBytes[mPos] == 0xEF && mBytes[mPos + 1] == 0xBB &&
            mBytes[mPos + 2] == 0xBF)
            mPos += 3;
    }

    // The byte at mPos is a CR or an LF; a CR LF is one line end. Returns the line end's bytes.
    std::string_view ConsumeLineEnd() {
        std::string_view lineEnd = "\n";
        if (mBytes[mPos++] == '\r')
            lineEnd = Ensure(1) && mBytes[mPos] == '\n' ? (++mPos, "\r\n") : "\r";
        ++mLine;
        mColumn = 1;
        return lineEnd;
    }

    void SkipBlanks() {
        while (Ensure(1) && IsBlank(mBytes[mPos])) {
            ++mPos;
            ++mColumn;
        }
    }

    // True when a character other than a blank or a line end follows.
    bool SkipBlankLines() {
        while (Ensure(1)) {
            const unsigned char byte = mBytes[mPos];
            if (IsLineEnd(byte)) {
                ConsumeLineEnd();
            } else if (IsBlank(byte)) {
                ++mPos;
                ++mColumn;
            } else {
                return true;
            }
        }
        return false;
    }

    // The byte at mPos is 0x80 or above. A byte that does not begin a valid UTF-8 sequence stands
    // for its Windows-1252 character on its own. Returns the character and appends it, as UTF-8,
    // to `text`.
    char32_t TakeNonAscii(std::string& text) {
        Ensure(4);
        const unsigned char* bytes = mBytes + mPos;
        const std::size_t available = mEnd - mPos;
        const unsigned char lead = bytes[0];
        std::size_t length = 0;
        char32_t code = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            if (lead == 0xE0)
                secondLow = 0xA0; // overlong
            else if (lead == 0xED)
                secondHigh = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            if (lead == 0xF0)
                secondLow = 0x90; // overlong
            else if (lead == 0xF4)
                secondHigh = 0x8F; // beyond U+10FFFF
        }
        bool valid =
            length != 0 && available >= length && bytes[1] >= secondLow && bytes[1] <= secondHigh;
        for (std::size_t at = 2; valid && at < length; ++at)
            valid = (bytes[at] & 0xC0) == 0x80;
        ++mColumn;
        if (!valid) {
            ++mPos;
            code = FromCp1252(lead);
            AppendUtf8(text, code);
            return code;
        }
        for (std::size_t at = 1; at < length; ++at)
            code = (code << 6) | (bytes[at] & 0x3F);
        text.append(reinterpret_cast<const char*>(bytes), length);
        mPos += length;
        return code;
    }

    // Consumes the comma or line end after a field; a comma promises one more field.
    void EndField() {
        if (!Ensure(1))
            return;
        if (mBytes[mPos] == ',') {
            ++mPos;
            ++mColumn;
            mFieldPromised = true;
        } else {
            ConsumeLineEnd();
        }
    }

    // Positions at the next field's first character and notes where it starts.
    void BeginField() {
        SkipByteOrderMarkOnce();
        if (std::exchange(mFieldPromised, false))
            SkipBlanks();
        else if (!SkipBlankLines())
            Fail(InputFailure::NoField, "no field before the end of the text", Here());
        mFieldStart = Here();
        mFieldQuoted = AtQuote();
    }

    bool AtQuote() { return Ensure(1) && mBytes[mPos] == '"'; }

    // After the closing quote only blanks may stand before the field's end. Otherwise the rest of
    // the field is passed over, so that reading could go on with the next field.
    void EndQuotedField() {
        SkipBlanks();
        if (Ensure(1) && !EndsField(mBytes[mPos])) {
            const Position where = Here();
            while (Ensure(1) && !EndsField(mBytes[mPos]))
                TakeCharacter();
            EndField();
            Fail(InputFailure::TextAfterQuote, "text after the closing quote", where);
        }
        EndField();
    }

    // Appends the run of ASCII characters at mPos that stand for themselves in the field.
    void TakeRun(std::string& text, const std::array<bool, 256>& literal) {
        const unsigned char* const from = mBytes + mPos;
        const unsigned char* const end = mBytes + mEnd;
        const unsigned char* at = from;
        while (at < end && literal[*at])
            ++at;
        text.append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(at - from));
        mPos += static_cast<std::size_t>(at - from);
        mColumn += at - from;
    }

    // The byte at mPos is a quote inside quotes: consumes it, and the second one of a doubled
    // quote. True when it closes the quotes.
    bool TakeQuote() {
        ++mPos;
        ++mColumn;
        if (!Ensure(1) || mBytes[mPos] != '"')
            return true;
        ++mPos;
        ++mColumn;
        return false;
    }

    void ReadUnquotedText(std::string& text) {
        while (Ensure(1)) {
            TakeRun(text, kLiteralUnquoted);
            if (mPos == mEnd)
                continue;
            if (mBytes[mPos] < 0x80)
                break; // a comma or a line end
            TakeNonAscii(text);
        }
        // Decoded characters are never blanks, so the trailing blanks are the field's own.
        while (!text.empty() && IsBlank(static_cast<unsigned char>(text.back())))
            text.pop_back();
        EndField();
    }

    void ReadQuotedText(std::string& text) {
        const Position quote = Here();
        ++mPos;
        ++mColumn;
        for (;;) {
            if (!Ensure(1))
                Fail(InputFailure::UnclosedQuote, "quoted text is not closed", quote);
            TakeRun(text, kLiteralQuoted);
            if (mPos == mEnd)
                continue;
            const unsigned char byte = mBytes[mPos];
            if (byte == '"') {
                if (TakeQuote())
                    break;
                text += '"';
            } else if (IsLineEnd(byte)) {
                text += ConsumeLineEnd();
            } else {
                TakeNonAscii(text);
            }
        }
        EndQuotedField();
    }

    void ReadText(std::string& text) {
        BeginField();
        text.clear();
        if (AtQuote())
            ReadQuotedText(text);
        else
            ReadUnquotedText(text);
    }

    std::int16_t ReadNumber() {
        BeginField();
        NumberScan number;
        if (AtQuote()) {
            const Position quote = Here();
            ++mPos;
            ++mColumn;
            for (;;) {
                if (!Ensure(1))
                    Fail(InputFailure::UnclosedQuote, "quoted text is not closed", quote,
                         number.Found());
                const unsigned char byte = mBytes[mPos];
                if (byte == '"') {
                    if (TakeQuote())
                        break;
                    number.Take(U'"');
                } else if (IsLineEnd(byte)) {
                    ConsumeLineEnd();
                    number.Take(U' ');
                } else {
                    number.Take(TakeCharacter());
                }
            }
            EndQuotedField();
        } else {
            // Blanks may trail the number, but nothing may follow them.
            bool afterBlank = false;
            while (Ensure(1) && !EndsField(mBytes[mPos])) {
                if (IsBlank(mBytes[mPos])) {
                    afterBlank = true;
                    ++mPos;
                    ++mColumn;
                    continue;
                }
                if (std::exchange(afterBlank, false))
                    number.Take(U' ');
                number.Take(TakeCharacter());
            }
            EndField();
        }
        if (!number.IsNumber())
            Fail(InputFailure::NotANumber, "not a whole number", mFieldStart, number.Found());
        if (!number.InRange())
            Fail(InputFailure::OutOfRange, "number out of range", mFieldStart, number.Found());
        return number.Value();
    }

    // Consumes the character at mPos, which is not a line end, and returns it.
    char32_t TakeCharacter() {
        const unsigned char byte = mBytes[mPos];
        if (byte >= 0x80) {
            std::string ignored;
            return TakeNonAscii(ignored);
        }
        ++mPos;
        ++mColumn;
        return byte;
    }

    void SkipToNextLine() {
        mFieldPromised = false;
        while (Ensure(1)) {
            if (IsLineEnd(mBytes[mPos])) {
                ConsumeLineEnd();
                return;
            }
            TakeCharacter();
        }
    }

    std::unique_ptr<std::streambuf> mSource;
    std::unique_ptr<unsigned char[]> mBuffer;
    bool mSourceDone = false;
    std::string mField;
};

FieldReader::FieldReader(std::unique_ptr<std::streambuf> bytes)
    : mState(std::make_unique<State>(std::move(bytes))), mCursor(mState.get()) {}

FieldReader::~FieldReader() = default;
FieldReader::FieldReader(FieldReader&&) noexcept = default;
FieldReader& FieldReader::operator=(FieldReader&&) noexcept = default;

bool FieldReader::AtEndOfText() {
    mState->SkipByteOrderMarkOnce();
    if (mState->mFieldPromised) {
        mState->SkipBlanks();
        return false;
    }
    return !mState->SkipBlankLines();
}

void FieldReader::Read(std::int16_t& value) {
    value = mState->ReadNumber();
}

void FieldReader::Read(std::string& text) {
    mState->ReadText(mState->mField);
    // A swap hands over a long field without copying; the caller's old storage is reused for the
    // next field.
    text.swap(mState->mField);
}

void FieldReader::Read(std::string_view& text) {
    mState->ReadText(mState->mField);
    text = mState->mField;
}

Position CharacterPosition(Position start, bool quoted, std::string_view text, std::size_t index) {
    Position where{start.line, start.column + (quoted ? 1 : 0)};
    for (std::size_t at = 0; at < text.size() && index > 0; ++at) {
        const char byte = text[at];
        if ((static_cast<unsigned char>(byte) & 0xC0) == 0x80)
            continue; // continues a character
        --index;
        // A CR before a LF ends no line of its own: the LF after it does.
        const bool endsLine =
            byte == '\n' || (byte == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
        if (endsLine) {
            ++where.line;
            where.column = 1;
        } else {
            where.column += quoted && byte == '"' ? 2 : 1;
        }
    }
    return where;
}

void FieldReader::SkipToNextLine() {
    mState->SkipToNextLine();
}

} // namespace kortiva::reader
