/*
 * Runs Check on piles written to a temporary folder and compares the exit status, the report lines
 * and the error text with what the input should give. CheckTest::Run captures both streams, and
 * RunOn builds on it by cutting the file's name off the lines, so that the tables can give places
 * as line:column. Where the contents of JSON reports matter, JsonObjects parses them line by line.
 * Two larger piles push the cell store past one batch, and the last tests compare one thread with
 * several and force the pieces of RunInOrder to overlap.
 */
#include "pilefolder.h"

#include "pile/check.h"
#include "pile/inorder.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kortiva::pile {
namespace {

using testing::LinesOf;

struct CheckRun {
    int status;
    std::vector<std::string> lines;
    std::string err;
};

class CheckTest : public testing::PileFolderTest {
protected:
    CheckRun Run(const std::vector<std::string>& files, Format format = Format::Text,
                 bool quiet = false) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = Check({files, {.format = format, .quiet = quiet}}, out, err);
        return {status, LinesOf(out.str()), err.str()};
    }

    // The diagnostics of one file, without the file's name in front, and its summary line.
    struct FileRun {
        int status;
        std::vector<std::string> diagnostics;
        std::string summary;
    };
    // The last output line is the summary, the others are diagnostics. A diagnostic starts with
    // the path and a colon, so it loses path.size() + 1 characters and begins with its line
    // number; the summary has a blank after the colon as well and loses one more.
    FileRun RunOn(const std::string& text) {
        const std::string path = WritePile(text);
        CheckRun run = Run({path});
        FileRun result{run.status, {}, run.lines.empty() ? "" : run.lines.back()};
        for (std::size_t at = 0; at + 1 < run.lines.size(); ++at)
            result.diagnostics.push_back(run.lines[at].substr(path.size() + 1));
        // A line shorter than the prefix, as when Check printed nothing, becomes an empty string;
        // without the min, substr would throw std::out_of_range.
        result.summary = result.summary.substr(std::min(path.size() + 2, result.summary.size()));
        return result;
    }
};

struct MessageCase {
    const char* name;
    std::string text;
    // In the order of the report, without the file's name. The whole list is compared, so an extra
    // or missing line fails as well.
    std::vector<std::string> diagnostics;
    int tiles; // read whole, those after a failure included
};

// CheckTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class CheckMessageTest : public CheckTest, public ::testing::WithParamInterface<MessageCase> {};

// Places count from 1, in characters and not in bytes: in 0,0,-x---- the x is at 1:6, and a
// no-break space at 2:5, two bytes in UTF-8, puts the next character at 2:6. Inside quotes a
// doubled quote takes two columns and is reported at the first: with the quote at 1:7, the
// carriage return after it is at 1:9.
TEST_P(CheckMessageTest, TellsWhatAndWhere) {
    const MessageCase& row = GetParam();
    const FileRun run = RunOn(row.text);
    EXPECT_EQ(run.diagnostics, row.diagnostics);
    EXPECT_TRUE(run.summary.starts_with(std::to_string(row.tiles) +
                                        (row.tiles == 1 ? " tile," : " tiles,")))
        << run.summary;
    // The expected status follows from the row: one error among the diagnostics makes it 1,
    // warnings alone leave it 0.
    const bool error =
        std::any_of(row.diagnostics.begin(), row.diagnostics.end(), [](const std::string& line) {
            return line.find(": error: ") != std::string::npos;
        });
    EXPECT_EQ(run.status, error ? 1 : 0);
}

