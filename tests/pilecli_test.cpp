/*
 * Runs the kortiva-pile executable as a child process in the fixture's folder and checks what its
 * caller would see: the exit status, both output streams and the files left behind. A test usually
 * fills the folder with piles and then calls RunPile, which turns arguments and a RunSettings into
 * a PileRun. Tables of rows drive the parameterised tests, and CommandLineTest and
 * SolveCommandTest share ExpectRunAsRow to compare a row with its run. The Ctrl-C test drives a
 * process of its own, because it has to signal a running one.
 */
#include "images.h"
#include "pilefolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace kortiva::testing {
namespace {

// Holds what a run left to look at. RunPile fills it by position and ExpectRunAsRow takes it apart
// by position, so the order of the fields matters to both.
struct PileRun {
    int status; // -1 when the program did not exit by itself
    // Empty when RunSettings::standardOutputFile is set, because the output then goes to that file
    // and not through the pipe that RunPile reads.
    std::string out;
    std::string err;
};

// How a run's process is set up beyond its arguments.
struct RunSettings {
    // Starts as a copy of this process's environment, so a test adds variables to it, as
    // LoadingTest does, and the program keeps the PATH and library paths that the test itself was
    // run with.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString standardOutputFile; // empty: captured
    // Left empty, it makes the program meet the end of its input at once, so a command that reads
    // "-" cannot wait for a terminal.
    QByteArray standardInput;   // written to it, then closed
    // Since 0 stands for no limit, a limit of zero bytes cannot be asked for.
    rlim_t fileSizeLimit = 0;   // bytes; 0 for none
};

// Starts the program in the folder, feeds it its input, waits for it and collects both streams. A
// failed start, a timeout and death by a signal all come back as status -1, which no row expects,
// so tests need no separate check for them. The program is a parameter because some tests run a
// copy of the executable, or a shell, in its place.
PileRun RunPile(const QString& program, const QString& folder,
                const std::vector<const char*>& arguments, const RunSettings& settings = {}) {
    QProcess process;
    // Names on the command line are relative to this folder, which is why the expected messages
    // can hold plain names such as short.txt:1:5 and not a path that changes with the folder.
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(settings.environment);
    if (!settings.standardOutputFile.isEmpty())
        process.setStandardOutputFile(settings.standardOutputFile);
    // The modifier runs in the child between fork and exec, so the limit binds the program and
    // whatever it executes, while the test process can still write files of any size. Code there
    // has to keep clear of allocation and locks, so the lambda carries a plain number and makes
    // one system call.
    if (settings.fileSizeLimit != 0) {
        const rlim_t limit = settings.fileSizeLimit;
        process.setChildProcessModifier([limit] {
            const rlimit fileSize{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
        });
    }
    // QProcess passes the list on without a shell, so spaces and quotes need no escaping.
    // Converting to QString reads the bytes as UTF-8, so a file name in other bytes cannot be
    // passed this way.
    QStringList list;
    for (const char* argument : arguments)
        list << argument;
    process.start(program, list);
    // The data is buffered, so it has to come after start, which opens the process for writing.
    // Closing the channel takes effect once the buffer has been sent, and the program sees the end
    // of its input after the last byte.
    process.write(settings.standardInput);
    process.closeWriteChannel();
    // Both conditions are needed: waitForFinished is false when the program did not start or still
    // runs after 30 seconds, and exitStatus tells an exit from a crash. A program that is still
    // running is killed when `process` goes out of scope.
    const bool exited =
        process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit;
    return {exited ? process.exitCode() : -1, process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// The tiles share one edge, where the third code of the first, a tab M, meets the sixth code of
// the second, an F. Twelve sides less the two that meet leave 10 open, the number that the
// CheckClean row expects.
const std::string kGoodPile = "0,0,--M---\n2,0,-----F\n";

// The executable itself, for what only it decides: exit statuses and which stream gets what.
struct CommandCase {
    // Becomes the last part of the test's name, so it has to be unique within its table and made
    // of letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::vector<const char*> arguments;
    // In the tables, 0 is success, warnings included; 1 is an answer of no, such as errors in a
    // checked pile or a bag without a solution; 2 is a wrong command line, or input or output that
    // cannot be used; 3 is a search stopped before its end.
    int status;
    std::string out;              // what standard output holds; empty: nothing at all
    std::string err;              // the same for standard error
    // Looked up in the test's folder for its existence alone, not its content. A run with a status
    // other than 0 can have one too: RenderFailing expects status 1 and also bad.png.
    const char* writes = nullptr; // a file that must exist afterwards
    std::string input = {};       // standard input
    // With --format json, in place of `out`: the object's type, and fields that it must hold
    // with these values.
    const char* type = nullptr;
    // A row that sets `type` has to set this as well, because ExpectJsonObject refuses an empty
    // object. The default serves the rows without a type.
    const char* fields = "{}";
};

// Standard output as one JSON object of the type: a line that begins as every object does,
// with the type, the schema and the file, and holds the fields given.
void ExpectJsonObject(const std::string& out, const std::string& type, const char* fields) {
    // The beginning is compared as text because parsing loses the order of the keys: QJsonObject
    // keeps them sorted.
    EXPECT_TRUE(out.starts_with("{\"type\":\"" + type + "\",\"schema\":1,\"file\":")) << out;
    // A single line break in the raw text means that the object takes one line, the form in which
    // the --add rows feed several objects to the program.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    QJsonParseError error;
    // The object is const on purpose: looking up a missing field then gives an undefined value. On
    // a non-const object, operator[] would insert the field as null, and null is a value that some
    // rows expect.
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray::fromStdString(out), &error).object();
    // ASSERT returns from this function alone; ExpectRunAsRow still goes on to check standard
    // error and the written file.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out;
    const QJsonObject expected = QJsonDocument::fromJson(fields).object();
    // Guards against a typo in a row: text that does not parse gives an empty object, and the loop
    // below would then pass without comparing anything.
    ASSERT_FALSE(expected.isEmpty()) << "the row's fields are not a JSON object: " << fields;
    // Fields that the row does not name are ignored, but a named one is compared whole: {"text":
    // "star.txt"} does not match an object that has a second key beside it.
    for (auto field = expected.begin(); field != expected.end(); ++field) {
        EXPECT_TRUE(object.contains(field.key())) << field.key().toStdString() << " in " << out;
        EXPECT_EQ(object[field.key()], field.value()) << field.key().toStdString() << " in " << out;
    }
}

// Runs the row's command line in the folder and checks its status, its streams and its output.
void ExpectRunAsRow(const CommandCase& row, const QString& folder) {
    RunSettings settings;
    settings.standardInput = QByteArray::fromStdString(row.input);
    const auto [status, out, err] = RunPile(KORTIVA_PILE, folder, row.arguments, settings);
    // Both streams are printed with a wrong status, because the reason for it tends to stand in
    // one of them.
    EXPECT_EQ(status, row.status) << out << err;
    // Text has to occur somewhere in the stream, while an empty expectation demands an empty
    // stream. CheckWarnings can thus pin the position short.txt:1:5 without the wording, and its
    // empty `err` fails if a warning strays onto standard error.
    const auto expectHolds = [](const std::string& stream, const std::string& expected) {
        if (expected.empty()) {
            EXPECT_EQ(stream, "");
        } else {
            EXPECT_NE(stream.find(expected), std::string::npos) << stream;
        }
    };
    // With a type set, the row's `out` is not looked at, so text put there would go unnoticed.
    if (row.type)
        ExpectJsonObject(out, row.type, row.fields);
    else
        expectHolds(out, row.out);
    expectHolds(err, row.err);
    if (row.writes) {
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(row.writes)));
    }
}

class CommandLineTest : public PileFolderTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandLineTest, ExitsAndWritesWhereExpected) {
    const CommandCase& row = GetParam();
    WritePile(kGoodPile, "good.txt");
    WritePile("0,0,MF\n", "short.txt");
    WritePile("0,0,------\n2,x,------\n", "bad.txt");
    ExpectRunAsRow(row, mFolder.path());
}

