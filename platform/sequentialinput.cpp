#include "platform/sequentialinput.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kortiva::platform {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

constexpr int kFirstFileNumber = 1;
constexpr int kLastFileNumber = 255;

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

bool IsBlank(unsigned char byte) {
    return byte == ' ' || byte == '\t';
}

bool EndsField(unsigned char byte) {
    return byte == ',' || byte == '\r' || byte == '\n';
}

std::int16_t ParseNumber(const std::u32string& text) {
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == U'-';
    if (!text.empty() && (text[0] == U'-' || text[0] == U'+'))
        ++at;
    if (at == text.size())
        throw InputError("not a whole number");
    std::int32_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const char32_t digit = text[at];
        if (digit < U'0' || digit > U'9')
            throw InputError("not a whole number");
        // Stops growing once out of range, so any number of digits is checked without overflow.
        if (magnitude <= 32768)
            magnitude = magnitude * 10 + static_cast<std::int32_t>(digit - U'0');
    }
    if (magnitude > (negative ? 32768 : 32767))
        throw InputError("number out of range");
    return static_cast<std::int16_t>(negative ? -magnitude : magnitude);
}

// Reads straight into the caller's memory: the field reader holds the only buffer.
class DescriptorBuffer final : public std::streambuf {
public:
    explicit DescriptorBuffer(int descriptor) : mDescriptor(descriptor) {}
    ~DescriptorBuffer() override { ::close(mDescriptor); }
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

protected:
    int_type underflow() override {
        if (ReadSome(&mPeeked, 1) == 0)
            return traits_type::eof();
        setg(&mPeeked, &mPeeked, &mPeeked + 1);
        return traits_type::to_int_type(mPeeked);
    }

    std::streamsize xsgetn(char* target, std::streamsize count) override {
        std::streamsize got = 0;
        if (count > 0 && gptr() < egptr()) {
            *target = *gptr();
            gbump(1);
            got = 1;
        }
        while (got < count) {
            const std::size_t read = ReadSome(target + got, static_cast<std::size_t>(count - got));
            if (read == 0)
                break;
            got += static_cast<std::streamsize>(read);
        }
        return got;
    }

private:
    std::size_t ReadSome(char* target, std::size_t count) {
        for (;;) {
            const ssize_t read = ::read(mDescriptor, target, count);
            if (read >= 0)
                return static_cast<std::size_t>(read);
            if (errno != EINTR)
                throw InputError("read error: " + std::generic_category().message(errno));
        }
    }

    int mDescriptor;
    char mPeeked = 0;
};

} // namespace

struct FieldReader::State {
    explicit State(std::unique_ptr<std::streambuf> source)
        : mSource(std::move(source)),
          mBytes(std::make_unique_for_overwrite<unsigned char[]>(kBufferSize)) {}

    // Makes `count` bytes available at mPos unless the text ends first; true when they are.
    bool Ensure(std::size_t count) {
        if (mEnd - mPos >= count)
            return true;
        if (mSourceDone)
            return false;
        std::memmove(mBytes.get(), mBytes.get() + mPos, mEnd - mPos);
        mEnd -= mPos;
        mPos = 0;
        while (mEnd < count) {
            const std::streamsize got =
                mSource->sgetn(reinterpret_cast<char*>(mBytes.get() + mEnd),
                               static_cast<std::streamsize>(kBufferSize - mEnd));
            if (got <= 0) {
                mSourceDone = true;
                return false;
            }
            mEnd += static_cast<std::size_t>(got);
        }
        return true;
    }

    void SkipByteOrderMarkOnce() {
        if (mStarted)
            return;
        mStarted = true;
        if (Ensure(3) && mBytes[mPos] == 0xEF && mBytes[mPos + 1] == 0xBB &&
            mBytes[mPos + 2] == 0xBF)
            mPos += 3;
    }

    void SkipBlanks() {
        while (Ensure(1) && IsBlank(mBytes[mPos]))
            ++mPos;
    }

    // True when a character other than a blank or a line end follows.
    bool SkipBlankLines() {
        while (Ensure(1)) {
            const unsigned char byte = mBytes[mPos];
            if (!IsBlank(byte) && byte != '\r' && byte != '\n')
                return true;
            ++mPos;
        }
        return false;
    }

    // The byte at mPos is 0x80 or above. A byte that does not begin a valid UTF-8 sequence stands
    // for its Windows-1252 character on its own.
    char32_t DecodeNonAscii() {
        Ensure(4);
        const unsigned char* bytes = mBytes.get() + mPos;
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
        if (!valid) {
            ++mPos;
            return FromCp1252(lead);
        }
        for (std::size_t at = 1; at < length; ++at)
            code = (code << 6) | (bytes[at] & 0x3F);
        mPos += length;
        return code;
    }

    // Consumes the comma or line end after a field; a comma promises one more field. The LF of a
    // CR LF needs no pairing: the next field skips it with the blank lines.
    void EndField() {
        if (Ensure(1) && mBytes[mPos++] == ',')
            mFieldPromised = true;
    }