const std::string kNumber = ", expected a whole number from -32768 to 32767";
// The six codes go clockwise from the upper-left edge: upper-left, upper-right, right,
// lower-right, lower-left, left. So the codes MF leave the last four edges undrawn.
const std::string kDrawsNothing = ", which draws nothing: expected M, m, F, f or -";
// On one grid, neighbours in a row are two columns apart, and those in the rows above and below
// are one column to either side: tile 0,0 touches 2,0 and 1,1, for example. Tiles 0,0 and 1,0 are
// too close for that and overlap.
const std::string kNotOneGrid = " are not on one hexagonal grid";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Messages, CheckMessageTest, ::testing::Values(
    MessageCase{"ColumnNotANumber",      "x,1,------\n",
        {"1:1: error: the column is \"x\"" + kNumber}, 0},
    MessageCase{"EmptyColumn",           ",1,------\n",
        {"1:1: error: the column is empty" + kNumber}, 0},
    MessageCase{"RowOutOfRange",         "1,40000,------\n",
        {"1:3: error: the row is \"40000\"" + kNumber}, 0},
    MessageCase{"TextAfterAClosingQuote", "\"1\"x,2,------\n",
        {"1:4: error: the column goes on after the closing quote: expected a comma or the end "
         "of the line"}, 0},
    MessageCase{"QuoteNotClosed",        "1,2,\"MF\n",
        {"1:5: error: the quote that opens the edge codes is not closed: expected a closing "
         "quote"}, 0},
    MessageCase{"FileEndsBeforeTheRow",  "0,0,------\n1",
        {"2:1: error: the file ends inside the record on line 2: its row and edge codes are "
         "missing"}, 1},
    MessageCase{"FileEndsBeforeTheCodes", "0,0,------\n\n1,2\n",
        {"3:1: error: the file ends inside the record of tile 1,2 on line 3: its edge codes are "
         "missing"}, 1},
    MessageCase{"TrailingCommaAtTheEnd", "0,0,------\n1,2,MF-MF-,",
        {"2:11: error: the comma after the edge codes of tile 1,2 starts another record, whose "
         "column is empty"}, 2},
    MessageCase{"TrailingCommaOnALine",  "1,2,MF-MF-, \n3,4,------\n",
        {"1:11: error: the comma after the edge codes of tile 1,2 starts another record, whose "
         "column is empty"}, 2},
    MessageCase{"ColumnLeavesTheRange",  "1925,0,------\n",
        {"1:1: error: the cell centre of column 1925 leaves the 16-bit range: columns run from "
         "-1927 to 1924"}, 0},
    MessageCase{"RowLeavesTheRange",     "0,-1093,------\n",
        {"1:3: error: the cell centre of row -1093 leaves the 16-bit range: rows run from -1092 "
         "to 1090"}, 0},
    MessageCase{"CharacterDrawsNothing", "0,0,-x----\n",
        {"1:6: warning: the upper-right edge code of tile 0,0 is \"x\"" + kDrawsNothing}, 1},
    MessageCase{"QuotedCodesAtTheirCharacters", "0,0,\"-\"\"\r\nx-\"\n",
        {"1:7: warning: the upper-right edge code of tile 0,0 is \"\\\"\"" + kDrawsNothing,
         "1:9: warning: the right edge code of tile 0,0 is \"\\r\"" + kDrawsNothing,
         "1:10: warning: the lower-right edge code of tile 0,0 is \"\\n\"" + kDrawsNothing,
         "2:1: warning: the lower-left edge code of tile 0,0 is \"x\"" + kDrawsNothing}, 1},
    MessageCase{"UnseenCharactersByCode", "0,\u200B1,------\n0,0,\u00A0\uFEFF----\n",
        {"1:3: error: the row is \"<U+200B>1\", expected a whole number from -32768 to 32767",
         "2:5: warning: the upper-left edge code of tile 0,0 is \"<U+00A0>\"" + kDrawsNothing,
         "2:6: warning: the upper-right edge code of tile 0,0 is \"<U+FEFF>\"" + kDrawsNothing}, 1},
    MessageCase{"LookalikeDrawsNothing", "0,0,\u041C-----\n",
        {"1:5: warning: the upper-left edge code of tile 0,0 is \"\u041C\"" + kDrawsNothing}, 1},
    MessageCase{"CodesTooShort",         "0,0,MF\n",
        {"1:5: warning: the edge codes of tile 0,0 have only 2 characters: its right, "
         "lower-right, lower-left and left edges are not drawn"}, 1},
    MessageCase{"CodesEmpty",            "0,0,\n",
        {"1:5: warning: the edge codes of tile 0,0 are empty: none of its edges is drawn"}, 1},
    MessageCase{"CodesTooLong",          "0,0,------MF\n",
        {"1:11: warning: the edge codes of tile 0,0 have more than 6 characters: \"MF\" after the "
         "sixth is ignored"}, 1},
    MessageCase{"CellListedTwice",       "0,0,------\n0,0,MMMMMM\n",
        {"2:1: warning: tile 0,0 is listed again (first on line 1): both are drawn, one on the "
         "other"}, 2},
    // The record begins at its column, past the blanks after the comma that promised it.
    MessageCase{"RecordAfterACommaAndBlanks", "0,0,------,   0,0,MMMMMM\n",
        {"1:15: warning: tile 0,0 is listed again (first on line 1): both are drawn, one on the "
         "other"}, 2},
    MessageCase{"OverlapInARow",         "0,0,------\n1,0,------\n",
        {"2:1: warning: tile 1,0 overlaps tile 0,0 (line 1): tiles one column apart in the same "
         "row" + kNotOneGrid}, 2},
    MessageCase{"OverlapInAColumn",      "0,1,------\n0,0,------\n",
        {"2:1: warning: tile 0,0 overlaps tile 0,1 (line 1): tiles one row apart in the same "
         "column" + kNotOneGrid}, 2},
    MessageCase{"EdgesDoNotFit",         "1,3,------\n4,0,----M-\n9,9,------\n3,1,-M----\n",
        {"4:6: error: the upper-right edge of tile 3,1 is male, and so is the lower-left edge of "
         "tile 4,0 (line 2)"}, 4},
    MessageCase{"PlacesCountBlankLinesAndBlanks", "\r\n\r\n  0,0,  MF  \r\n",
        {"3:9: warning: the edge codes of tile 0,0 have only 2 characters: its right, "
         "lower-right, lower-left and left edges are not drawn"}, 1},
    MessageCase{"GoesOnFromTheNextLine", "x,0,------\n0,0,MF\n0,y,------\n",
        {"1:1: error: the column is \"x\"" + kNumber,
         "2:5: warning: the edge codes of tile 0,0 have only 2 characters: its right, "
         "lower-right, lower-left and left edges are not drawn",
         "3:3: error: the row is \"y\"" + kNumber}, 1},
    // The failed row took its line end with it: the next line is a record of its own.
    MessageCase{"FailedFieldEndsItsLine", "1,x\n2,0,------\n",
        {"1:3: error: the row is \"x\"" + kNumber}, 1}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(CheckTest, EachSharedEdgeThatDoesNotFitOnce) {
    // Tile 0,0 and the six tiles round it, listed after it; the ring's own shared edges are
    // plain and fit, and so does the upper-left edge, male against female.
    const FileRun run = RunOn("0,0,MMF-Fx\n"
                              "-1,-1,---F--\n"
                              "1,-1,----M-\n"
                              "2,0,-----F\n"
                              "1,1,M-----\n"
                              "-1,1,------\n"
                              "-2,0,------\n");
    // The report also has a warning for the x, so the errors are picked out. Sorting them as text
    // makes the comparison independent of the order in which Check finds them.
    std::vector<std::string> errors;
    for (const std::string& line : run.diagnostics) {
        if (line.find(": error: ") != std::string::npos)
            errors.push_back(line);
    }
    std::sort(errors.begin(), errors.end());
    const std::vector<std::string> expected{
        "3:10: error: the lower-left edge of tile 1,-1 is male, and so is the upper-right edge of "
        "tile 0,0 (line 1)",
        "4:10: error: the left edge of tile 2,0 is female, and so is the right edge of tile 0,0 "
        "(line 1)",
        "5:5: error: the upper-left edge of tile 1,1 is male, and the lower-right edge of tile "
        "0,0 is plain (line 1)",
        "6:7: error: the upper-right edge of tile -1,1 is plain, and the lower-left edge of tile "
        "0,0 is female (line 1)",
        "7:8: error: the right edge of tile -2,0 is plain, and the left edge of tile 0,0 is not "
        "drawn (line 1)",
    };
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(run.diagnostics.size(), expected.size() + 1) << "and the warning about the x";
    // 7 tiles have 42 edges. The centre shares 6 edges with the ring, and the ring's tiles share 6
    // among themselves; these 12 take up 24 edges, which leaves 18 open. The ring's 6 and the
    // centre's upper-left one fit, 7 in all.
    EXPECT_EQ(run.summary, "7 tiles, 7 shared edges fit, 5 do not, 18 edges open; 5 errors, "
                           "1 warning");
    EXPECT_EQ(run.status, 1);
}

TEST_F(CheckTest, SummaryTellsWhereTheImportStops) {
    EXPECT_EQ(RunOn("0,0,------\n2,0,------\n").summary,
              "2 tiles, 1 shared edge fits, 0 do not, 10 edges open; 0 errors, 0 warnings");
    EXPECT_EQ(RunOn("0,0,------\nx,0\n4,0,------\n").summary,
              "2 tiles, 0 shared edges fit, 0 do not, 12 edges open; 1 error, 0 warnings; "
              "Kortiva would stop at the first error, on line 2");
}

// The status is the worst of the files': 0 for warnings alone, 1 for errors in a pile, 2 for a
// file that cannot be read, whose reason goes to standard error as well.
TEST_F(CheckTest, EveryFileGetsItsOwnReportAndTheWorstStatusWins) {
    const std::string clean = WritePile("0,0,MF\n", "clean.txt");
    const std::string broken = WritePile("0,0,MF\n2,0,M\n", "broken.txt");
    const std::string missing = PathOf("missing.txt");
    // The unreadable file is in the middle, so the test also shows that the file after it is still
    // checked. The 8 lines are a warning and a summary for clean.txt, an error and a summary for
    // missing.txt, and three diagnostics and a summary for broken.txt.
    const CheckRun run = Run({clean, missing, broken});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "kortiva-pile: error: cannot open " + missing + ": No such file or directory\n");
    EXPECT_EQ(Run({clean, broken}).status, 1);
    EXPECT_EQ(Run({missing}, Format::Text, true).err, run.err) << "quiet hides no reason";
    ASSERT_EQ(run.lines.size(), 8u);
    EXPECT_TRUE(run.lines[0].starts_with(clean + ":1:5: warning: "));
    EXPECT_TRUE(run.lines[1].starts_with(clean + ": 1 tile,"));
    EXPECT_EQ(run.lines[2],
              missing + ": error: cannot open " + missing + ": No such file or directory");
    EXPECT_TRUE(run.lines[3].ends_with("; Kortiva would stop at the first error")) << run.lines[3];
    EXPECT_TRUE(run.lines[6].starts_with(broken + ":2:1: error: ")) << run.lines[6];
    EXPECT_TRUE(run.lines[7].starts_with(broken + ": 2 tiles,"));
    EXPECT_EQ(Run({clean}).status, 0) << "warnings alone pass";
}