// The hints begin with a line break, so a row that appends one to a message also shows that
// nothing follows the message on its line. This one goes with errors met before a valid command is
// known; the two below show that later errors point to the help of their own command.
const std::string kUsage = "\nRun 'kortiva-pile --help' for more information.\n";
const std::string kCheckUsage = "\nRun 'kortiva-pile check --help' for more information.\n";
const std::string kRenderUsage = "\nRun 'kortiva-pile render --help' for more information.\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, CommandLineTest, ::testing::Values(
    CommandCase{"Help",              {"--help"}, 0, "Usage: kortiva-pile [OPTIONS] SUBCOMMAND", ""},
    CommandCase{"Version",           {"--version"}, 0, "kortiva-pile " KORTIVA_VERSION "\n", ""},
    CommandCase{"RenderHelp",        {"render", "--help"}, 0, "Usage: kortiva-pile render", ""},
    CommandCase{"HelpOfACommand",    {"help", "check"}, 0, "Usage: kortiva-pile check", ""},
    CommandCase{"NoSubcommand",      {}, 2, "", "kortiva-pile: error: A subcommand is required" + kUsage},
    CommandCase{"UnknownCommand",    {"chek", "good.txt"}, 2, "",
        "kortiva-pile: error: unknown command 'chek'; did you mean 'check'?" + kUsage},
    CommandCase{"HelpOfNoCommand",   {"help", "rendr"}, 2, "",
        "kortiva-pile: error: unknown command 'rendr'; did you mean 'render'?" + kUsage},
    CommandCase{"UnknownOption",     {"check", "--colour", "good.txt"}, 2, "",
        "kortiva-pile: error: unknown option '--colour'; did you mean '--color'?" + kCheckUsage},
    CommandCase{"UnexpectedArgument", {"render", "good.txt", "bad.txt", "-o", "x.png"}, 2, "",
        "kortiva-pile: error: unexpected argument 'bad.txt'" + kRenderUsage},
    CommandCase{"NoFile",            {"check"}, 2, "", "FILE is required" + kCheckUsage},
    CommandCase{"UnknownFormat",     {"check", "--format", "xml", "good.txt"}, 2, "",
        "--format: xml not in {text,json}"},
    CommandCase{"UnknownExtension",  {"render", "good.txt", "-o", "good.jpg"}, 2, "",
        "--output: the name must end in .png, .svg or .pdf, or --format must name the format"},
    CommandCase{"CutWithoutScale",   {"render", "good.txt", "-o", "cut.svg", "--cut"}, 2, "",
        "--cut requires --tile-width"},
    CommandCase{"OutlineAndCut",     {"render", "good.txt", "-o", "cut.svg", "--cut", "--outline",
        "--tile-width", "30"}, 2, "", "excludes"},
    CommandCase{"KerfWithoutOutline", {"render", "good.txt", "-o", "k.svg", "--kerf", "0.2"}, 2, "",
        "--kerf requires --outline"},
    CommandCase{"KerfWiderThanATile", {"render", "good.txt", "-o", "k.svg", "--outline",
        "--tile-width", "30", "--kerf", "30"}, 2, "",
        "--kerf: \"30\" is not narrower than a tile, 30 millimetres wide" + kRenderUsage},
    CommandCase{"NegativeTileWidth", {"render", "good.txt", "-o", "w.svg", "--tile-width", "-3"}, 2,
        "", "--tile-width: \"-3\" is not a tile's width in millimetres: expected a decimal number "
        "from 1 to 1000" + kRenderUsage},
    CommandCase{"HugeTileWidth",     {"render", "good.txt", "-o", "w.svg", "--tile-width", "1e308"},
        2, "", "--tile-width: \"1e308\" is not a tile's width"},
    CommandCase{"TinyTileWidth",     {"render", "good.txt", "-o", "w.svg", "--tile-width", "1e-9"},
        2, "", "--tile-width: \"1e-9\" is not a tile's width"},
    CommandCase{"TileWidthWithUnit", {"render", "good.txt", "-o", "w.svg", "--tile-width", "30mm"},
        2, "", "--tile-width: \"30mm\" is not a tile's width"},
    CommandCase{"StrokeOfNothing",   {"render", "good.txt", "-o", "w.svg", "--stroke", "0"}, 2, "",
        "--stroke: \"0\" is not a line width in millimetres: expected a decimal number of more "
        "than 0 and at most 10"},
    CommandCase{"VectorOptionOnPng", {"render", "good.txt", "-o", "good.png", "--fit"}, 2, "",
        "--fit: applies only to SVG and PDF output"},
    CommandCase{"CheckClean",        {"check", "good.txt"}, 0,
        "good.txt: 2 tiles, 1 shared edge fits, 0 do not, 10 edges open; 0 errors, 0 warnings\n",
        ""},
    CommandCase{"CheckWarnings",     {"check", "short.txt"}, 0, "short.txt:1:5: warning: ", ""},
    CommandCase{"CheckErrors",       {"check", "good.txt", "bad.txt"}, 1, "bad.txt:2:3: error: ",
        ""},
    CommandCase{"CheckColoured",     {"check", "--color=always", "bad.txt"}, 1,
        "\033[1mbad.txt:2:3:\033[0m \033[1;31merror:\033[0m the row is", ""},
    CommandCase{"CheckStandardInput", {"check", "-"}, 1, "<stdin>:1:3: error: the row is", "", nullptr,
        "0,x,------\n"},
    CommandCase{"CheckEmptyPile",    {"check", "-"}, 0,
        "<stdin>: warning: the pile holds no tiles\n", "", nullptr, "\n"},
    CommandCase{"Render",            {"render", "good.txt", "-o", "good.pdf", "--fit"}, 0, "", "",
        "good.pdf"},
    CommandCase{"RenderFailing",     {"render", "bad.txt", "-o", "bad.png"}, 1, "",
        "bad.txt:2:3: error: the row is \"x\"", "bad.png"},
    CommandCase{"RenderEmptyPile",   {"render", "-", "-o", "empty.svg"}, 0, "",
        "<stdin>: warning: the pile holds no tiles", "empty.svg", "\n"},
    CommandCase{"RenderStandardInput", {"render", "-", "-o", "in.png"}, 0, "", "", "in.png",
        kGoodPile},
    CommandCase{"RenderToStandardOutput", {"render", "good.txt", "-o", "-", "--format", "svg"}, 0,
        "<svg", ""},
    CommandCase{"StandardOutputNeedsAFormat", {"render", "good.txt", "-o", "-"}, 2, "",
        "or --format must name the format"},
    CommandCase{"OutputUnwritable",  {"render", "good.txt", "-o", "missing/good.svg"}, 2, "",
        "kortiva-pile: error: cannot write missing/good.svg: "},
    CommandCase{"Card",              {"render", "good.txt", "-o", "card.pdf", "--board",
        "hexagon:2"}, 0, "", "", "card.pdf"},
    CommandCase{"CardOfTheBagsCells", {"render", "good.txt", "-o", "card.svg", "--board", "pile"},
        2, "", "--board: expected hexagon:N or a pile file: there is no bag whose cells make the "
        "board" + kRenderUsage},
    CommandCase{"CardToCut",         {"render", "good.txt", "-o", "card.svg", "--board",
        "hexagon:2", "--cut", "--tile-width", "30"}, 2, "", "excludes"},
    CommandCase{"CardAndBoardFromStandardInput", {"render", "-", "-o", "card.svg", "--board",
        "-"}, 2, "", "kortiva-pile: error: --board: the board and the pile cannot both come from "
        "standard input\n", nullptr, kGoodPile}),
    [](const auto& info) { return std::string(info.param.name); });


