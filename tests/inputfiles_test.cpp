/*
 * Tests input files that are opened, read and closed by number, together with the error text for
 * each refused call. MessageOf turns a thrown InputError into its text, so that a refusal can be
 * compared like any value, and ReadFileRecords collects a whole file as records. The files are
 * written to a temporary folder that belongs to the test. The open numbers are shared by the whole
 * process, not held by the fixture, so they have to be closed after each test.
 */
#include "pilerecords.h"
#include "testfiles.h"

#include "reader/fieldreader.h"
#include "reader/inputfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kortiva::reader {
namespace {

// Catches InputError alone; any other exception passes through and fails the test by itself. A
// call that does not throw gives "no InputError", a text that no test expects.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const InputError& error) {
        return error.what();
    }
    return "no InputError";
}

// Both lambdas look the number up again for each call and hold no reader, so every field also
// tests the lookup.
std::vector<testing::Record> ReadFileRecords(int fileNumber) {
    return testing::ReadRecords([=] { return InputFile(fileNumber).AtEnd(); },
                                [=](auto& field) { InputFile(fileNumber).Read(field); });
}

class InputFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mFolder.isValid()); }
    // Runs after a failed assertion too. A number left open would otherwise make the next test
    // fail with "already open".
    void TearDown() override { CloseAllFiles(); }

    // Returns the path in the encoding of the file system, the form in which the tests pass it to
    // OpenForInput.
    std::string Write(const QString& name, const std::string& bytes) {
        const QString path = mFolder.filePath(name);
        testing::WriteFile(path, bytes);
        return QFile::encodeName(path).toStdString();
    }

    QTemporaryDir mFolder;
};

TEST_F(InputFilesTest, ReadsRecordsAsTheImportRunDoes) {
    // One file with a byte order mark, CRLF line ends, a negative number, a quoted field and a
    // blank last line that must not count as a record. Inside the quotes the comma is text and a
    // doubled quote stands for one, so the field reads as a, "b".
    const std::string path = Write("pile.txt", "\xEF\xBB\xBF"
                                               "2,1,MF-MF-\r\n-3,40,\"a, \"\"b\"\"\"\r\n\r\n");
    OpenForInput(path, 1);
    const std::vector<testing::Record> records = ReadFileRecords(1);
    CloseFile(1);

    EXPECT_EQ(records, (std::vector<testing::Record>{{2, 1, "MF-MF-"}, {-3, 40, "a, \"b\""}}));
    EXPECT_EQ(MessageOf([] { InputFile(1).AtEnd(); }), "file number 1 is not open");
}

// Should an open block on a named pipe, opens the pipe's writing end after a while to release it,
// so that the fault fails the test instead of hanging it.
class BlockedOpenRelease {
public:
    explicit BlockedOpenRelease(QByteArray path)
        : mPath(std::move(path)), mWatch([this] {
              std::unique_lock lock(mMutex);
              // The predicate also covers a Finish() that came before the wait began, as well as a
              // wakeup without cause. When ten seconds pass without mDone, the open counts as
              // blocked.
              if (mFinished.wait_for(lock, std::chrono::seconds(10), [this] { return mDone; }))
                  return;
              mReleased = true;
              // A writer that opens the pipe lets a blocked reader go on. With O_NONBLOCK this
              // call fails at once when no reader is there, so the watch cannot get stuck itself.
              const int writer = ::open(mPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (writer >= 0)
                  ::close(writer);
          }) {}

    // Covers a test that is left early: destroying a std::thread that is still joinable would end
    // the program.
    ~BlockedOpenRelease() { Finish(); }

    // True when the open had to be released.
    bool Finish() {
        {
            // The lock has to be gone before the join, because the watch needs the mutex to wake
            // up; joining while holding it would deadlock.
            std::lock_guard lock(mMutex);
            mDone = true;
        }
        mFinished.notify_one();
        // False on a second call, so the destructor can call Finish() again after the test has
        // done so.
        if (mWatch.joinable())
            mWatch.join();
        // Needs no lock, as the join has ended the only thread that writes the flag.
        return mReleased;
    }

private:
    QByteArray mPath;
    std::mutex mMutex;
    std::condition_variable mFinished;
    bool mDone = false;
    bool mReleased = false;
    // Has to stay the last member. The thread starts during construction and uses the path, the
    // mutex, the condition and the flags, which must be initialised before it.
    std::thread mWatch;
};

struct RefusedCase {
    const char* name;
    // A function instead of a path, because the temporary folder exists only once the test runs.
    std::function<QString(const QTemporaryDir&)> makePath;
    const char* message; // %1 stands for the path
};

// GoogleTest finds this by argument-dependent lookup and shows the name of a failing row instead
// of its bytes.
void PrintTo(const RefusedCase& row, std::ostream* out) {
    *out << row.name;
}

QString NamedPipe(const QTemporaryDir& folder) {
    const QString path = folder.filePath("pipe");
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the path.
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

// clang-format off
const RefusedCase kRefusedCases[] = {
    {"Folder",          [](const QTemporaryDir& folder) { return folder.path(); },              "%1 is not a regular file"},
    {"NamedPipe",       NamedPipe,                                                              "%1 is not a regular file"},
    {"CharacterDevice", [](const QTemporaryDir&) { return QStringLiteral("/dev/null"); },      "%1 is not a regular file"},
    {"Missing",         [](const QTemporaryDir& folder) { return folder.filePath("missing"); }, "cannot open %1: No such file or directory"},
    {"EmptyPath",       [](const QTemporaryDir&) { return QString(); },                         "cannot open %1: No such file or directory"},
};
// clang-format on

class RefusedPathTest : public InputFilesTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPathTest, FailsAtOnceAndLeavesTheNumberFree) {
    const QString path = GetParam().makePath(mFolder);
    // The watch has to be running before the open, which might not return.
    BlockedOpenRelease release(QFile::encodeName(path));
    const std::string message =
        MessageOf([&] { OpenForInput(QFile::encodeName(path).toStdString(), 1); });
    EXPECT_FALSE(release.Finish()) << "the open blocked";
    EXPECT_EQ(message, QString(GetParam().message).arg(path).toStdString());