// Each line has to be a JSON document of its own. EXPECT is used because ASSERT needs a function
// that returns void; a line that does not parse adds an empty object, so the indices stay in step
// with the lines.
std::vector<QJsonObject> JsonObjects(const std::vector<std::string>& lines) {
    std::vector<QJsonObject> objects;
    for (const std::string& line : lines) {
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
        objects.push_back(document.object());
    }
    return objects;
}

QJsonObject At(int line, int column) {
    return {{"line", line}, {"column", column}};
}

// Every object says its type and the schema's version, and names its file as text.
TEST_F(CheckTest, JsonGivesOneObjectALine) {
    const std::string path = WritePile("0,0,--M---\n2,0,-----M\nx,0,------\n");
    const CheckRun run = Run({path}, Format::Json);
    ASSERT_EQ(run.lines.size(), 3u);
    const std::vector<QJsonObject> objects = JsonObjects(run.lines);
    const QJsonObject file{{"text", QString::fromStdString(path)}};
    for (const QJsonObject& object : objects) {
        EXPECT_EQ(object["schema"].toInt(), 1);
        EXPECT_EQ(object["file"].toObject(), file);
    }

    const QJsonObject failure = objects[0];
    EXPECT_EQ(failure["type"].toString(), "diagnostic");
    EXPECT_EQ(failure["at"].toObject(), At(3, 1));
    EXPECT_EQ(failure["severity"].toString(), "error");
    EXPECT_EQ(failure["code"].toString(), "not-a-number");
    EXPECT_EQ(failure["message"].toString().toStdString(),
              "the column is \"x\", expected a whole number from -32768 to 32767");
    // For an absent key QJsonObject gives an undefined value, for which isNull() is false. The
    // keys therefore have to be present and null.
    EXPECT_TRUE(failure["tile"].isNull());
    EXPECT_TRUE(failure["other"].isNull());

    const QJsonObject mismatch = objects[1];
    EXPECT_EQ(mismatch["at"].toObject(), At(2, 10));
    EXPECT_EQ(mismatch["code"].toString(), "edges-misfit");
    // The two places differ: the diagnostic points at the edge's own character, the sixth code at
    // column 10, while the place given with a tile is the start of its record.
    EXPECT_EQ(mismatch["tile"].toObject(),
              (QJsonObject{{"cell", QJsonObject{{"column", 2}, {"row", 0}}},
                           {"edge", "left"},
                           {"at", At(2, 1)}}));
    EXPECT_EQ(mismatch["other"].toObject(),
              (QJsonObject{{"cell", QJsonObject{{"column", 0}, {"row", 0}}},
                           {"edge", "right"},
                           {"at", At(1, 1)}}));

    const QJsonObject summary = objects[2];
    EXPECT_EQ(summary["type"].toString(), "summary");
    EXPECT_EQ(summary["tiles"].toInt(), 2);
    EXPECT_EQ(summary["fitting"].toInt(), 0);
    EXPECT_EQ(summary["mismatched"].toInt(), 1);
    EXPECT_EQ(summary["open"].toInt(), 10);
    EXPECT_EQ(summary["errors"].toInt(), 2);
    EXPECT_EQ(summary["warnings"].toInt(), 0);
    EXPECT_TRUE(summary["import_fails"].toBool());
    EXPECT_EQ(summary["import_stops"].toObject(), At(3, 1));
}

