#include "reader/inputfiles.h"

#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kortiva::reader {
namespace {

constexpr int kFirstFileNumber = 1;
constexpr int kLastFileNumber = 255;

// Reads straight into the caller's memory: the field reader holds the only buffer. At the end of
// the file it checks that the file is still the one that was opened.
class DescriptorBuffer final : public std::streambuf {
public:
    // Without a size at open, the end is taken as it comes, as a pipe or a terminal gives it; the
    // descriptor is then not ours to close.
    DescriptorBuffer(int descriptor, std::optional<off_t> sizeAtOpen)
        : mDescriptor(descriptor), mSizeAtOpen(sizeAtOpen) {}
    ~DescriptorBuffer() override {
        if (mSizeAtOpen)
            ::close(mDescriptor);
    }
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
            if (read > 0) {
                mBytesRead += read;
                return static_cast<std::size_t>(read);
            }
            if (read == 0) {
                CheckUnchanged();
                return 0;
            }
            if (errno != EINTR)
                throw InputError(InputFailure::ReadError,
                                 "read error: " + std::generic_category().message(errno));
        }
    }

    // A file cut short or grown while it was read would hand over a record that was never
    // written whole.
    void CheckUnchanged() const {
        struct stat status {};
        if (!mSizeAtOpen)
            return;
        if (::fstat(mDescriptor, &status) != 0 || status.st_size != *mSizeAtOpen ||
            mBytesRead != *mSizeAtOpen)
            throw InputError(InputFailure::FileChanged, "the file changed while it was read");
    }

    int mDescriptor;
    std::optional<off_t> mSizeAtOpen;
    off_t mBytesRead = 0;
    char mPeeked = 0;
};

std::array<std::optional<FieldReader>, kLastFileNumber + 1> gOpenFiles;

bool IsFileNumber(int fileNumber) {
    return fileNumber >= kFirstFileNumber && fileNumber <= kLastFileNumber;
}

[[noreturn]] void ThrowFileNumber(int fileNumber, const char* what) {
    throw InputError(InputFailure::FileNumber,
                     "file number " + std::to_string(fileNumber) + " " + what);
}

[[noreturn]] void ThrowCannotOpen(const std::filesystem::path& path, int error) {
    throw InputError(InputFailure::CannotOpen, "cannot open " + path.string() + ": " +
                                                   std::generic_category().message(error));
}

std::unique_ptr<DescriptorBuffer> OpenDescriptor(const std::filesystem::path& path) {
    // A NUL would cut the name short and open some other file.
    if (path.native().find('\0') != std::string::npos)
        ThrowCannotOpen(path, ENOENT);
    // O_NONBLOCK keeps a named pipe without a writer from blocking the open; only regular files
    // pass the check below, and they are read blocking.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        ThrowCannotOpen(path, errno);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        ThrowCannotOpen(path, error);
    }
    auto bytes = std::make_unique<DescriptorBuffer>(descriptor, status.st_size);
    if (!S_ISREG(status.st_mode))
        throw InputError(InputFailure::CannotOpen, path.string() + " is not a regular file");
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        ThrowCannotOpen(path, errno);
    return bytes;
}

} // namespace

FieldReader OpenRegularFile(const std::filesystem::path& path) {
    return FieldReader(OpenDescriptor(path));
}

FieldReader OpenStandardInput() {
    return FieldReader(std::make_unique<DescriptorBuffer>(STDIN_FILENO, std::nullopt));
}

std::string ReadStandardInput() {
    DescriptorBuffer input(STDIN_FILENO, std::nullopt);
    std::string bytes;
    char chunk[64 * 1024];
    for (std::streamsize got; (got = input.sgetn(chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(got));
    return bytes;
}

void OpenForInput(const std::filesystem::path& path, int fileNumber) {
    if (!IsFileNumber(fileNumber))
        ThrowFileNumber(fileNumber, "is out of range");
    if (gOpenFiles[fileNumber])
        ThrowFileNumber(fileNumber, "is already open");
    gOpenFiles[fileNumber].emplace(OpenDescriptor(path));
}

FieldReader& InputFile(int fileNumber) {
    if (!IsFileNumber(fileNumber) || !gOpenFiles[fileNumber])
        ThrowFileNumber(fileNumber, "is not open");
    return *gOpenFiles[fileNumber];
}

void CloseFile(int fileNumber) noexcept {
    if (IsFileNumber(fileNumber))
        gOpenFiles[fileNumber].reset();
}

void CloseAllFiles() noexcept {
    for (auto& file : gOpenFiles)
        file.reset();
}

} // namespace kortiva::reader
