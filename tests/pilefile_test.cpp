/*
 * Checks pile file drawing by comparing the segments it produces with those the edge glyph
 * routines draw when called directly, so expected results are written as glyph calls rather than
 * line coordinates. A test writes records of column, row and edge codes to a temporary file, runs
 * DrawPileFile while a canvas object is alive, and then reads that canvas back. The grid origin,
 * the last record read and the open files outlive a single run, so the fixture sets the origin
 * before each test and closes files afterwards. Further tests cover the splitting of edge codes, a
 * reference image and the clearing of the canvas.
 */
#include "import/pilefile.h"

#include "images.h"
#include "recordingcanvas.h"
#include "testfiles.h"

#include "drawing/canvas.h"
#include "drawing/edgeglyphs.h"
#include "drawing/persistentimage.h"
#include "import/clearcanvas.h"
#include "import/modulevariables.h"
#include "reader/fieldreader.h"
#include "reader/inputfiles.h"
#include "reader/pilerecord.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace kortiva::Module1 {
namespace {

using testing::RecordingCanvas;
using testing::Segment;

// Has no value for an unrecognised character: such a character draws nothing, so a table row
// simply lists no call for it.
enum class Edge { Male, Female, Plain };

struct GlyphCall {
    Edge edge;
    int x;
    int y;
    // Position of the code within its field, from 0 to 5. Characters that draw nothing still use
    // up a slot, so "m 7xF_" gives a male edge in slot 0 and a female edge in slot 4.
    int slot;
};

// What the glyph routines draw when called directly, in order.
std::vector<Segment> DrawnBy(const std::vector<GlyphCall>& calls) {
    // The glyph routines take no canvas argument, so the recorder has to exist before the first
    // call.
    RecordingCanvas canvas;
    for (const GlyphCall& call : calls) {
        const auto x = static_cast<std::int16_t>(call.x);
        const auto y = static_cast<std::int16_t>(call.y);
        const auto slot = static_cast<std::int16_t>(call.slot);
        switch (call.edge) {
        case Edge::Male:
            DrawMaleEdge(x, y, slot);
            break;
        case Edge::Female:
            DrawFemaleEdge(x, y, slot);
            break;
        case Edge::Plain:
            DrawPlainEdge(x, y, slot);
            break;
        }
    }
    return canvas.Segments();
}

// Probes by asking for the file under its number and reads an InputError as "not open".
bool PileFileIsOpen() {
    try {
        reader::InputFile(kPileFileNumber);
        return true;
    } catch (const reader::InputError&) {
        return false;
    }
}

class PileFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mFolder.isValid());
        // The origin is a pair of module variables that one test changes, so it is put back here
        // to keep the results independent of test order.
        OriginX = grid::kOrigin.x;
        OriginY = grid::kOrigin.y;
    }

    // A run that fails leaves its file open; closing here keeps that from reaching the next test.
    void TearDown() override { reader::CloseAllFiles(); }

    // Every call overwrites the same pile.txt, so a test that writes twice must be done with the
    // first text.
    std::string WritePile(const std::string& text) {
        const QString path = mFolder.filePath("pile.txt");
        testing::WriteFile(path, text);
        return QFile::encodeName(path).toStdString();
    }

    // If DrawPileFile throws, the segments recorded so far are lost with the local canvas. A test
    // that needs them after a failure must own the canvas itself, as PileRecordTest does.
    std::vector<Segment> Draw(const std::string& path) {
        RecordingCanvas canvas;
        DrawPileFile(path);
        return canvas.Segments();
    }

    QTemporaryDir mFolder;
};

struct PileCase {
    // Becomes the suffix of the test name, so it must be unique in the table and use only letters
    // and digits.
    const char* name;
    std::string text;
    std::vector<GlyphCall> drawn;
    // The message of the failure that stops the run; null when the run completes.
    const char* failure;
};

// The message of what DrawPileFile threw, or null.
const char* FailureOf(const std::string& path) {
    // Static because the exception, and the text what() points to, may be gone once the handler
    // ends. The returned pointer holds only until the next failure overwrites the string.
    static std::string message;
    try {
        DrawPileFile(path);
        return nullptr;
    } catch (const std::exception& failure) {
        message = failure.what();
        return message.c_str();
    }
}

class PileRecordTest : public PileFileTest, public ::testing::WithParamInterface<PileCase> {};