// A name that is not UTF-8 goes as its bytes in base64, and a message that holds bytes that are
// not UTF-8 stays valid JSON.
TEST_F(CheckTest, JsonStaysUtf8WhateverTheNames) {
    // Named in bytes: a QString would turn the byte into a replacement character.
    const std::string path = mFolder.path().toStdString() + "/pile\xE9.txt";
    // 0x97 can only continue a UTF-8 sequence and not begin one, so the column is not valid text
    // either. The temporary stream is closed at the end of this statement, before Check reads the
    // file.
    std::ofstream(path) << "0,0,------\n\x97,0,------\n";
    const CheckRun run = Run({path}, Format::Json);
    // Removed here, before any assertion can end the test: QTemporaryDir cannot remove a name
    // that is not UTF-8.
    std::filesystem::remove(path);
    const std::vector<QJsonObject> objects = JsonObjects(run.lines);
    ASSERT_EQ(objects.size(), 2u);
    const QByteArray name = QByteArray::fromStdString(path);
    EXPECT_EQ(objects[1]["file"].toObject(),
              (QJsonObject{{"bytes", QString::fromLatin1(name.toBase64())}}));
    EXPECT_EQ(objects[0]["code"].toString(), "not-a-number");
}

TEST_F(CheckTest, QuietPrintsOnlyTheSummaries) {
    const std::string path = WritePile("0,0,MF\nx,0,------\n");
    const CheckRun text = Run({path}, Format::Text, true);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.lines, std::vector<std::string>{
                              path + ": 1 tile, 0 shared edges fit, 0 do not, 6 edges open; 1 "
                                     "error, 1 warning; Kortiva would stop at the first error, "
                                     "on line 2"});
    const CheckRun json = Run({path}, Format::Json, true);
    EXPECT_EQ(json.status, 1);
    ASSERT_EQ(json.lines.size(), 1u);
    EXPECT_NE(json.lines[0].find("\"type\":\"summary\""), std::string::npos) << json.lines[0];
}

