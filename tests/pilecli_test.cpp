#include "pilefolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace kortiva::testing {
namespace {

// The executable itself, for what only it decides: exit statuses and which stream gets what.
struct CommandCase {
    const char* name;
    std::vector<const char*> arguments;
    int status;
    std::string out;              // what standard output holds; empty: nothing at all
    std::string err;              // the same for standard error
    const char* writes = nullptr; // a file that must exist afterwards
};

class CommandLineTest : public PileFolderTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandLineTest, ExitsAndWritesWhereExpected) {
    const CommandCase& row = GetParam();
    WritePile("0,0,--M---\n2,0,-----F\n", "good.txt");
    WritePile("0,0,MF\n", "short.txt");
    WritePile("0,0,------\n2,x,------\n", "bad.txt");
    QProcess process;
    process.setWorkingDirectory(mFolder.path());
    QStringList arguments;
    for (const char* argument : row.arguments)
        arguments << argument;
    process.start(KORTIVA_PILE, arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    const std::string out = process.readAllStandardOutput().toStdString();
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), row.status) << out << err;
    for (const auto& [stream, expected] : {std::pair{out, row.out}, std::pair{err, row.err}}) {
        if (expected.empty()) {
            EXPECT_EQ(stream, "");
        } else {
            EXPECT_NE(stream.find(expected), std::string::npos) << stream;
        }
    }
    if (row.writes) {
        EXPECT_TRUE(QFile::exists(mFolder.filePath(row.writes)));
    }
}

const std::string kUsage = "\nRun 'kortiva-pile --help' for more information.\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, CommandLineTest, ::testing::Values(
    CommandCase{"Help",              {"--help"}, 0, "Usage: kortiva-pile [OPTIONS] SUBCOMMAND", ""},
    CommandCase{"Version",           {"--version"}, 0, "kortiva-pile " KORTIVA_VERSION "\n", ""},
    CommandCase{"RenderHelp",        {"render", "--help"}, 0, "Usage: kortiva-pile render", ""},
    CommandCase{"NoSubcommand",      {}, 2, "", "kortiva-pile: error: A subcommand is required" + kUsage},
    CommandCase{"UnknownOption",     {"check", "--colour", "good.txt"}, 2, "", kUsage},
    CommandCase{"NoFile",            {"check"}, 2, "", "FILE is required" + kUsage},
    CommandCase{"UnknownFormat",     {"check", "--format", "xml", "good.txt"}, 2, "",
        "--format: xml not in {text,json}"},
    CommandCase{"UnknownExtension",  {"render", "good.txt", "-o", "good.jpg"}, 2, "",
        "--output: the name must end in .png, .svg or .pdf"},
    CommandCase{"CutWithoutScale",   {"render", "good.txt", "-o", "cut.svg", "--cut"}, 2, "",
        "--cut requires --tile-width"},
    CommandCase{"OutlineAndCut",     {"render", "good.txt", "-o", "cut.svg", "--cut", "--outline",
        "--tile-width", "30"}, 2, "", "excludes"},
    CommandCase{"KerfWithoutOutline", {"render", "good.txt", "-o", "k.svg", "--kerf", "0.2"}, 2, "",
        "--kerf requires --outline"},
    CommandCase{"NoTileWidth",       {"render", "good.txt", "-o", "w.svg", "--tile-width", "-3"}, 2,
        "", "--tile-width: expected millimetres: a number above 0"},
    CommandCase{"VectorOptionOnPng", {"render", "good.txt", "-o", "good.png", "--fit"}, 2, "",
        "--fit: applies only to SVG and PDF output"},
    CommandCase{"CheckClean",        {"check", "good.txt"}, 0,
        "good.txt: 2 tiles, 1 shared edge fits, 0 do not, 10 edges open; 0 errors, 0 warnings\n",
        ""},
    CommandCase{"CheckWarnings",     {"check", "short.txt"}, 0, "short.txt:1:5: warning: ", ""},
    CommandCase{"CheckErrors",       {"check", "good.txt", "bad.txt"}, 1, "bad.txt:2:3: error: ",
        ""},
    CommandCase{"Render",            {"render", "good.txt", "-o", "good.pdf", "--fit"}, 0, "", "",
        "good.pdf"},
    CommandCase{"RenderFailing",     {"render", "bad.txt", "-o", "bad.png"}, 1, "",
        "bad.txt:2:3: error: the row is \"x\"", "bad.png"},
    CommandCase{"OutputUnwritable",  {"render", "good.txt", "-o", "missing/good.svg"}, 1, "",
        "kortiva-pile: error: cannot write missing/good.svg: "}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
} // namespace kortiva::testing
