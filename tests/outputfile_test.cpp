#include "pilefolder.h"

#include "pile/outputfile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace kortiva::pile {
namespace {

class OutputFileTest : public testing::PileFolderTest {};

// A program started with standard input closed gets descriptor 0 for its first file: the output
// closes it all the same, whether committed or dropped.
TEST_F(OutputFileTest, ClosesItsFileOnDescriptorZero) {
    const int input = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    for (const bool commit : {true, false}) {
        ::close(STDIN_FILENO);
        {
            OutputFile file(PathOf("out.txt"));
            EXPECT_NE(::fcntl(STDIN_FILENO, F_GETFD), -1) << "the file is on descriptor 0";
            file.sputn("tiles", 5);
            if (commit)
                file.Commit();
        }
        EXPECT_EQ(::fcntl(STDIN_FILENO, F_GETFD), -1) << (commit ? "committed" : "dropped");
    }
    if (input >= 0) {
        ::dup2(input, STDIN_FILENO);
        ::close(input);
    }
}

// A link to a file that does not exist is refused at once, before anything is written, and
// stays as it was.
TEST_F(OutputFileTest, RefusesALinkThatLeadsNowhere) {
    const std::filesystem::path link = PathOf("link.txt");
    std::filesystem::create_symlink("missing.txt", link);
    EXPECT_THROW(OutputFile{link}, OutputError);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing.txt")));
}

} // namespace
} // namespace kortiva::pile