// `render` draws in a program of its own, with Qt, that kortiva-pile runs in its place for it
// alone: the rest starts without Qt. The dynamic loader lists each library that it initialises,
// in both programs.
struct LoadingCase {
    const char* name;
    std::vector<const char*> arguments;
    // Checked as well, since a run that failed early would load few libraries and could pass for
    // one that needs no Qt.
    int status;
    bool draws; // runs the program that draws, which loads Qt Core and Qt Gui
};

// Takes its evidence from the loader's trace of a real run and not from the executable's list of
// dependencies, so libraries that come in through a second program count too.
class LoadingTest : public PileFolderTest, public ::testing::WithParamInterface<LoadingCase> {
protected:
    // The file names of the libraries that the program loaded.
    std::vector<std::string> Loaded(const LoadingCase& row) {
        WritePile("0,0,--M---\n2,0,-----F\n", "good.txt");
        RunSettings settings;
        // The glibc loader reads both variables at start-up. `libs` makes it report how it
        // searches for and initialises libraries, and the second variable sends that report to
        // files and not to standard error, where it would mix with the program's own messages. A
        // program that this one executes inherits both.
        settings.environment.insert("LD_DEBUG", "libs");
        settings.environment.insert("LD_DEBUG_OUTPUT", mFolder.filePath("loader"));
        const PileRun run = RunPile(KORTIVA_PILE, mFolder.path(), row.arguments, settings);
        EXPECT_EQ(run.status, row.status) << run.err;

        std::vector<std::string> loaded;
        // The trace also lists paths that were merely tried; a line with this text names a library
        // that was in fact initialised.
        const std::string initialises = "calling init: ";
        // The loader appends a dot and the process ID to the name it was given, so a program run
        // in a child process leaves a file of its own, and the pattern gathers those as well.
        for (const QString& name : QDir(mFolder.path()).entryList({"loader.*"})) {
            QFile trace(mFolder.filePath(name));
            EXPECT_TRUE(trace.open(QIODevice::ReadOnly));
            for (const std::string& line : LinesOf(trace.readAll().toStdString())) {
                // Keeps what follows the last slash: "calling init: /usr/lib/libQt6Core.so.6"
                // gives "libQt6Core.so.6". Without a slash, find_last_of returns npos, npos + 1
                // wraps round to 0 and the whole line is kept.
                if (line.find(initialises) != std::string::npos)
                    loaded.push_back(line.substr(line.find_last_of('/') + 1));
            }
        }
        return loaded;
    }
};