// Rows two apart, so that only tiles in one row meet: 40 rows of 1926 plain tiles, more than
// one batch of the cell store, listed from the bottom right, and the first hundred again.
TEST_F(CheckTest, ManyTilesMeetAcrossBatchesAndRepeatsAreToldOnce) {
    constexpr int kRows = 40;
    constexpr int kPerRow = 1926;
    std::string text;
    std::vector<std::string> first;
    // Rows go from 78 down to 0. Columns go from 1924 down to -1926 in steps of two, which is
    // every even column that a tile may have, 1926 a row.
    for (int row = 2 * (kRows - 1); row >= 0; row -= 2) {
        for (int column = 2 * (kPerRow - 1) - 1926; column >= -1926; column -= 2) {
            const std::string record =
                std::to_string(column) + ',' + std::to_string(row) + ",------\n";
            text += record;
            if (first.size() < 100)
                first.push_back(record);
        }
    }
    for (const std::string& record : first)
        text += record;
    const FileRun run = RunOn(text);
    constexpr int kTiles = kRows * kPerRow;
    // A row of 1926 tiles has 1925 shared edges, which makes 77000 in all. Each uses up two edges,
    // so 6 * 77040 - 154000 = 308240 stay open. The hundred repeats raise the tile count to 77140
    // but add no edges.
    constexpr int kShared = kRows * (kPerRow - 1);
    EXPECT_EQ(run.summary, std::to_string(kTiles + 100) + " tiles, " + std::to_string(kShared) +
                               " shared edges fit, 0 do not, " +
                               std::to_string(6 * kTiles - 2 * kShared) +
                               " edges open; 0 errors, 100 warnings");
    ASSERT_EQ(run.diagnostics.size(), 100u);
    for (const std::string& line : run.diagnostics) {
        const int repeated = std::stoi(line);
        EXPECT_NE(line.find("(first on line " + std::to_string(repeated - kTiles) + ")"),
                  std::string::npos)
            << line;
    }
}