    // Had the refused open taken number 1, this one would fail as already open.
    OpenForInput(Write("good.txt", "9"), 1);
    std::int16_t value = 0;
    InputFile(1).Read(value);
    EXPECT_EQ(value, 9);
}

// The row name becomes part of the test name, so names have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Paths, RefusedPathTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputFilesTest, UnreadableFileFails) {
    const std::string path = Write("locked.txt", "1,2,x");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // Mode 0 does not stop a privileged user such as root, for whom the open would succeed.
    if (::access(path.c_str(), R_OK) == 0)
        GTEST_SKIP() << "this user reads any file";
    EXPECT_EQ(MessageOf([&] { OpenForInput(path, 1); }),
              "cannot open " + path + ": Permission denied");
}

TEST_F(InputFilesTest, NumbersRunFromOneTo255) {
    const std::string path = Write("pile.txt", "1");
    // 0 and 256 are the nearest numbers outside the range on either side.
    for (const int number : {0, -1, 256})
        EXPECT_EQ(MessageOf([&] { OpenForInput(path, number); }),
                  "file number " + std::to_string(number) + " is out of range");
    OpenForInput(path, 1);
    OpenForInput(path, 255);
    EXPECT_FALSE(InputFile(1).AtEnd());
    EXPECT_FALSE(InputFile(255).AtEnd());
}

TEST_F(InputFilesTest, OpeningAnOpenNumberFailsAndKeepsTheFirstFile) {
    OpenForInput(Write("first.txt", "1"), 1);
    // The second file exists and can be read, so the number is the only cause for the refusal.
    EXPECT_EQ(MessageOf([&] { OpenForInput(Write("second.txt", "2"), 1); }),
              "file number 1 is already open");
    std::int16_t value = 0;
    // A 2 here would mean that the refused open had replaced the first file.
    InputFile(1).Read(value);
    EXPECT_EQ(value, 1);
}

TEST_F(InputFilesTest, NumbersNotOpenFail) {
    OpenForInput(Write("pile.txt", "5"), 1);
    std::int16_t value = 0;
    std::string text;
    EXPECT_EQ(MessageOf([] { InputFile(2).AtEnd(); }), "file number 2 is not open");
    EXPECT_EQ(MessageOf([&] { InputFile(2).Read(value); }), "file number 2 is not open");
    EXPECT_EQ(MessageOf([&] { InputFile(2).Read(text); }), "file number 2 is not open");
    // The lookup calls number 0 not open, whereas OpenForInput calls it out of range.
    EXPECT_EQ(MessageOf([] { InputFile(0).AtEnd(); }), "file number 0 is not open");

    // Closing a number that is not open does nothing, even outside the range: no error, and file 1
    // stays readable.
    CloseFile(2);
    CloseFile(0);
    CloseFile(1000);
    InputFile(1).Read(value);
    EXPECT_EQ(value, 5);
}

TEST_F(InputFilesTest, CloseAllFilesFreesEveryNumber) {
    const std::string path = Write("pile.txt", "3,x");
    OpenForInput(path, 1);
    OpenForInput(path, 255);
    std::int16_t value = 0;
    // Leaves file 1 part way through, so the 3 read after reopening proves a start from the
    // beginning.
    InputFile(1).Read(value);

    CloseAllFiles();
    EXPECT_EQ(MessageOf([] { InputFile(1).AtEnd(); }), "file number 1 is not open");
    EXPECT_EQ(MessageOf([] { InputFile(255).AtEnd(); }), "file number 255 is not open");

    OpenForInput(path, 1);
    OpenForInput(path, 255);
    value = 0;
    InputFile(1).Read(value);
    EXPECT_EQ(value, 3);
}

