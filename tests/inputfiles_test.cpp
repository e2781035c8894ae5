#include "pilerecords.h"
#include "testfiles.h"

#include "platform/sequentialinput.h"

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

namespace kortiva::platform {
namespace {

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const InputError& error) {
        return error.what();
    }
    return "no InputError";
}

std::vector<testing::Record> ReadFileRecords(int fileNumber) {
    return testing::ReadRecords([=] { return AtEndOfFile(fileNumber); },
                                [=](auto& field) { InputField(fileNumber, field); });
}

class InputFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mFolder.isValid()); }
    void TearDown() override { CloseAllFiles(); }

    QString Write(const QString& name, const std::string& bytes) {
        const QString path = mFolder.filePath(name);
        testing::WriteFile(path, bytes);
        return path;
    }

    QTemporaryDir mFolder;
};

TEST_F(InputFilesTest, ReadsRecordsAsTheImportRunDoes) {
    const QString path = Write("pile.txt", "\xEF\xBB\xBF"
                                           "2,1,MF-MF-\r\n-3,40,\"a, \"\"b\"\"\"\r\n\r\n");
    OpenForInput(path, 1);
    const std::vector<testing::Record> records = ReadFileRecords(1);
    CloseFile(1);

    EXPECT_EQ(records, (std::vector<testing::Record>{{2, 1, "MF-MF-"}, {-3, 40, "a, \"b\""}}));
    EXPECT_EQ(MessageOf([] { AtEndOfFile(1); }), "file number 1 is not open");
}

// Should an open block on a named pipe, opens the pipe's writing end after a while to release it,
// so that the fault fails the test instead of hanging it.
class BlockedOpenRelease {
public:
    explicit BlockedOpenRelease(QByteArray path)
        : mPath(std::move(path)), mWatch([this] {
              std::unique_lock lock(mMutex);
              if (mFinished.wait_for(lock, std::chrono::seconds(10), [this] { return mDone; }))
                  return;
              mReleased = true;
              const int writer = ::open(mPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (writer >= 0)
                  ::close(writer);
          }) {}

    ~BlockedOpenRelease() { Finish(); }

    // True when the open had to be released.
    bool Finish() {
        {
            std::lock_guard lock(mMutex);
            mDone = true;
        }
        mFinished.notify_one();
        if (mWatch.joinable())
            mWatch.join();
        return mReleased;
    }

private:
    QByteArray mPath;
    std::mutex mMutex;
    std::condition_variable mFinished;
    bool mDone = false;
    bool mReleased = false;
    std::thread mWatch;
};

struct RefusedCase {
    const char* name;
    std::function<QString(const QTemporaryDir&)> makePath;
    const char* message; // %1 stands for the path
};

void PrintTo(const RefusedCase& row, std::ostream* out) {
    *out << row.name;
}

QString NamedPipe(const QTemporaryDir& folder) {
    const QString path = folder.filePath("pipe");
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
    BlockedOpenRelease release(QFile::encodeName(path));
    const std::string message = MessageOf([&] { OpenForInput(path, 1); });
    EXPECT_FALSE(release.Finish()) << "the open blocked";
    EXPECT_EQ(message, QString(GetParam().message).arg(path).toStdString());

    OpenForInput(Write("good.txt", "9"), 1);
    std::int16_t value = 0;
    InputField(1, value);
    EXPECT_EQ(value, 9);
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusedPathTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputFilesTest, UnreadableFileFails) {
    const QString path = Write("locked.txt", "1,2,x");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    if (::access(QFile::encodeName(path).constData(), R_OK) == 0)
        GTEST_SKIP() << "this user reads any file";
    EXPECT_EQ(MessageOf([&] { OpenForInput(path, 1); }),
              "cannot open " + path.toStdString() + ": Permission denied");
}

TEST_F(InputFilesTest, NumbersRunFromOneTo255) {
    const QString path = Write("pile.txt", "1");
    for (const int number : {0, -1, 256})
        EXPECT_EQ(MessageOf([&] { OpenForInput(path, number); }),
                  "file number " + std::to_string(number) + " is out of range");
    OpenForInput(path, 1);
    OpenForInput(path, 255);
    EXPECT_FALSE(AtEndOfFile(1));
    EXPECT_FALSE(AtEndOfFile(255));
}

TEST_F(InputFilesTest, OpeningAnOpenNumberFailsAndKeepsTheFirstFile) {
    OpenForInput(Write("first.txt", "1"), 1);
    EXPECT_EQ(MessageOf([&] { OpenForInput(Write("second.txt", "2"), 1); }),
              "file number 1 is already open");
    std::int16_t value = 0;
    InputField(1, value);
    EXPECT_EQ(value, 1);
}

TEST_F(InputFilesTest, NumbersNotOpenFail) {
    OpenForInput(Write("pile.txt", "5"), 1);
    std::int16_t value = 0;
    std::string text;
    EXPECT_EQ(MessageOf([] { AtEndOfFile(2); }), "file number 2 is not open");
    EXPECT_EQ(MessageOf([&] { InputField(2, value); }), "file number 2 is not open");
    EXPECT_EQ(MessageOf([&] { InputField(2, text); }), "file number 2 is not open");
    EXPECT_EQ(MessageOf([] { AtEndOfFile(0); }), "file number 0 is not open");

    CloseFile(2);
    CloseFile(0);
    CloseFile(1000);
    InputField(1, value);
    EXPECT_EQ(value, 5);
}

TEST_F(InputFilesTest, CloseAllFilesFreesEveryNumber) {
    const QString path = Write("pile.txt", "3,x");
    OpenForInput(path, 1);
    OpenForInput(path, 255);
    std::int16_t value = 0;
    InputField(1, value);

    CloseAllFiles();
    EXPECT_EQ(MessageOf([] { AtEndOfFile(1); }), "file number 1 is not open");
    EXPECT_EQ(MessageOf([] { AtEndOfFile(255); }), "file number 255 is not open");

    OpenForInput(path, 1);
    OpenForInput(path, 255);
    value = 0;
    InputField(1, value);
    EXPECT_EQ(value, 3);
}

TEST_F(InputFilesTest, OpenFilesReadIndependently) {
    OpenForInput(Write("a.txt", "1,2"), 1);
    OpenForInput(Write("b.txt", "10,20"), 2);
    std::int16_t values[4] = {};
    InputField(1, values[0]);
    InputField(2, values[1]);
    InputField(2, values[2]);
    InputField(1, values[3]);
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{1, 10, 20, 2}));
    EXPECT_TRUE(AtEndOfFile(1));
    EXPECT_TRUE(AtEndOfFile(2));
}