// The first batch of the cell store fills rows 0 to 68, two apart, from the left. After it, a
// cell of it is listed twice more and a new cell twice: each repeat is reported against the first
// listing of its cell, in the earlier batch or in its own, in the order of the cells. Whether
// the later batch keeps to one row decides whether its sort takes one pass or two.
TEST_F(CheckTest, RepeatsAcrossABatchBoundaryAreToldAgainstTheFirstListing) {
    // Has to agree with the batch size of the cell store, or the records added below do not start
    // a new batch.
    constexpr int kFirstBatch = 64 * 1024;
    constexpr int kPerRow = 1926;
    std::string first;
    for (int at = 0; at < kFirstBatch; ++at)
        first += std::to_string(2 * (at % kPerRow) - 1926) + ',' +
                 std::to_string(2 * (at / kPerRow)) + ",------\n";
    struct Case {
        const char* name;
        std::string kept; // listed first on keptLine
        int keptLine;
        std::string added;
    };
    // Both added cells are new: row 1000 is not in the first batch, and row 68 ends there at
    // column -1824, short of 0. In the second case the later batch lies wholly in row 68.
    const Case cases[] = {{"RowsApart", "-1926,0", 1, "0,1000"},
                          {"OneRow", "-1926,68", 34 * kPerRow + 1, "0,68"}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::string text = first;
        for (const std::string& cell : {row.kept, row.added, row.kept, row.added})
            text += cell + ",------\n";
        const FileRun run = RunOn(text);
        const auto repeat = [](int line, const std::string& cell, int firstLine) {
            return std::to_string(line) + ":1: warning: tile " + cell +
                   " is listed again (first on line " + std::to_string(firstLine) +
                   "): both are drawn, one on the other";
        };
        const int after = kFirstBatch;
        // The records after the batch are kept, added, kept, added. Both listings of kept refer
        // back into the first batch; the first listing of added is no repeat, and the second
        // refers to it, two lines above.
        EXPECT_EQ(run.diagnostics,
                  (std::vector<std::string>{repeat(after + 1, row.kept, row.keptLine),
                                            repeat(after + 3, row.kept, row.keptLine),
                                            repeat(after + 4, row.added, after + 2)}));
        EXPECT_TRUE(run.summary.starts_with(std::to_string(kFirstBatch + 4) + " tiles,"))
            << run.summary;
    }
}