TEST_F(InputFilesTest, OpenFilesReadIndependently) {
    OpenForInput(Write("a.txt", "1,2"), 1);
    OpenForInput(Write("b.txt", "10,20"), 2);
    std::int16_t values[4] = {};
    // The reads go 1, 2, 2, 1; a position shared by the two files would not give 1, 10, 20, 2.
    InputFile(1).Read(values[0]);
    InputFile(2).Read(values[1]);
    InputFile(2).Read(values[2]);
    InputFile(1).Read(values[3]);
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{1, 10, 20, 2}));
    EXPECT_TRUE(InputFile(1).AtEnd());
    EXPECT_TRUE(InputFile(2).AtEnd());
}

enum class Change { Shrinks, ShrinksToWhatWasRead, Grows };

class ChangedFileTest : public InputFilesTest, public ::testing::WithParamInterface<Change> {};

// The file changes after the first record was read, while most of it is still unread.
TEST_P(ChangedFileTest, FailsWhereItMeetsTheEnd) {
    std::string bytes;
    // The lines are 11 to 13 bytes long and come to 257,800 bytes, so most of the file lies beyond
    // the first 64 KiB.
    for (int index = 0; index < 20000; ++index)
        bytes += std::to_string(index % 1000) + ",2,MF-MF-\n";
    const std::string path = Write("pile.txt", bytes);
    OpenForInput(path, 1);
    std::int16_t number = 0;
    std::string codes;
    InputFile(1).Read(number);
    InputFile(1).Read(number);
    InputFile(1).Read(codes);

    switch (GetParam()) {
    case Change::Shrinks:
        // Half the size, 128,900 bytes, is exactly 10,000 lines. The 3 extra bytes move the cut
        // inside the next record, after its "0,2".
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(bytes.size() / 2) + 3), 0);
        break;
    case Change::ShrinksToWhatWasRead:
        // The reader has taken its first buffer of 64 KiB.
        ASSERT_EQ(::truncate(path.c_str(), 64 * 1024), 0);
        break;
    case Change::Grows: {
        // The file object ends with this block, which closes it and writes the appended line out
        // before reading goes on.
        QFile file(QFile::decodeName(path.c_str()));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("7,7,MMMMMM\n");
        break;
    }
    }
    // A reader that took the changed end for a normal one would leave the loop quietly, and the
    // message would be "no InputError".
    const std::string message = MessageOf([] {
        std::int16_t column = 0;
        std::int16_t row = 0;
        std::string codes;
        while (!InputFile(1).AtEnd()) {
            InputFile(1).Read(column);
            InputFile(1).Read(row);
            InputFile(1).Read(codes);
        }
    });
    EXPECT_EQ(message, "the file changed while it was read");
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedFileTest,
                         ::testing::Values(Change::Shrinks, Change::ShrinksToWhatWasRead,
                                           Change::Grows),
                         [](const auto& info) {
                             switch (info.param) {
                             case Change::Shrinks:
                                 return "Shrinks";
                             case Change::ShrinksToWhatWasRead:
                                 return "ShrinksToWhatWasRead";
                             case Change::Grows:
                                 return "Grows";
                             }
                             return "";
                         });

TEST_F(InputFilesTest, LargeFileReadsWhole) {
    constexpr int kRecords = 200000;
    std::string bytes;
    for (int index = 0; index < kRecords; ++index)
        bytes +=
            std::to_string(index % 32768) + "," + std::to_string(-(index % 1000)) + ",MF-MF-\r\n";
    // A last record whose edge codes run to some megabytes, with characters of two, three and
    // four bytes.
    bytes += "1,2,";
    std::string longField;
    // One repeat is 2 + 3 + 4 + 1 = 10 bytes, so the field has 4,000,000 bytes and spans many
    // buffers. The literal is split before the "a", which would otherwise be read as part of the
    // hexadecimal escape.
    for (int repeat = 0; repeat < 400000; ++repeat)
        longField += "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                     "a";
    bytes += longField + "\n";
    OpenForInput(Write("large.txt", bytes), 1);

    const std::vector<testing::Record> records = ReadFileRecords(1);
    // Has to be an ASSERT, since the loop below indexes records by this count.
    ASSERT_EQ(records.size(), kRecords + 1u);
    for (int index = 0; index < kRecords; ++index) {
        const testing::Record expected{static_cast<std::int16_t>(index % 32768),
                                       static_cast<std::int16_t>(-(index % 1000)), "MF-MF-"};
        // Stops at the first wrong record instead of reporting up to 200,000 of them.
        ASSERT_TRUE(records[index] == expected) << "record " << index;
    }
    // Compares inside EXPECT_TRUE, so that a failure prints two lengths and not megabytes of text.
    EXPECT_TRUE(records.back() == (testing::Record{1, 2, longField}))
        << "read " << records.back().codes.size() << " of " << longField.size();
}

} // namespace
} // namespace kortiva::reader
