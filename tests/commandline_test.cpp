/*
 * Runs the check command in this process, with both streams declared to be terminals, and looks
 * for carets and colour escapes in its output stream. NO_COLOR belongs to the whole process, so
 * the fixture clears it after each test.
 */
#include "pilefolder.h"

#include "cli/commandline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace kortiva::cli {
namespace {

// How a check reads on a terminal: the line of each diagnostic with a caret under its column, and
// colours unless NO_COLOR says otherwise; never in JSON.
class TerminalTest : public testing::PileFolderTest {
protected:
    void TearDown() override { ::unsetenv("NO_COLOR"); }

    std::string CheckOnTerminal(std::vector<const char*> arguments) {
        arguments.insert(arguments.begin(), {"kortiva-pile", "check"});
        std::ostringstream out;
        std::ostringstream err;
        RunCommandLine(static_cast<int>(arguments.size()), arguments.data(), out, err,
                       [](const pile::RenderOptions&) { return 0; },
                       {.output = true, .error = true});
        return out.str();
    }
};

TEST_F(TerminalTest, ShowsTheLineWithACaretUnderTheColumn) {
    const std::string pile = WritePile("0,0,------\n\t1,\xC3\xA9x,------\n");
    ::setenv("NO_COLOR", "1", 1);
    const std::vector<std::string> lines = testing::LinesOf(CheckOnTerminal({pile.c_str()}));
    ASSERT_GE(lines.size(), 3u);
    // Columns count characters: the tab, the 1 and the comma take 1 to 3, so the row starts at 4,
    // and its two-byte letter is quoted whole.
    EXPECT_EQ(lines[0], pile + ":2:4: error: the row is \"\xC3\xA9x\", expected a whole number "
                               "from -32768 to 32767");
    EXPECT_EQ(lines[1], "    \t1,\xC3\xA9x,------");
    // The tab is kept and "1," becomes two spaces, so the caret lines up at any tab width.
    EXPECT_EQ(lines[2], "    \t  ^");
}

TEST_F(TerminalTest, ColoursUnlessNoColourOrJson) {
    const std::string pile = WritePile("0,x,------\n");
    EXPECT_NE(CheckOnTerminal({pile.c_str()}).find("\033[1;31merror:\033[0m"), std::string::npos);
    EXPECT_NE(CheckOnTerminal({pile.c_str()}).find("\033[1;32m  ^\033[0m"), std::string::npos);
    // NO_COLOR is still unset here, so the option alone must keep every escape out.
    EXPECT_EQ(CheckOnTerminal({"--color=never", pile.c_str()}).find('\033'), std::string::npos);
    EXPECT_EQ(CheckOnTerminal({"--format=json", pile.c_str()}).find('\033'), std::string::npos);
    ::setenv("NO_COLOR", "1", 1);
    EXPECT_EQ(CheckOnTerminal({pile.c_str()}).find('\033'), std::string::npos);
    // An explicit --color=always outweighs NO_COLOR, which is still set from the check above.
    EXPECT_NE(CheckOnTerminal({"--color=always", pile.c_str()}).find('\033'), std::string::npos);
}

} // namespace
} // namespace kortiva::cli