// The rows that expect no Qt include `render --help` and a render with an unknown extension, so
// help and wrong options have to be dealt with before the program that draws is started.
TEST_P(LoadingTest, OnlyRenderLoadsQt) {
    const LoadingCase& row = GetParam();
    const std::vector<std::string> loaded = Loaded(row);
    // Compares the beginning of the name, so the version number after ".so" does not matter.
    const auto loads = [&](const std::string& prefix) {
        return std::ranges::any_of(
            loaded, [&](const std::string& library) { return library.starts_with(prefix); });
    };
    // This is the control for the two checks below: if the trace were empty or worded differently,
    // no library would be found, and the rows that expect no Qt would pass without having shown
    // anything.
    ASSERT_TRUE(loads("libstdc++.so")) << "the loader's trace lists no libraries";
    EXPECT_EQ(loads("libQt6Core.so"), row.draws);
    EXPECT_EQ(loads("libQt6Gui.so"), row.draws);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Subcommands, LoadingTest, ::testing::Values(
    LoadingCase{"Version",          {"--version"}, 0, false},
    LoadingCase{"Help",             {"render", "--help"}, 0, false},
    LoadingCase{"Check",            {"check", "good.txt"}, 0, false},
    LoadingCase{"RenderUsageError", {"render", "good.txt", "-o", "good.jpg"}, 2, false},
    LoadingCase{"Render",           {"render", "good.txt", "-o", "good.png"}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A copy of the program away from the program that draws still checks; `render` says why it
// cannot draw.
TEST_F(PileFolderTest, AwayFromTheProgramThatDrawsOnlyRenderFails) {
    WritePile("0,0,--M---\n2,0,-----F\n", "good.txt");
    ASSERT_TRUE(QDir(mFolder.path()).mkdir("bin"));
    // QFile::copy takes over the permissions too, so the copy can be executed. The new folder bin
    // holds nothing else, so a program looked for beside the copy is not there.
    const QString copy = mFolder.filePath("bin/kortiva-pile");
    ASSERT_TRUE(QFile::copy(KORTIVA_PILE, copy));

    const PileRun render = RunPile(copy, mFolder.path(), {"render", "good.txt", "-o", "good.png"});
    EXPECT_EQ(render.status, 2);
    EXPECT_EQ(render.out, "");
    EXPECT_EQ(
        render.err,
        "kortiva-pile: error: cannot run the program that draws: No such file or directory\n");
    // Not even an empty file may be left under the output's name.
    EXPECT_FALSE(QFile::exists(mFolder.filePath("good.png")));

    // Uses the same copy and the same pile, which shows that the failure above comes from drawing
    // and not from the copy as such.
    const PileRun check = RunPile(copy, mFolder.path(), {"check", "good.txt"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("good.txt: 2 tiles"), std::string::npos) << check.out;
}

// A render that cannot write its output whole, or that should not write at all, ends with status
// 2 and the system's reason, and leaves the file of its output's name as it was and no other.
struct KeptFileCase {
    const char* name;
    std::vector<const char*> arguments; // the output is "out.<format>" unless said otherwise
    // Goes to RunSettings, where 0 sets no limit. The limit counts for files and not for pipes, so
    // 200 bytes cut off the image while the message still reaches the test through standard error.
    // Writing past it also raises SIGXFSZ, which ends a process by default, so the expected status
    // 2 demands that the program outlives that signal.
    rlim_t fileSizeLimit;
    // The message without its frame: the test puts "kortiva-pile: error: " before it and a line
    // break after it, then compares the whole of standard error.
    std::string err;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of KeptFileCase. Without it, a row would be printed as the raw bytes of the struct, pointers
// included.
void PrintTo(const KeptFileCase& row, std::ostream* out) {
    *out << row.name;
}

class KeptFileTest : public PileFolderTest, public ::testing::WithParamInterface<KeptFileCase> {};

// Puts a file under each output name that the format suffixes give, runs a render that has to
// fail, and compares first the folder's listing and then the contents with what was there before.
// Both are needed: the listing shows stray files, the contents show a file that was emptied or
// replaced.
TEST_P(KeptFileTest, EndsWithTheReasonAndKeepsTheEarlierFile) {
    const KeptFileCase& row = GetParam();
    WritePile("0,0,MF-MF-\n2,0,------\n", "good.txt");
    // The content is a pile whatever the suffix says, so the row OutputOntoItsInput can name one
    // file both as its input and as its SVG output.
    WritePile("0,0,MF-MF-\n", "pile.svg");
    for (const char* earlier : {"out.png", "out.svg", "out.pdf"})
        WritePile("the earlier file", earlier);
    // Taken after the set-up and before the run. Hidden files are listed too, so a temporary file
    // whose name starts with a dot would show. entryList sorts by name by default, so the two
    // lists can be compared directly.
    const QStringList before = QDir(mFolder.path()).entryList(QDir::Files | QDir::Hidden);

    RunSettings settings;
    settings.fileSizeLimit = row.fileSizeLimit;
    const PileRun run = RunPile(KORTIVA_PILE, mFolder.path(), row.arguments, settings);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, "kortiva-pile: error: " + row.err + "\n");
    EXPECT_EQ(QDir(mFolder.path()).entryList(QDir::Files | QDir::Hidden), before)
        << "no temporary file stays";
    for (const char* earlier : {"out.png", "out.svg", "out.pdf"}) {
        QFile file(mFolder.filePath(earlier));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "the earlier file") << earlier;
    }
    // Matters to OutputOntoItsInput: opening the output for writing before noticing that it is the
    // input would empty the pile.
    QFile pile(mFolder.filePath("pile.svg"));
    ASSERT_TRUE(pile.open(QIODevice::ReadOnly));
    EXPECT_EQ(pile.readAll(), "0,0,MF-MF-\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Renders, KeptFileTest, ::testing::Values(
    KeptFileCase{"PngPastAFileSizeLimit", {"render", "good.txt", "-o", "out.png"}, 200,
        "cannot write out.png: File too large"},
    KeptFileCase{"SvgPastAFileSizeLimit", {"render", "good.txt", "-o", "out.svg"}, 200,
        "cannot write out.svg: File too large"},
    KeptFileCase{"PdfPastAFileSizeLimit", {"render", "good.txt", "-o", "out.pdf"}, 200,
        "cannot write out.pdf: File too large"},
    KeptFileCase{"MissingInput",          {"render", "missing.txt", "-o", "out.png"}, 0,
        "cannot open missing.txt: No such file or directory"},
    KeptFileCase{"FolderAsInput",         {"render", ".", "-o", "out.svg"}, 0,
        ". is not a regular file"},
    KeptFileCase{"OutputOntoItsInput",    {"render", "pile.svg", "-o", "pile.svg"}, 0,
        "the output pile.svg is the pile itself: nothing was written"},
    KeptFileCase{"OutputIsAFolder",       {"render", "good.txt", "-o", ".", "--format", "svg"}, 0,
        "cannot write .: it is a folder"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A writable file in a folder where no temporary file can be made is refused, and kept.
TEST_F(PileFolderTest, NoTemporaryFileBesideTheOutputKeepsIt) {
    WritePile("0,0,MF-MF-\n", "good.txt");
    ASSERT_TRUE(QDir(mFolder.path()).mkdir("locked"));
    // Has to be written while the folder still accepts new files. The returned path serves to read
    // the file back at the end.
    const std::string earlier = WritePile("the earlier file", "locked/out.svg");
    // Without write permission on the folder, no entry can be added, renamed or removed in it,
    // while the permissions of out.svg itself stay as they were. Writing a new file and renaming
    // it over the old one is therefore impossible here, though writing into the old one is not.
    QFile::setPermissions(mFolder.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permission bits do not bind a superuser, for example in a container, so this probe tries
    // what the program will have to try. Where it succeeds, there is no refusal to test.
    if (QFile(mFolder.filePath("locked/new")).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "this user writes into any folder";
    const PileRun run =
        RunPile(KORTIVA_PILE, mFolder.path(), {"render", "good.txt", "-o", "locked/out.svg"});
    // Restored right after the run and before the checks, because a failing ASSERT returns from
    // the test, and a folder without write permission cannot be emptied when the fixture cleans
    // up.
    QFile::setPermissions(mFolder.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kortiva-pile: error: cannot write locked/out.svg: cannot make a temporary "
                       "file beside it: Permission denied\n");
    QFile file(QString::fromStdString(earlier));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the earlier file");
}

// Output that cannot be written is a failure: here standard output on a full device.
TEST_F(PileFolderTest, OutputOnAFullDeviceFails) {
    WritePile("0,0,MF-MF-\n", "good.txt");
    RunSettings settings;
    // On this Linux device a write fails with ENOSPC. Buffered output may not meet the failure
    // before a flush, so status 2 demands that the program checks that its output went out before
    // it exits.
    settings.standardOutputFile = "/dev/full";
    // The first list has to spell out its type: the element type of the outer braces is deduced
    // from it alone, since a bare {"--help"} has no type of its own.
    for (const std::vector<const char*>& arguments :
         {std::vector<const char*>{"check", "good.txt"}, {"--help"}}) {
        const PileRun run = RunPile(KORTIVA_PILE, mFolder.path(), arguments, settings);
        EXPECT_EQ(run.status, 2) << arguments[0];
        EXPECT_EQ(run.err, "kortiva-pile: error: cannot write standard output: No space left on "
                           "device\n");
    }
    // Here the device is the named output, so the message has to name it and not standard output.
    // The message is compared whole: no second complaint about standard output, which is still
    // redirected to the device, may come with it.
    const PileRun render =
        RunPile(KORTIVA_PILE, mFolder.path(),
                {"render", "good.txt", "-o", "/dev/full", "--format", "png"}, settings);
    EXPECT_EQ(render.status, 2);
    EXPECT_EQ(render.err, "kortiva-pile: error: cannot write /dev/full: No space left on device\n");
}

// The program draws the sample pile's reference canvas, in a process of its own: nothing that the
// main window would have set beforehand.
TEST_F(PileFolderTest, RenderDrawsTheReferenceCanvas) {
    const PileRun run =
        RunPile(KORTIVA_PILE, mFolder.path(),
                {"render", KORTIVA_TEST_DATA "/sample-pile.TXT", "-o", "sample.png"});
    // An ASSERT, because without a drawn image the comparison would just report two unequal
    // images, while the program's own message gives the cause.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(SameImage(QImage(mFolder.filePath("sample.png")),
                          QImage(QStringLiteral(KORTIVA_TEST_DATA "/sample-pile.png"))));
}

// `solve` and `generate`: exit statuses, and what goes to which stream.
class SolveCommandTest : public PileFolderTest,
                         public ::testing::WithParamInterface<CommandCase> {};

// Six identical tiles round one with a tab on every side: one solution, which every turn of the
// board keeps.
// Part 1 or 2 of a count of 2^65 - 2 solutions, as `solve --count --part I/2 --format json`
// writes it: the part's number goes between the two.
const char* const kBigPart = R"({"type":"count","schema":1,"file":{"text":"big.txt"},"cells":37,)"
                             R"("solutions":"18446744073709551615","exact":true,"board_turns":1,)"
                             R"("key":"0123456789abcdef","unturned":[],"parts":2,"part":)";
// Closes the object and its line, so kBigPart + "1" + kBigPartEnd is one complete part, and two
// such lines make the input of an --add row. A big part holds 2^64 - 1 solutions, and the sum of
// two, 36893488147419103230, no longer fits 64 bits. Two stopped parts give 6684 + 6684 = 13368
// solutions and a high end of 13368 + 5000 + 5000 = 23368.
const char* const kBigPartEnd = "}\n";
// A part stopped where no probe reached a solution: its high end allows for the nodes missed.
const char* const kStoppedPart =
    R"({"type":"count","schema":1,"file":{"text":"big.txt"},"cells":37,"solutions":6684,)"
    R"("exact":false,"board_turns":1,"key":"0123456789abcdef","unturned":[],"parts":2,)"
    R"("estimate":{"value":6684,"low":6684,"high":11684,"probes":4,"unreached":5000},"part":)";

// A tile's codes run clockwise from the upper left: upper left, upper right, right, lower right,
// lower left, left. The six outer tiles have their F at the lower right, so as written just the
// one at 1,0 turns it towards the centre at 2,1, and solving means turning the others. Swapping
// identical tiles makes no new solution, which is why the count is 1.
const char* const kStar = "1,0,---F--\n3,0,---F--\n0,1,---F--\n2,1,---F--\n4,1,MMMMMM\n"
                          "1,2,---F--\n3,2,---F--\n";

// Writes the same set of piles for each row, though a row reads few of them or none. The counts,
// positions and messages in the table follow from these contents, so changing a pile here means
// working through the rows that name it.
TEST_P(SolveCommandTest, ExitsAndWritesWhereExpected) {
    const CommandCase& row = GetParam();
    WritePile(kStar, "star.txt");
    // The x stands in column 6 as the second code, which is the upper-right edge that the BadCodes
    // row expects to see named.
    WritePile("0,0,Mx----\n", "codes.txt");
    // The tabs of the first tile are not side by side, as every cell of the triangle needs.
    WritePile("0,0,-M-M--\n2,0,----MF\n1,1,FF----\n", "swapped.txt");
    // Two ways on a hexagon of side 2 that no turn carries onto each other; a tab fixed at 17,10
    // leaves one.
    WritePile("15,10,---F--\n17,10,---M--\n14,11,--FF--\n16,11,M-F--M\n18,11,F---FM\n"
              "15,12,M-M---\n17,12,-M---F\n",
              "twoways.txt");
    // The same tile in the same place as in twoways.txt, so the arrangement written there agrees
    // with it. A fixed tile also ties the board down: the UniqueJson row expects board_turns 1 for
    // it, where an unmarked hexagon maps onto itself in 6 ways.
    WritePile("17,10,---M--\n", "clue.txt");
    // A valid clue by itself, with an F on the side where clue.txt has its tab, but no filling of
    // the board agrees with it. The search runs to its end and the status is 1.
    WritePile("17,10,---F--\n", "wrongclue.txt");
    WritePile("17,10,---F--\n18,11,F---FM\n", "misfit.txt");
    ExpectRunAsRow(row, mFolder.path());
    // Rows read star.txt as a bag or a board, and some name it as the output: none writes it.
    QFile star(mFolder.filePath("star.txt"));
    // Matters to rows such as OutputOntoTheBag, where the program has to notice that its output is
    // its own input before it replaces it. OutputOntoTheBoard spells the name ./star.txt, so
    // comparing the two names as text would not be enough.
    ASSERT_TRUE(star.open(QIODevice::ReadOnly));
    EXPECT_EQ(star.readAll().toStdString(), kStar);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, SolveCommandTest, ::testing::Values(
    CommandCase{"Solve",            {"solve", "star.txt"}, 0, "\n2,1,MMMMMM\n", ""},
    CommandCase{"SolveToFile",      {"solve", "star.txt", "-o", "solved.txt"}, 0, "", "",
        "solved.txt"},
    CommandCase{"SolveJson",        {"solve", "star.txt", "--format", "json"}, 0, "", "", nullptr,
        "", "solution", R"({"file": {"text": "star.txt"}, "cells": 7, "stopped": null,
        "reason": null, "solved": true, "output": null})"},
    CommandCase{"SolveJsonToFile",  {"solve", "star.txt", "--format", "json", "-o", "s.txt"}, 0,
        "", "", "s.txt", "", "solution", R"({"solved": true, "output": {"text": "s.txt"}})"},
    CommandCase{"NoSolutionJson",   {"solve", "swapped.txt", "--format", "json"}, 1, "", "",
        nullptr, "", "solution", R"({"solved": false, "reason": "the search tried every way",
        "stopped": null, "output": null, "tiles": null})"},
    CommandCase{"Count",            {"solve", "--count", "star.txt"}, 0,
        "star.txt: 1 solution, 1 up to turning the board (it maps onto itself in 6 ways)\n", ""},
    CommandCase{"CountJson",        {"solve", "--count", "--format", "json", "star.txt"}, 0, "",
        "", nullptr, "", "count", R"({"file": {"text": "star.txt"}, "cells": 7, "solutions": 1,
        "exact": true, "up_to_turning": 1, "board_turns": 6, "stopped": null, "reason": null})"},
    CommandCase{"CountStoppedJson", {"solve", "--count", "--time-limit", "0", "--jobs", "1",
        "--format", "json", "star.txt"}, 3, "", "", nullptr, "", "count", R"({"solutions": 0,
        "exact": false, "up_to_turning": null, "stopped": "time_limit", "part": 1, "parts": 1,
        "unturned": []})"},
    CommandCase{"CountQuickReasonJson", {"solve", "--count", "--board", "hexagon:3", "--format",
        "json", "star.txt"}, 1, "", "", nullptr, "", "count", R"({"cells": 19, "solutions": 0,
        "exact": true, "reason": "the bag holds 7 tiles and the board has 19 cells"})"},
    CommandCase{"CountStandardInput", {"solve", "--count", "-"}, 0,
        "<stdin>: 1 solution, 1 up to turning the board", "", nullptr, kStar},
    CommandCase{"NoSolutionStandardInput", {"solve", "--board", "hexagon:3", "-"}, 1, "",
        "kortiva-pile: <stdin>: no solution: the bag holds 7 tiles", nullptr, kStar},
    CommandCase{"CountLimited",     {"solve", "--count", "--limit", "1", "star.txt"}, 0,
        "star.txt: at least 1 solution\n", ""},
    CommandCase{"BadCodes",         {"solve", "codes.txt"}, 2, "",
        "codes.txt:1:6: error: the upper-right edge code of tile 0,0 is \"x\", which draws "
        "nothing"},
    CommandCase{"TooFewTiles",      {"solve", "--board", "hexagon:3", "star.txt"}, 1, "",
        "kortiva-pile: star.txt: no solution: the bag holds 7 tiles and the board has 19 "
        "cells\n"},
    CommandCase{"NoSolution",       {"solve", "swapped.txt"}, 1, "",
        "kortiva-pile: swapped.txt: no solution: the search tried every way\n"},
    CommandCase{"CountNone",        {"solve", "--count", "swapped.txt"}, 1,
        "swapped.txt: 0 solutions\n", ""},
    CommandCase{"CountPartJson",    {"solve", "--count", "--part", "2/3", "--format", "json",
        "star.txt"}, 0, "", "", nullptr, "", "count", R"({"part": 2, "parts": 3, "solutions": 0,
        "exact": true, "up_to_turning": null, "board_turns": 6})"},
    CommandCase{"NoSuchPart",       {"solve", "--count", "--part", "4/3", "star.txt"}, 2, "",
        "--part: expected I/K: part I of K parts, such as 3/8"},
    // Two halves of a count beyond 64 bits add up in full, as a string where JSON numbers would
    // lose digits.
    CommandCase{"AddBeyond64Bits",  {"solve", "--count", "--add", "-"}, 0,
        "big.txt: 36893488147419103230 solutions\n", "", nullptr,
        std::string(kBigPart) + "1" + kBigPartEnd + kBigPart + "2" + kBigPartEnd},
    CommandCase{"AddBeyond64BitsJson", {"solve", "--count", "--add", "-", "--format", "json"}, 0,
        "", "", nullptr, std::string(kBigPart) + "1" + kBigPartEnd + kBigPart + "2" + kBigPartEnd,
        "count", R"({"solutions": "36893488147419103230", "exact": true, "part": null,
        "missing": [], "up_to_turning": "36893488147419103230"})"},
    CommandCase{"AddMissingPart",   {"solve", "--count", "--add", "-"}, 0,
        "big.txt: at least 18446744073709551615 solutions; part 2 of 2 is missing\n", "",
        nullptr, std::string(kBigPart) + "1" + kBigPartEnd},
    // The nodes that two stopped parts missed add up as they are, not as two spreads would.
    CommandCase{"AddStoppedParts",  {"solve", "--count", "--add", "-"}, 0,
        "big.txt: at least 13368 solutions, about 13368 (95% interval 13368 to 23368); parts 1 "
        "and 2 of 2 were stopped before its count was done\n", "", nullptr,
        std::string(kStoppedPart) + "1" + kBigPartEnd + kStoppedPart + "2" + kBigPartEnd},
    CommandCase{"AddAnotherCount",  {"solve", "--count", "--add", "-"}, 2, "",
        "<stdin>:2: a part of another count", nullptr,
        std::string(kBigPart) + "1" + kBigPartEnd + R"({"type":"count","schema":1,"file":null,)"
        R"("cells":7,"solutions":1,"exact":true,"board_turns":1,"part":2,"parts":2,)"
        R"("key":"other","unturned":[]})" "\n"},
    CommandCase{"AddNoJson",        {"solve", "--count", "--add", "-"}, 2, "",
        "<stdin>:1: not JSON: nothing was added", nullptr, "5 solutions\n"},
    CommandCase{"AddWithBag",       {"solve", "star.txt", "--count", "--add", "-"}, 2, "",
        "no BAG is given with --add"},
    CommandCase{"TimeLimit",        {"solve", "--count", "--time-limit", "0", "--jobs", "1",
        "star.txt"}, 3, "star.txt: at least 0 solutions, about 1 (95% interval 1 to 1); stopped "
        "by the time limit before the count was done\n", ""},
    CommandCase{"BoardFile",        {"solve", "--board", "star.txt", "star.txt"}, 0, "2,1,", ""},
    CommandCase{"NoBoardFile",      {"solve", "--board", "none.txt", "star.txt"}, 2, "",
        "none.txt"},
    CommandCase{"BoardAndBagFromStandardInput", {"solve", "--board", "-", "-"}, 2, "",
        "kortiva-pile: error: --board: the board and the bag cannot both come from standard "
        "input\n", nullptr, kStar},
    CommandCase{"BadHexagon",       {"solve", "--board", "hexagon:0", "star.txt"}, 2, "",
        "expected hexagon:N with a side N of at least 1"},
    CommandCase{"HugeHexagon",      {"solve", "--board", "hexagon:2000", "star.txt"}, 2, "",
        "a hexagon of side 2000 does not fit the grid"},
    CommandCase{"LimitWithoutCount", {"solve", "--limit", "5", "star.txt"}, 2, "",
        "--limit requires --count"},
    CommandCase{"OutputUnwritable", {"solve", "star.txt", "-o", "missing/solved.txt"}, 2, "",
        "kortiva-pile: error: cannot write missing/solved.txt: cannot make a temporary file "
        "beside it: No such file or directory\n"},
    // Before the search, which the time limit would otherwise stop first.
    CommandCase{"OutputUnwritableBeforeTheSearch", {"solve", "star.txt", "--time-limit", "0",
        "-o", "missing/solved.txt"}, 2, "", "kortiva-pile: error: cannot write missing/solved.txt"},
    CommandCase{"OutputUnwritableBeforeUnique", {"generate", "--board", "hexagon:4", "--unique",
        "--time-limit", "0", "-o", "missing/set.txt"}, 2, "",
        "kortiva-pile: error: cannot write missing/set.txt"},
    CommandCase{"OutputOntoTheBag", {"solve", "star.txt", "-o", "star.txt"}, 2, "",
        "kortiva-pile: error: the output star.txt is the bag itself: nothing was written\n"},
    CommandCase{"OutputOntoTheBoard", {"solve", "--board", "star.txt", "-", "-o", "./star.txt"},
        2, "", "kortiva-pile: error: the output ./star.txt is the board itself: nothing was "
        "written\n", nullptr, kStar},
    CommandCase{"NotUnique",        {"solve", "--unique", "--board", "hexagon:2", "twoways.txt",
        "-o", "first.txt", "--second", "second.txt"}, 1, "",
        "kortiva-pile: twoways.txt: not unique: a second solution differs in 4 cells\n",
        "second.txt"},
    CommandCase{"UniqueWithAClue",  {"solve", "--unique", "--board", "hexagon:2", "--fixed",
        "clue.txt", "twoways.txt", "-o", "first.txt", "--jobs", "2"}, 0, "",
        "kortiva-pile: twoways.txt: one solution\n", "first.txt"},
    CommandCase{"JobsNeedACountOrUnique", {"solve", "--jobs", "2", "star.txt"}, 2, "",
        "--jobs requires --count or --unique"},
    CommandCase{"UniqueJson",       {"solve", "--unique", "--board", "hexagon:2", "--fixed",
        "clue.txt", "--format", "json", "twoways.txt"}, 0, "", "", nullptr, "", "uniqueness",
        R"({"unique": true, "board_turns": 1, "second": null, "differing": null})"},
    CommandCase{"CountWithAClue",   {"solve", "--count", "--board", "hexagon:2", "--fixed",
        "clue.txt", "twoways.txt"}, 0, "twoways.txt: 1 solution\n", ""},
    CommandCase{"ClueThatLeavesNoSolution", {"solve", "--board", "hexagon:2", "--fixed",
        "wrongclue.txt", "twoways.txt"}, 1, "",
        "kortiva-pile: twoways.txt: no solution: the search tried every way\n"},
    CommandCase{"CluesThatDoNotFit", {"solve", "--board", "hexagon:2", "--fixed", "misfit.txt",
        "twoways.txt"}, 2, "", "misfit.txt:2:1: error: the upper-left edge of tile 18,11 is "
        "female, and so is the lower-right edge of tile 17,10 (line 1)\n"},
    CommandCase{"FixedAndBagFromStandardInput", {"solve", "--fixed", "-", "-"}, 2, "",
        "kortiva-pile: error: --fixed: the fixed tiles cannot come from standard input as the "
        "bag or the board does\n", nullptr, kStar},
    CommandCase{"SecondNeedsUnique", {"solve", "--second", "s.txt", "star.txt"}, 2, "",
        "--second requires --unique"},
    CommandCase{"SecondBesideTheFirst", {"solve", "--unique", "--board", "hexagon:2", "--second",
        "-", "twoways.txt"}, 2, "", "kortiva-pile: error: --second: standard output carries the "
        "first output already\n"},
    CommandCase{"FixedTilesBesideTheJson", {"generate", "--board", "hexagon:3", "--unique",
        "--format", "json", "-o", "set.txt", "--fixed-output", "-"}, 2, "",
        "kortiva-pile: error: --fixed-output: standard output carries the JSON object already\n"},
    CommandCase{"GeneratePuzzle",   {"generate", "--board", "hexagon:3", "--unique", "--seed", "3",
        "--fixed-output", "clues.txt", "-o", "set.txt"}, 0, "",
        "kortiva-pile: generate: one solution up to turning the board", "clues.txt"},
    // A puzzle stopped before every fixed tile was tried is written as it stands.
    CommandCase{"GeneratePuzzleStopped", {"generate", "--board", "hexagon:8", "--unique", "--seed",
        "1", "--time-limit", "0.2", "--fixed-output", "clues.txt", "-o", "set.txt"}, 3, "",
        "kortiva-pile: generate: stopped by the time limit with ",
        "clues.txt"},
    CommandCase{"GeneratePuzzleStoppedJson", {"generate", "--board", "hexagon:8", "--unique",
        "--seed", "1", "--time-limit", "0.2", "--fixed-output", "clues.txt", "-o", "set.txt",
        "--format", "json"}, 3, "", "", "set.txt", "", "generated", R"({"stopped": "time_limit",
        "reason": null, "generated": true, "fixed_output": {"text": "clues.txt"}})"},
    CommandCase{"FixedOutputNeedsUnique", {"generate", "--board", "hexagon:3",
        "--fixed-output", "clues.txt"}, 2, "", "--fixed-output requires --unique"},
    CommandCase{"Generate",         {"generate", "--board", "hexagon:2", "--seed", "1"}, 0,
        "16,11,", ""},
    CommandCase{"GenerateJson",     {"generate", "--board", "hexagon:2", "--seed", "1",
        "--format", "json"}, 0, "", "", nullptr, "", "generated", R"({"file": null, "cells": 7,
        "stopped": null, "reason": null, "generated": true, "seed": 1, "shuffled": false,
        "unique": false, "sets": null, "changes": null, "output": null})"},
    CommandCase{"GenerateUniqueJson", {"generate", "--board", "star.txt", "--unique", "--seed",
        "1", "--format", "json"}, 0, "", "", nullptr, "", "generated", R"({"file":
        {"text": "star.txt"}, "cells": 7, "generated": true, "unique": true})"},
    CommandCase{"GenerateUnwritable", {"generate", "--board", "hexagon:2", "-o",
        "missing/set.txt"}, 2, "", "kortiva-pile: error: cannot write missing/set.txt: cannot "
        "make a temporary file beside it: No such file or directory\n"},
    CommandCase{"GenerateHelp",     {"generate", "--help"}, 0, "2 for bad options or an output that\n"
        "cannot be written, 3 when", ""},
    CommandCase{"HelpNamesEveryCommand", {"--help"}, 0, "solves bags of tiles and counts their\n"
        "solutions, and makes sets", ""},
    CommandCase{"HelpNamesEveryStatus", {"--help"}, 0, "3 when a time limit or Ctrl-C stopped a "
        "search first.", ""},
    CommandCase{"GenerateUnique",   {"generate", "--board", "hexagon:2", "--unique", "--seed",
        "1", "-o", "unique.txt"}, 0, "",
        "kortiva-pile: generate: one solution up to turning the board, after ", "unique.txt"},
    CommandCase{"GenerateOntoTheBoard", {"generate", "--board", "star.txt", "-o", "star.txt"},
        2, "", "kortiva-pile: error: the output star.txt is the board itself: nothing was "
        "written\n"},
    CommandCase{"GenerateNoBoard",  {"generate"}, 2, "", "--board is required"},
    CommandCase{"GenerateBadShare", {"generate", "--board", "hexagon:2", "--plain", "3/2"}, 2, "",
        "--plain: expected a share from 0 to 1, such as 0.25 or 1/3"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The JSON names an output as it names a pile: in bytes where the name is not UTF-8. The shell
// makes the name, since QProcess would turn the byte into a replacement character.
TEST_F(PileFolderTest, JsonNamesAnOutputThatIsNotUtf8InBytes) {
    WritePile(kStar, "star.txt");
    // The hex escape ends at the dot, which is not a hex digit. In UTF-8 the byte E9 opens a
    // sequence of three bytes; here no such sequence follows, so the name is not valid UTF-8.
    const std::string name = "out\xE9.txt";
    const std::string path = mFolder.path().toStdString() + '/' + name;
    // The expected form of the name is Base64 of its raw bytes. Base64 is plain ASCII, so
    // fromLatin1 loses nothing.
    const QString bytes = QString::fromLatin1(QByteArray::fromStdString(name).toBase64());
    for (const std::string command : {"solve star.txt", "generate --board hexagon:2 --seed 1"}) {
        // The shell gets the program's path as $0 and replaces itself with that program through
        // exec, so the status and streams are the program's own. The script stays ASCII: printf
        // turns octal 351, which is 3 * 64 + 5 * 8 + 1 = 233 or hex E9, into the byte.
        const std::string script =
            "exec \"$0\" " + command + " --format json -o \"$(printf 'out\\351.txt')\"";
        const PileRun run =
            RunPile("/bin/sh", mFolder.path(), {"-c", script.c_str(), KORTIVA_PILE});
        // Removed at once: QTemporaryDir cannot remove a name that is not UTF-8.
        std::error_code error;
        // Returns false when there is no such file, so the removal doubles as the check that the
        // command wrote its output. Removing it in each round also means that the second command
        // cannot pass on the first one's file. With an error_code given, a failure is not thrown.
        const bool written = std::filesystem::remove(path, error);
        EXPECT_EQ(run.status, 0) << command << '\n' << run.err;
        EXPECT_TRUE(written) << command;
        const QJsonObject result =
            QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
        // The whole object is compared, so a "text" field beside "bytes" would fail the test.
        EXPECT_EQ(result["output"].toObject(), (QJsonObject{{"bytes", bytes}})) << run.out;
    }
}

// From an idea to a cut puzzle: a shuffled set from a seed (the same file each time), solved,
// and the solution checked.
TEST_F(PileFolderTest, GeneratedSetsSolveAndCheck) {
    const std::vector<const char*> generate = {"generate", "--board",   "hexagon:4", "--seed",
                                               "11",       "--shuffle", "-o",        "bag.txt"};
    ASSERT_EQ(RunPile(KORTIVA_PILE, mFolder.path(), generate).status, 0);
    QFile bag(mFolder.filePath("bag.txt"));
    ASSERT_TRUE(bag.open(QIODevice::ReadOnly));
    const QByteArray first = bag.readAll();
    // A hexagon of side N has 1 + 3 * N * (N - 1) cells, which is 1 + 36 = 37 for side 4, and the
    // set has one line per tile.
    EXPECT_EQ(LinesOf(first.toStdString()).size(), 37u);
    // This run writes to standard output and the first one wrote to a file, so the comparison
    // shows two things: the seed settles the set, and both ways of writing give the same bytes.
    const PileRun again =
        RunPile(KORTIVA_PILE, mFolder.path(),
                {"generate", "--board", "hexagon:4", "--seed", "11", "--shuffle"});
    EXPECT_EQ(again.out, first.toStdString());
    // Without another seed to compare with, a program that ignored --seed would pass the check
    // above.
    const PileRun other =
        RunPile(KORTIVA_PILE, mFolder.path(),
                {"generate", "--board", "hexagon:4", "--seed", "12", "--shuffle"});
    EXPECT_NE(other.out, first.toStdString());

    const PileRun solve = RunPile(KORTIVA_PILE, mFolder.path(),
                                  {"solve", "bag.txt", "--board", "hexagon:4", "-o", "solved.txt"});
    ASSERT_EQ(solve.status, 0) << solve.err;
    const PileRun check = RunPile(KORTIVA_PILE, mFolder.path(), {"check", "solved.txt"});
    EXPECT_EQ(check.status, 0);
    // The 37 tiles have 6 * 37 = 222 sides, 42 of them on the rim of the hexagon; the other 180
    // meet in pairs and make 90 shared edges. Checking the solution with `check` keeps the test
    // from relying on what `solve` says of its own result.
    EXPECT_NE(check.out.find("solved.txt: 37 tiles, 90 shared edges fit, 0 do not"),
              std::string::npos)
        << check.out;
}

// Ctrl-C stops a long search, which says so and exits with its own status.
TEST_F(PileFolderTest, InterruptedSearchSaysSo) {
    // Side 7 makes 1 + 3 * 7 * 6 = 127 tiles. The set is generated with a fixed seed, so the
    // search is the same in each run of the test.
    ASSERT_EQ(RunPile(KORTIVA_PILE, mFolder.path(),
                      {"generate", "--board", "hexagon:7", "--seed", "1", "-o", "big.txt"})
                  .status,
              0);
    // RunPile does not serve here, because it returns after the program has ended and hands out no
    // process to signal.
    QProcess process;
    process.setWorkingDirectory(mFolder.path());
    process.start(KORTIVA_PILE, {"solve", "--count", "big.txt"});
    // processId is 0 when no process was started, and kill with process ID 0 signals the caller's
    // whole process group, so the test has to stop here if the start failed.
    ASSERT_TRUE(process.waitForStarted());
    // Well after the search has started; a count of side 7 goes on far longer.
    QThread::msleep(1000);
    // Sent to this one process, where Ctrl-C in a terminal reaches the whole foreground group. The
    // program has to have its handling of SIGINT in place by now: the default action would end it
    // before it could report its count.
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    // Bounds how long the search may take to notice the signal. If it does not stop in ten
    // seconds, the test ends here and the destructor of QProcess kills the program.
    ASSERT_TRUE(process.waitForFinished(10000));
    // A time limit gives status 3 as well, so the text checked below is what tells an interruption
    // from it.
    EXPECT_EQ(process.exitCode(), 3);
    const std::string out = process.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("; interrupted before the count was done"), std::string::npos) << out;
}

} // namespace
} // namespace kortiva::testing