enum class Change { Shrinks, ShrinksToWhatWasRead, Grows };

class ChangedFileTest : public InputFilesTest, public ::testing::WithParamInterface<Change> {};

// The file changes after the first record was read, while most of it is still unread.
TEST_P(ChangedFileTest, FailsWhereItMeetsTheEnd) {
    std::string bytes;
    for (int index = 0; index < 20000; ++index)
        bytes += std::to_string(index % 1000) + ",2,MF-MF-\n";
    const QString path = Write("pile.txt", bytes);
    OpenForInput(path, 1);
    std::int16_t number = 0;
    std::string codes;
    InputField(1, number);
    InputField(1, number);
    InputField(1, codes);

    const std::string name = QFile::encodeName(path).toStdString();
    switch (GetParam()) {
    case Change::Shrinks:
        ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(bytes.size() / 2) + 3), 0);
        break;
    case Change::ShrinksToWhatWasRead:
        // The reader has taken its first buffer of 64 KiB.
        ASSERT_EQ(::truncate(name.c_str(), 64 * 1024), 0);
        break;
    case Change::Grows: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("7,7,MMMMMM\n");
        break;
    }
    }
    const std::string message = MessageOf([] {
        std::int16_t column = 0;
        std::int16_t row = 0;
        std::string codes;
        while (!AtEndOfFile(1)) {
            InputField(1, column);
            InputField(1, row);
            InputField(1, codes);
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
    for (int repeat = 0; repeat < 400000; ++repeat)
        longField += "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                     "a";
    bytes += longField + "\n";
    OpenForInput(Write("large.txt", bytes), 1);

    const std::vector<testing::Record> records = ReadFileRecords(1);
    ASSERT_EQ(records.size(), kRecords + 1u);
    for (int index = 0; index < kRecords; ++index) {
        const testing::Record expected{static_cast<std::int16_t>(index % 32768),
                                       static_cast<std::int16_t>(-(index % 1000)), "MF-MF-"};
        ASSERT_TRUE(records[index] == expected) << "record " << index;
    }
    EXPECT_TRUE(records.back() == (testing::Record{1, 2, longField}))
        << "read " << records.back().codes.size() << " of " << longField.size();
}

TEST_F(InputFilesTest, LineStartFromFindsTheNextLineAfterALineFeed) {
    const std::string text = "1,2,MF\r\n3,4,--\r5,6,FF\n7,8,mm";
    const QString path = Write("pile.txt", text);
    const std::int64_t second = static_cast<std::int64_t>(text.find('3'));
    const std::int64_t last = static_cast<std::int64_t>(text.find('7'));
    const std::int64_t size = static_cast<std::int64_t>(text.size());
    struct Case {
        std::int64_t offset;
        std::optional<std::int64_t> lineStart;
    };
    // A lone CR ends a line but is not looked for: the line after it is passed over.
    const Case cases[] = {{1, second},        {second - 1, second}, {second, second},
                          {second + 1, last}, {last, last},         {last + 1, std::nullopt},
                          {0, std::nullopt},  {size, std::nullopt}};
    for (const Case& row : cases)
        EXPECT_EQ(LineStartFrom(path.toStdString(), row.offset), row.lineStart)
            << "from " << row.offset;
    EXPECT_EQ(LineStartFrom(Write("ends.txt", "1,2,MF\n").toStdString(), 3), std::nullopt);
}

// Each record a reader delivers from where it stands, with where it begins.
std::vector<std::pair<Position, testing::Record>> RestOf(FieldReader& reader) {
    std::vector<std::pair<Position, testing::Record>> records;
    while (!reader.AtEnd()) {
        const Position start = reader.Here();
        testing::Record record;
        reader.Read(record.col);
        reader.Read(record.row);
        reader.Read(record.codes);
        records.emplace_back(start, std::move(record));
    }
    return records;
}

TEST_F(InputFilesTest, AFileTakenUpAtALineStartReadsOnAsTheWholeFile) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> metAt; // the lines where a record begins at a line start
    };
    // Line ends are counted 64 KiB at a time: one CR LF across that boundary.
    const std::string longCodes(65531, 'M');
    const Case cases[] = {
        // A byte order mark, line ends of each kind, a blank line, a quoted field over a line
        // end and a last line without one. The whole file's reader passes by the line start
        // inside the quotes and the blank line.
        {"LineEnds",
         "\xEF\xBB\xBF"
         "1,2,MF\r\n3,4,\"a\r\nb\"\r5,6,--\n\n7,8,\xC3\xA9"
         "FFFFF\n9,10,x",
         {"3,4", "7,8", "9,10"}},
        {"CrLfAcrossCounts", "1,2," + longCodes + "\r\n3,4,--\n5,6,FF", {"3,4", "5,6"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = Write("pile.txt", row.text);
        std::vector<std::int64_t> met;
        for (std::size_t at = 1; at < row.text.size(); ++at) {
            if (row.text[at - 1] != '\n')
                continue;
            const auto offset = static_cast<std::int64_t>(at);
            OpenForInput(path, 1);
            FieldReader& whole = InputFile(1);
            while (!whole.AtEnd() && whole.Offset() < offset) {
                testing::Record skipped;
                whole.Read(skipped.col);
                whole.Read(skipped.row);
                whole.Read(skipped.codes);
            }
            if (whole.Offset() == offset && whole.AtLineStart()) {
                met.push_back(offset);
                FieldReader takenUp = OpenForInputFrom(path.toStdString(), offset);
                EXPECT_EQ(takenUp.Here(), whole.Here()) << "at " << offset;
                EXPECT_EQ(RestOf(takenUp), RestOf(whole)) << "at " << offset;
            }
            CloseFile(1);
        }
        std::vector<std::int64_t> expected;
        for (const std::string& line : row.metAt)
            expected.push_back(static_cast<std::int64_t>(row.text.find(line)));
        EXPECT_EQ(met, expected);
    }
}

} // namespace
} // namespace kortiva::platform
