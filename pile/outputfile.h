#pragma once

#include <filesystem>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace kortiva::pile {

// An output that could not be written whole: "cannot write NAME: REASON", the system's reason.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name of an output that is standard output.
inline constexpr const char* kStandardOutputName = "-";

// A file written whole or not at all, as a stream buffer: it goes to a temporary file beside its
// name, which replaces the file of that name only once every byte is written and the temporary
// file closed; until then, and whenever anything fails, the earlier file stays as it was. The
// name kStandardOutputName is standard output, written as it comes. Writing after a failure
// writes nothing; the failure is thrown by Commit. A buffer destroyed without a Commit removes
// its temporary file.
class OutputFile final : public std::streambuf {
public:
    // Throws OutputError when no temporary file can be made beside `path`.
    explicit OutputFile(std::filesystem::path path);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the file what was written. Throws OutputError with the first failure.
    void Commit();

    // The name that messages give: the path, or "standard output".
    const std::string& Name() const noexcept { return mName; }

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

private:
    void Flush();
    void WriteOut(const char* bytes, std::size_t count);
    // Closes the descriptor unless it is standard output: the errno of the close, or 0.
    int CloseDescriptor() noexcept;
    // Closes the descriptor it opened and, unless committed, removes the temporary file.
    void Close() noexcept;
    [[noreturn]] void Fail(const std::string& reason);

    std::filesystem::path mPath;
    std::filesystem::path mTemporary; // empty for standard output
    std::string mName;
    int mDescriptor = -1;
    int mError = 0; // the first errno, or 0
    std::string mBuffer;
    bool mCommitted = false;
};

// Whether both names name one existing file, so that writing the one would lose the other.
bool IsSameFile(const std::filesystem::path& one, const std::filesystem::path& other);

} // namespace kortiva::pile