TEST_P(PileRecordTest, DrawsEachRecordUntilTheEndOrAFailure) {
    const PileCase& row = GetParam();
    const std::string path = WritePile(row.text);
    RecordingCanvas canvas;
    const char* failure = FailureOf(path);
    if (row.failure)
        EXPECT_STREQ(failure, row.failure);
    else
        EXPECT_EQ(failure, nullptr) << failure;
    // Checked for failing rows too: records before the bad one stay drawn, and nothing of the bad
    // one or of later ones appears.
    EXPECT_EQ(canvas.Segments(), DrawnBy(row.drawn));
    // A failure leaves the file to the caller's trap, which closes all files.
    EXPECT_EQ(PileFileIsOpen(), row.failure != nullptr);
}

constexpr auto M = Edge::Male;
constexpr auto F = Edge::Female;
constexpr auto P = Edge::Plain;
constexpr const char* Completes = nullptr;
// A centre x is 50 plus 17 per column and must fit 16 bits. Column 1924 gives 32708 + 50 = 32758,
// while 1925 gives 32775, above 32767. On the negative side the product alone must fit as well:
// -1927 gives -32759, but -1928 gives -32776 and fails, although adding 50 would bring it back to
// -32726.
constexpr auto XOverflows = "cell centre x out of range";
// Rows follow the same rule with 30 per row: 1090 gives 32750 and 1091 gives 32780. Row -1092 has
// the product -32760, which fits; -1093 has -32790, which does not.
constexpr auto YOverflows = "cell centre y out of range";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Piles, PileRecordTest, ::testing::Values(
    PileCase{"EveryEdgeKind",         "2,1,MF-MF-\r\n",
        {{M, 84, 80, 0}, {F, 84, 80, 1}, {P, 84, 80, 2}, {M, 84, 80, 3}, {F, 84, 80, 4},
         {P, 84, 80, 5}}, Completes},
    PileCase{"LowerCaseCodes",        "5,3,mf\n",        {{M, 135, 140, 0}, {F, 135, 140, 1}},
        Completes},
    PileCase{"CodesPastTheSixth",     "2,1,MF-MF-MF\r\n",
        {{M, 84, 80, 0}, {F, 84, 80, 1}, {P, 84, 80, 2}, {M, 84, 80, 3}, {F, 84, 80, 4},
         {P, 84, 80, 5}}, Completes},
    PileCase{"OtherCharacters",       "2,1,\"m 7xF_\"\r\n", {{M, 84, 80, 0}, {F, 84, 80, 4}},
        Completes},
    // Cyrillic Em, the "ff" ligature, minus sign, fullwidth f, a Windows-1252 en dash byte, M.
    PileCase{"Lookalikes",            "2,1,\u041C\uFB00\u2212\uFF46\x96" "M\r\n",
        {{M, 84, 80, 5}}, Completes},
    PileCase{"EmptyCodes",            "2,1,\r\n",        {}, Completes},
    PileCase{"EmptyFile",             "",                {}, Completes},
    PileCase{"SameTileTwice",         "0,0,m\r\n0,0,m\r\n", {{M, 50, 50, 0}, {M, 50, 50, 0}},
        Completes},
    PileCase{"LastColumn",            "1924,0,M\r\n",    {{M, 32758, 50, 0}}, Completes},
    PileCase{"ColumnPastTheLast",     "1925,0,M\r\n",    {}, XOverflows},
    PileCase{"FirstColumn",           "-1927,0,M\r\n",   {{M, -32709, 50, 0}}, Completes},
    PileCase{"ColumnBeforeTheFirst",  "-1928,0,M\r\n",   {}, XOverflows},
    PileCase{"ColumnProductOverflows", "32767,0,M\r\n",  {}, XOverflows},
    PileCase{"LastRow",               "0,1090,M\r\n",    {{M, 50, 32750, 0}}, Completes},
    PileCase{"RowPastTheLast",        "0,1091,M\r\n",    {}, YOverflows},
    PileCase{"FirstRow",              "0,-1092,M\r\n",   {{M, 50, -32710, 0}}, Completes},
    PileCase{"RowBeforeTheFirst",     "0,-1093,M\r\n",   {}, YOverflows},
    PileCase{"MissingLastField",      "0,0,M\r\n2,0\r\n", {{M, 50, 50, 0}},
        "no field before the end of the text"},
    PileCase{"BadNumberStopsTheRun",  "0,0,M\r\nx,0,F\r\n4,0,-\r\n", {{M, 50, 50, 0}},
        "not a whole number"},
    PileCase{"OverflowStopsTheRun",   "0,0,M\r\n2000,0,F\r\n4,0,-\r\n", {{M, 50, 50, 0}},
        XOverflows}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct SplitCase {
    const char* name;
    std::string codes;
    std::vector<std::string> characters;
    // EdgeKind::None stands both for a character that is no edge code and for an empty slot; only
    // the count tells them apart.
    std::vector<EdgeKind> kinds;
    bool more;
    // The bytes after the sixth character, unchanged. With "M", 300 continuation bytes and "F",
    // the first character takes M and three bytes and the next five take four each, so 300 - 23 =
    // 277 bytes and the "F" remain.
    std::string rest;
};

class SplitEdgeCodesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitEdgeCodesTest, TakesTheFirstSixCharacters) {
    const SplitCase& row = GetParam();
    const reader::EdgeCodeList list = reader::SplitEdgeCodes(row.codes);
    // Fatal on mismatch, because the loop below uses the count to index the expected vectors.
    ASSERT_EQ(list.count, static_cast<int>(row.characters.size()));
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const bool present = slot < list.count;
        EXPECT_EQ(list.Character(slot), present ? row.characters[slot] : "") << "slot " << slot;
        EXPECT_EQ(list.kinds[slot], present ? row.kinds[slot] : EdgeKind::None) << "slot " << slot;
    }
    EXPECT_EQ(list.more, row.more);
    EXPECT_EQ(list.Rest(), row.rest);
}