    void ReadUnquoted() {
        std::size_t kept = 0; // trailing blanks are dropped
        while (Ensure(1)) {
            const unsigned char byte = mBytes[mPos];
            if (byte < 0x80) {
                if (EndsField(byte))
                    break;
                ++mPos;
                mField.push_back(byte);
                if (!IsBlank(byte))
                    kept = mField.size();
            } else {
                mField.push_back(DecodeNonAscii());
                kept = mField.size();
            }
        }
        mField.resize(kept);
        EndField();
    }

    void ReadQuoted() {
        ++mPos;
        for (;;) {
            if (!Ensure(1))
                throw InputError("quoted text is not closed");
            const unsigned char byte = mBytes[mPos];
            if (byte == '"') {
                ++mPos;
                if (!Ensure(1) || mBytes[mPos] != '"')
                    break;
                ++mPos;
                mField.push_back(U'"');
            } else if (byte < 0x80) {
                ++mPos;
                mField.push_back(byte);
            } else {
                mField.push_back(DecodeNonAscii());
            }
        }
        SkipBlanks();
        if (Ensure(1) && !EndsField(mBytes[mPos])) {
            // Skip the rest so that reading could go on with the next field.
            while (Ensure(1) && !EndsField(mBytes[mPos]))
                ++mPos;
            EndField();
            throw InputError("text after the closing quote");
        }
        EndField();
    }

    // Leaves the next field in mField.
    void ReadField() {
        SkipByteOrderMarkOnce();
        if (std::exchange(mFieldPromised, false))
            SkipBlanks();
        else if (!SkipBlankLines())
            throw InputError("no field before the end of the text");
        mField.clear();
        if (Ensure(1) && mBytes[mPos] == '"')
            ReadQuoted();
        else
            ReadUnquoted();
    }

    std::unique_ptr<std::streambuf> mSource;
    std::unique_ptr<unsigned char[]> mBytes;
    std::size_t mPos = 0;
    std::size_t mEnd = 0;
    bool mSourceDone = false;
    bool mStarted = false;
    bool mFieldPromised = false;
    std::u32string mField;
};

FieldReader::FieldReader(std::unique_ptr<std::streambuf> bytes)
    : mState(std::make_unique<State>(std::move(bytes))) {}

FieldReader::~FieldReader() = default;
FieldReader::FieldReader(FieldReader&&) noexcept = default;
FieldReader& FieldReader::operator=(FieldReader&&) noexcept = default;

bool FieldReader::AtEnd() {
    mState->SkipByteOrderMarkOnce();
    return !mState->mFieldPromised && !mState->SkipBlankLines();
}

void FieldReader::Read(std::int16_t& value) {
    mState->ReadField();
    value = ParseNumber(mState->mField);
}

void FieldReader::Read(std::u32string& text) {
    mState->ReadField();
    // A swap hands over a long field without copying; the caller's old storage is reused for the
    // next field.
    text.swap(mState->mField);
}

namespace {

std::array<std::optional<FieldReader>, kLastFileNumber + 1> gOpenFiles;

bool IsFileNumber(int fileNumber) {
    return fileNumber >= kFirstFileNumber && fileNumber <= kLastFileNumber;
}

FieldReader& OpenFile(int fileNumber) {
    if (!IsFileNumber(fileNumber) || !gOpenFiles[fileNumber])
        throw InputError("file number " + std::to_string(fileNumber) + " is not open");
    return *gOpenFiles[fileNumber];
}

[[noreturn]] void ThrowCannotOpen(const QString& path, int error) {
    throw InputError("cannot open " + path.toStdString() + ": " +
                     std::generic_category().message(error));
}

} // namespace

void OpenForInput(const QString& path, int fileNumber) {
    if (!IsFileNumber(fileNumber))
        throw InputError("file number " + std::to_string(fileNumber) + " is out of range");
    if (gOpenFiles[fileNumber])
        throw InputError("file number " + std::to_string(fileNumber) + " is already open");
    const QByteArray name = QFile::encodeName(path);
    // A NUL would cut the name short and open some other file.
    if (name.contains('\0'))
        ThrowCannotOpen(path, ENOENT);
    // O_NONBLOCK keeps a named pipe without a writer from blocking the open; only regular files
    // pass the check below, and they are read blocking.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        ThrowCannotOpen(path, errno);
    auto bytes = std::make_unique<DescriptorBuffer>(descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        ThrowCannotOpen(path, errno);
    if (!S_ISREG(status.st_mode))
        throw InputError(path.toStdString() + " is not a regular file");
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        ThrowCannotOpen(path, errno);
    gOpenFiles[fileNumber].emplace(std::move(bytes));
}

bool AtEndOfFile(int fileNumber) {
    return OpenFile(fileNumber).AtEnd();
}

void InputField(int fileNumber, std::int16_t& value) {
    OpenFile(fileNumber).Read(value);
}

void InputField(int fileNumber, std::u32string& text) {
    OpenFile(fileNumber).Read(text);
}

void CloseFile(int fileNumber) noexcept {
    if (IsFileNumber(fileNumber))
        gOpenFiles[fileNumber].reset();
}

void CloseAllFiles() noexcept {
    for (auto& file : gOpenFiles)
        file.reset();
}

} // namespace kortiva::platform
