/*
 * Collects bytes in a buffer and writes them to a descriptor: standard output, a device or pipe,
 * or a temporary file. The first write error is kept in mError, which turns later writes into
 * no-ops until Commit throws it. Commit flushes, closes and then renames the temporary file over
 * the target. Close, reached from Fail and the destructor, removes a temporary file that was not
 * committed.
 */
#include "pile/outputfile.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kortiva::pile {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::string Reason(int error) {
    return std::generic_category().message(error);
}

} // namespace

OutputFile::OutputFile(std::filesystem::path path) : mPath(std::move(path)) {
    mBuffer.reserve(kBufferSize);
    if (mPath == kStandardOutputName) {
        mName = "standard output";
        mDescriptor = STDOUT_FILENO;
        return;
    }
    // Taken before a link is resolved, so messages give the name the caller used.
    mName = mPath.string();
    std::error_code error;
    // A link is followed, so that the file it names is replaced and the link stays.
    if (std::filesystem::is_symlink(mPath, error)) {
        mPath = std::filesystem::canonical(mPath, error);
        if (error)
            throw OutputError("cannot write " + mName +
                              ": it is a link that cannot be followed: " + error.message());
    }
    struct stat status {};
    const bool exists = ::stat(mPath.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        throw OutputError("cannot write " + mName + ": it is a folder");
    if (exists && !S_ISREG(status.st_mode)) {
        // A device or a pipe takes the bytes as they come; there is no earlier file to keep.
        mDescriptor = ::open(mPath.c_str(), O_WRONLY | O_CLOEXEC);
        if (mDescriptor < 0)
            throw OutputError("cannot write " + mName + ": " + Reason(errno));
        return;
    }
    // The temporary file shares the target's folder because rename cannot cross file systems.
    const std::filesystem::path folder =
        mPath.has_parent_path() ? mPath.parent_path() : std::filesystem::path(".");
    std::string temporary = (folder / ("." + mPath.filename().string() + ".XXXXXX")).string();
    mDescriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (mDescriptor < 0)
        throw OutputError("cannot write " + mName +
                          ": cannot make a temporary file beside it: " + Reason(errno));
    // mkostemp has put the real name in place of the X's; Close unlinks whatever is stored here.
    mTemporary = temporary;
    // The mode that the file has, or that a new file gets.
    mode_t mode = status.st_mode & 07777;
    if (!exists) {
        // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // 0644, where mkostemp alone would leave 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(mDescriptor, mode);
}

OutputFile::~OutputFile() {
    Close();
}

OutputFile::int_type OutputFile::overflow(int_type character) {
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        const char byte = traits_type::to_char_type(character);
        xsputn(&byte, 1);
    }
    return traits_type::not_eof(character);
}

// With 65,000 bytes held, 1,000 more would pass 65,536, so the held bytes go out first. A piece of
// 65,536 or more then skips the buffer, still in order. The full count is returned even after a
// failure.
std::streamsize OutputFile::xsputn(const char* bytes, std::streamsize count) {
    const auto size = static_cast<std::size_t>(count);
    if (mBuffer.size() + size > kBufferSize) {
        Flush();
        if (size >= kBufferSize) {
            WriteOut(bytes, size);
            return count;
        }
    }
    mBuffer.append(bytes, size);
    return count;
}

int OutputFile::sync() {
    Flush();
    return mError == 0 ? 0 : -1;
}

void OutputFile::Flush() {
    WriteOut(mBuffer.data(), mBuffer.size());
    // Cleared after a failure too, so the buffer does not grow while writes are dropped.
    mBuffer.clear();
}

void OutputFile::WriteOut(const char* bytes, std::size_t count) {
    while (count > 0 && mError == 0) {
        const ssize_t written = ::write(mDescriptor, bytes, count);
        if (written < 0) {
            // An interrupted write is tried again; any other error ends the loop through its
            // condition.
            if (errno != EINTR)
                mError = errno;
            continue;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

void OutputFile::Commit() {
    Flush();
    if (mError != 0)
        Fail(Reason(mError));
    // Closing can report a write error too, so it comes before the earlier file is replaced.
    if (const int error = CloseDescriptor(); error != 0)
        Fail(Reason(error));
    if (!mTemporary.empty() && ::rename(mTemporary.c_str(), mPath.c_str()) != 0)
        Fail(Reason(errno));
    // Set only after the rename, so a failed one still has its temporary file removed by Close.
    mCommitted = true;
}

int OutputFile::CloseDescriptor() noexcept {
    // Leaves -1 behind, so the destructor's Close after a Commit does not close the descriptor
    // twice.
    const int descriptor = std::exchange(mDescriptor, -1);
    // Standard output stays open for whatever writes to it next. Any other descriptor is ours,
    // even 0, 1 or 2: a program started with those closed gets them for its files.
    if (descriptor < 0 || mPath == kStandardOutputName)
        return 0;
    return ::close(descriptor) == 0 ? 0 : errno;
}

void OutputFile::Close() noexcept {
    CloseDescriptor();
    if (!mCommitted && !mTemporary.empty())
        ::unlink(mTemporary.c_str());
    mTemporary.clear();
}

void OutputFile::Fail(const std::string& reason) {
    Close();
    throw OutputError("cannot write " + mName + ": " + reason);
}

// Compares device and inode, so hard links and symbolic links to one file match. A name that stat
// cannot find matches nothing.
bool IsSameFile(const std::filesystem::path& one, const std::filesystem::path& other) {
    struct stat first {};
    struct stat second {};
    return one != kStandardOutputName && other != kStandardOutputName &&
           ::stat(one.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace kortiva::pile