constexpr auto kNone = EdgeKind::None;
constexpr auto kMale = EdgeKind::Male;
constexpr auto kFemale = EdgeKind::Female;
constexpr auto kPlain = EdgeKind::Plain;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, SplitEdgeCodesTest, ::testing::Values(
    SplitCase{"Six",        "MF-mf-",   {"M", "F", "-", "m", "f", "-"},
        {kMale, kFemale, kPlain, kMale, kFemale, kPlain}, false, ""},
    SplitCase{"Short",      "mx",       {"m", "x"}, {kMale, kNone}, false, ""},
    SplitCase{"Long",       "------MF", {"-", "-", "-", "-", "-", "-"},
        {kPlain, kPlain, kPlain, kPlain, kPlain, kPlain}, true, "MF"},
    SplitCase{"Empty",      "",         {}, {}, false, ""},
    SplitCase{"MultiByte",  "\u041CM\U0001F600\u2212",  {"\u041C", "M", "\U0001F600", "\u2212"},
        {kNone, kMale, kNone, kNone}, false, ""},
    SplitCase{"MultiBytePastTheSixth", "MF-mf\u20AC\u00C4f", {"M", "F", "-", "m", "f", "\u20AC"},
        {kMale, kFemale, kPlain, kMale, kFemale, kNone}, true, "\u00C4f"},
    SplitCase{"LongestCharacters", std::string(6, '-') + "\U0001F600",
        {"-", "-", "-", "-", "-", "-"}, {kPlain, kPlain, kPlain, kPlain, kPlain, kPlain}, true,
        "\U0001F600"},
    SplitCase{"SixLongestCharacters",
        "\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605M",
        {"\U0001F600", "\U0001F601", "\U0001F602", "\U0001F603", "\U0001F604", "\U0001F605"},
        {kNone, kNone, kNone, kNone, kNone, kNone}, true, "M"},
    // Not UTF-8: no character takes more bytes than the longest UTF-8 one.
    SplitCase{"StrayContinuationBytes", "M" + std::string(300, '\x80') + "F",
        {"M\x80\x80\x80", "\x80\x80\x80\x80", "\x80\x80\x80\x80", "\x80\x80\x80\x80",
         "\x80\x80\x80\x80", "\x80\x80\x80\x80"},
        {kMale, kNone, kNone, kNone, kNone, kNone}, true, std::string(277, '\x80') + "F"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(PileFileTest, CentresStartFromTheGridOrigin) {
    OriginX = 10;
    OriginY = -20;
    // Column 2 gives 10 + 2 * 17 = 44 and row 1 gives -20 + 30 = 10.
    EXPECT_EQ(Draw(WritePile("2,1,-\r\n")), DrawnBy({{P, 44, 10, 0}}));
}

TEST_F(PileFileTest, NeighbouringTabAndNotchTraceTheSameChain) {
    const std::vector<Segment> drawn = Draw(WritePile("0,0,--M---\r\n2,0,-----F\r\n"));
    // Each record gives five plain segments and one five-segment glyph, so ten per tile. The fixed
    // offsets below depend on this size.
    ASSERT_EQ(drawn.size(), 20u);
    // Two plain segments come before the male tab, five before the female notch.
    const std::vector<Segment> tab(drawn.begin() + 2, drawn.begin() + 7);
    // The second tile starts at index 10 and its notch is in the last slot, after five plain
    // segments, hence 15. Slot 2 of tile 0,0 and slot 5 of tile 2,0 are the same shared edge.
    const std::vector<Segment> notch(drawn.begin() + 15, drawn.end());
    EXPECT_EQ(tab, notch);
}

TEST_F(PileFileTest, ModuleVariablesHoldTheLastValuesRead) {
    Draw(WritePile("2,1,MF\r\n-3,7,xyz\r\n"));
    EXPECT_EQ(TileCol, -3);
    EXPECT_EQ(TileRow, 7);
    EXPECT_EQ(EdgeCodes, "xyz");

    reader::CloseAllFiles();
    // The variables keep the record that failed, which shows that all three fields are stored
    // before the centre is computed.
    EXPECT_THROW(Draw(WritePile("2,1,MF\r\n1925,4,M\r\n")), std::overflow_error);
    EXPECT_EQ(TileCol, 1925);
    EXPECT_EQ(TileRow, 4);
    EXPECT_EQ(EdgeCodes, "M");
}

TEST_F(PileFileTest, OverflowNamesItsAxisAndField) {
    struct Case {
        std::string text;
        char axis;
        // Line and column, both counted from 1. The leading space is skipped, so 1925 is at column
        // 2; a quoted field is located by its opening quote, here column 3.
        reader::Position where;
    };
    for (const Case& row :
         {Case{"2,1,MF\r\n 1925,4,M\r\n", 'x', {2, 2}}, Case{"0,\"1091\",M", 'y', {1, 3}}}) {
        try {
            Draw(WritePile(row.text));
            ADD_FAILURE() << row.text << " drew without overflow";
        } catch (const reader::CentreOverflow& overflow) {
            EXPECT_EQ(overflow.Axis(), row.axis) << row.text;
            EXPECT_EQ(overflow.Where(), row.where) << row.text;
        }
        // The overflow left the pile file open, and the next case runs under the same file number.
        reader::CloseAllFiles();
    }
}

TEST_F(PileFileTest, FolderOrPipeFailsAtOnce) {
    EXPECT_THROW(Draw(QFile::encodeName(mFolder.path()).toStdString()), reader::InputError);
    reader::CloseAllFiles();

    const QString pipe = mFolder.filePath("pipe");
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here,
    // so a reader that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_THROW(Draw(QFile::encodeName(pipe).toStdString()), reader::InputError);
}

// The sample pile shows every edge kind, a ring of neighbours that fit around one tile, and
// tiles partly off the canvas. On a mismatch the drawn canvas is written to the test's working
// directory; to refresh the reference after a deliberate change, check that image by eye and
// copy it over tests/data/sample-pile.png.
TEST_F(PileFileTest, SamplePileMatchesItsReferenceCanvas) {
    drawing::PersistentImage canvas(drawing::kDrawingAreaWidth, drawing::kDrawingAreaHeight);
    {
        // The inner scope ends the registration before the image is compared.
        const drawing::CanvasRegistration registration(canvas);
        DrawPileFile(KORTIVA_TEST_DATA "/sample-pile.TXT");
    }
    const QImage reference(QStringLiteral(KORTIVA_TEST_DATA "/sample-pile.png"));
    const ::testing::AssertionResult same = testing::SameImage(canvas.Image(), reference);
    if (!same) {
        const QString actualPath = QDir::current().absoluteFilePath("sample-pile.actual.png");
        // Saved before FAIL, which returns from the test.
        canvas.Image().save(actualPath);
        FAIL() << same.message() << "; drawn canvas written to " << actualPath.toStdString();
    }
}

TEST(ClearCanvasTest, LeavesTheRegisteredCanvasWhiteWithoutAPicture) {
    drawing::PersistentImage canvas(drawing::kDrawingAreaWidth, drawing::kDrawingAreaHeight);
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    canvas.SetPicture(picture);
    // Gives the canvas drawn content besides the picture, so that clearing has to remove both.
    canvas.DrawSegment(0, 100, 300, 100);

    ClearCanvas(); // with no canvas registered: nothing happens
    EXPECT_TRUE(canvas.HasPicture());

    const drawing::CanvasRegistration registration(canvas);
    ClearCanvas();
    EXPECT_FALSE(canvas.HasPicture());
    EXPECT_TRUE(testing::IsWhite(canvas.Image()));
}

} // namespace
} // namespace kortiva::Module1