// Files checked side by side come out as they would one after the other: each file's report
// whole, in the order given.
TEST_F(CheckTest, SeveralFilesComeOutWholeInTheOrderGiven) {
    std::vector<std::string> files;
    for (int file = 0; file < 4; ++file) {
        std::string text;
        // Tiles two columns apart in a row share an edge, and MMMMMM beside MMMMMM is a misfit, so
        // each pile has errors. The MQ---- tiles fall in different places in each file, so the
        // reports differ by more than the file's name.
        for (int at = 0; at < 300; ++at)
            text += std::to_string(2 * (at % 30)) + ',' + std::to_string(2 * (at / 30)) +
                    (at % 7 == file ? ",MQ----\n" : ",MMMMMM\n");
        files.push_back(WritePile(text, "pile" + std::to_string(file) + ".txt"));
    }
    const auto run = [&](unsigned threads) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = Check({files, {}, threads}, out, err);
        return std::pair(status, out.str() + err.str());
    };
    const auto oneByOne = run(1);
    EXPECT_EQ(oneByOne.first, 1);
    std::size_t file = 0;
    // Moves to the next file when the prefix changes and never back. A line of an earlier file
    // after that, or a file passed over, fails the prefix check, so a report that was split up
    // would be noticed.
    for (const std::string& line : LinesOf(oneByOne.second)) {
        if (!line.starts_with(files[file] + ':'))
            ++file;
        ASSERT_LT(file, files.size());
        ASSERT_TRUE(line.starts_with(files[file] + ':')) << line;
    }
    EXPECT_EQ(file, files.size() - 1);
    EXPECT_EQ(run(4), oneByOne);
}

// Work that can finish only once all of it has started: it runs side by side, or not at all.
TEST(RunInOrderTest, RunsSideBySideAndHandsResultsOverInOrder) {
    constexpr std::size_t kCount = 3;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t started = 0;
    std::vector<std::size_t> finished;
    std::vector<std::size_t> handed;
    // The first function does the work for an index, and its result is passed to the second with
    // the same index.
    RunInOrder(
        kCount, kCount,
        [&](std::size_t at) {
            // wait_for gives up the mutex while it waits, which lets the other pieces come in and
            // count themselves.
            std::unique_lock lock(mutex);
            ++started;
            changed.notify_all();
            // Holds the predicate's value when the wait ends. If the pieces ran one by one, the
            // first would get false after ten seconds, and the test would fail instead of hanging.
            const bool allStarted =
                changed.wait_for(lock, std::chrono::seconds(10), [&] { return started == kCount; });
            // The last first, so that results wait for those before them.
            changed.wait_for(lock, std::chrono::seconds(10),
                             [&] { return finished.size() == kCount - 1 - at; });
            // Piece 2 waits for none to be finished, piece 1 for one and piece 0 for two, so the
            // order is 2, 1, 0. The notification below wakes the piece whose turn is next.
            finished.push_back(at);
            changed.notify_all();
            return allStarted;
        },
        [&](std::size_t at, bool allStarted) {
            EXPECT_TRUE(allStarted) << "work " << at << " ran alone";
            // Written without the mutex, which relies on results being handed over one at a time
            // and before RunInOrder returns.
            handed.push_back(at);
        });
    EXPECT_EQ(finished, (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_EQ(handed, (std::vector<std::size_t>{0, 1, 2}));
}

} // namespace
} // namespace kortiva::pile
