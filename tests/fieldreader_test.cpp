/*
 * Runs FieldReader over small texts and compares what it delivers with tables of expected results.
 * Transcript and Places drive one reader through a string of step letters and turn each value or
 * InputError into a string, so that a whole session compares as one list. Stream supplies the same
 * text whole or through OneByteAtATime, and the rows of both tables must pass either way. Records
 * are also read twice, by TryReadPlainRecord and field by field, and must agree. The last tests
 * take iconv as the reference for single bytes, and use Utf8 and Quoted to build a long input
 * whose records are known beforehand.
 */
#include "pilerecords.h"

#include "reader/fieldreader.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace kortiva::reader {
namespace {

// The code points of UTF-8 text, which the reader always delivers well formed.
std::u32string CodePoints(const std::string& text) {
    std::u32string codes;
    for (std::size_t at = 0; at < text.size();) {
        // Where char is signed, a byte from 0x80 up would be negative, compare below 0x80 and pass
        // for a one-byte character.
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask drops the length marker of the lead byte: 1F for two bytes, 0F for three, 07
        // for four. For E2 82 AC the lead leaves 2, then 2 << 6 | 02 gives 82, and 82 << 6 | 2C
        // gives U+20AC.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t more = 1; more < length; ++more)
            code = (code << 6) | (static_cast<unsigned char>(text[at + more]) & 0x3F);
        codes += code;
        // Nothing here checks the following bytes, so the text must end on a complete character.
        at += length;
    }
    return codes;
}

// Printable ASCII as it is, anything else as its code point, so that decoding is checked exactly.
std::string Show(const std::string& text) {
    // The brackets make an empty text visible as [] and show blanks at either end of a field.
    std::string shown = "[";
    for (const char32_t character : CodePoints(text)) {
        // Control characters and DEL fall outside this range, so a tab inside a field appears as
        // <0009> in an expected list.
        if (character >= 0x20 && character < 0x7F) {
            shown += static_cast<char>(character);
        } else {
            // Even eight hexadecimal digits with the brackets and the final zero take 11
            // characters, so no code is cut short.
            char code[16];
            std::snprintf(code, sizeof code, "<%04X>", static_cast<unsigned>(character));
            shown += code;
        }
    }
    return shown + "]";
}

// A failed read is recognised as harmless by finding this value and kUntouchedText still in place,
// so no row should use either as a field it expects to read.
constexpr std::int16_t kUntouchedNumber = 777;
const std::string kUntouchedText = "untouched";

// Performs `steps` ('n' reads a number, 't' a text, 'e' asks AtEnd) and lists what each gave; a
// failure shows its message, and "changed" if it touched its target. AtEnd closes the list.
std::vector<std::string> Transcript(FieldReader& reader, std::string_view steps) {
    std::vector<std::string> shown;
    for (const char step : steps) {
        // AtEnd is asked without reading, so an 'e' between two reads also checks that asking does
        // not use up a field.
        if (step == 'e') {
            shown.push_back(reader.AtEnd() ? "end" : "more");
            continue;
        }
        // Set afresh for each step, so that a value from an earlier read cannot pass for a change
        // made by this one. They stand outside the try block because the handler looks at them.
        std::int16_t number = kUntouchedNumber;
        std::string text = kUntouchedText;
        try {
            // Any letter other than 'e' and 'n' reads a text.
            if (step == 'n') {
                reader.Read(number);
                shown.push_back(std::to_string(number));
            } else {
                reader.Read(text);
                shown.push_back(Show(text));
            }
        } catch (const InputError& error) {
            // Both targets are compared although the step passed only one to the reader; the other
            // still holds its starting value.
            const bool untouched = number == kUntouchedNumber && text == kUntouchedText;
            // Only InputError becomes an entry, and the loop then goes on. That is how a row
            // checks that reading resumes at the following field: "ab"c,d gives a failure and then
            // [d].
            shown.push_back((untouched ? "fail: " : "changed: ") + std::string(error.what()));
        }
    }
    // This last entry shows whether the steps used up the input, so a field left unread fails the
    // row even if each value was right.
    shown.push_back(reader.AtEnd() ? "end" : "more");
    return shown;
}

// Hands out one byte per request, so that every rule also reaches a refill at every position.
class OneByteAtATime : public std::stringbuf {
public:
    using std::stringbuf::stringbuf;

protected:
    // Capping the count leaves the end of the text as the only case that returns 0. A reader that
    // took a short count for the end would stop after its first byte.
    std::streamsize xsgetn(char* target, std::streamsize count) override {
        // The template argument is needed because count is a streamsize and 1 an int, from which
        // std::min could not deduce one type.
        return std::stringbuf::xsgetn(target, std::min<std::streamsize>(count, 1));
    }
};

// One row of the reading rules, run through Transcript.
struct ReaderCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string input;
    std::string_view steps;
    // Holds one entry for each step and one more for the closing AtEnd, so the six steps "nntnnt"
    // need seven entries.
    std::vector<std::string> expected;
};

// GoogleTest finds this by the namespace of its argument and would otherwise print the raw bytes
// of the row.
void PrintTo(const ReaderCase& row, std::ostream* out) {
    *out << row.name;
}

// These include the "fail: " prefix, so a row that uses them also demands an untouched target.
// They must be defined before the table, which copies them while it is being initialised in order
// of definition.
const std::string kNoField = "fail: no field before the end of the text";
const std::string kNotANumber = "fail: not a whole number";
const std::string kOutOfRange = "fail: number out of range";

// clang-format off
const ReaderCase kReaderCases[] = {
    {"LineEndLf",               "1,2,ab\n3,4,cd\n",             "nntnnt", {"1", "2", "[ab]", "3", "4", "[cd]", "end"}},
    {"LineEndCrLf",             "1,2,ab\r\n3,4,cd\r\n",         "nntnnt", {"1", "2", "[ab]", "3", "4", "[cd]", "end"}},
    {"LineEndCr",               "1,2,ab\r3,4,cd\r",             "nntnnt", {"1", "2", "[ab]", "3", "4", "[cd]", "end"}},
    {"LineEndEndsFieldOnly",    "1,2\nx",                       "nnt",    {"1", "2", "[x]", "end"}},
    {"ByteOrderMark",           "\xEF\xBB\xBF" "5,x",           "nt",     {"5", "[x]", "end"}},
    {"LaterByteOrderMark",      "x,\xEF\xBB\xBF" "y",           "tt",     {"[x]", "[<FEFF>y]", "end"}},
    {"BlanksAroundUnquoted",    " \t7 , 8\t,  a \t b \t\r\n",   "nnt",    {"7", "8", "[a <0009> b]", "end"}},
    {"QuotedComma",             "\"a,b\",c",                    "tt",     {"[a,b]", "[c]", "end"}},
    {"QuotedLineEnds",          "\"a\r\nb\rc\nd\",e",           "tt",     {"[a<000D><000A>b<000D>c<000A>d]", "[e]", "end"}},
    {"DoubledQuote",            "\"say \"\"hi\"\"\",\"\"\"\"",  "tt",     {"[say \"hi\"]", "[\"]", "end"}},
    {"EmptyQuoted",             "\"\",x",                       "tt",     {"[]", "[x]", "end"}},
    {"BlanksInsideQuotesKept",  " \t\" a \" \t,x",              "tt",     {"[ a ]", "[x]", "end"}},
    {"TextAfterClosingQuote",   "\"ab\"c,d",                    "tt",     {"fail: text after the closing quote", "[d]", "end"}},
    {"UnclosedQuote",           "\"ab,cd\n",                    "t",      {"fail: quoted text is not closed", "end"}},
    {"QuoteInsideUnquoted",     "a\"b\",c",                     "tt",     {"[a\"b\"]", "[c]", "end"}},
    {"TrailingLineEnds",        "1,2,x\n\r\n\r\r\n",            "nnt",    {"1", "2", "[x]", "end"}},
    {"TrailingBlankLines",      "1,2,x\n  \n\t\r\n ",           "nnt",    {"1", "2", "[x]", "end"}},
    {"BlankLinesBetween",       "\n \r\n1,2,x\n\n \t\n3,4,y",   "nntnnt", {"1", "2", "[x]", "3", "4", "[y]", "end"}},
    {"EmptyText",               "",                             "et",     {"end", kNoField, "end"}},
    {"OnlyBlankLines",          " \r\n\t\n",                    "n",      {kNoField, "end"}},
    {"CommaAtEndOfLine",        "1,2,\n3,4,x",                  "nntnnt", {"1", "2", "[]", "3", "4", "[x]", "end"}},
    {"CommaAtEndOfText",        "1,2, \t",                      "nnt",    {"1", "2", "[]", "end"}},
    {"CommaPromisesField",      "x,",                           "etet",   {"more", "[x]", "more", "[]", "end"}},
    {"MissingLastField",        "1,2",                          "nnt",    {"1", "2", kNoField, "end"}},
    {"MissingFieldThenBlanks",  "1,2\n\n",                      "nnt",    {"1", "2", kNoField, "end"}},
    {"NumberLimits",            "-32768,32767,+5,0007,-0",      "nnnnn",  {"-32768", "32767", "5", "7", "0", "end"}},
    {"NumberOutOfRange",        "-32769,32768,99999999999999999999", "nnn", {kOutOfRange, kOutOfRange, kOutOfRange, "end"}},
    {"NotANumber",              ",2.5,1e3,0x10,12a,-,+, + 5,1 2,\xD9\xA3", "nnnnnnnnnn",
                                {kNotANumber, kNotANumber, kNotANumber, kNotANumber, kNotANumber,
                                 kNotANumber, kNotANumber, kNotANumber, kNotANumber, kNotANumber, "end"}},
    {"QuotedNumber",            "\"12\",\" 3\"",                "nn",     {"12", kNotANumber, "end"}},
    {"Utf8MultiByte",           "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "t", {"[caf<00E9> <20AC> <1F600>]", "end"}},
    {"Cp1252Fallback",          "\x80\x9F\x81\x8D\x8F\x90\x9D,caf\xE9,\xFF", "ttt",
                                {"[<20AC><0178><0081><008D><008F><0090><009D>]", "[caf<00E9>]", "[<00FF>]", "end"}},
    {"Utf8Overlong",            "\xC0\xAF,\xE0\x80\xAF,\xF0\x80\x80\x80", "ttt",
                                {"[<00C0><00AF>]", "[<00E0><20AC><00AF>]", "[<00F0><20AC><20AC><20AC>]", "end"}},
    {"Utf8Surrogate",           "\xED\xA0\x80",                 "t",      {"[<00ED><00A0><20AC>]", "end"}},
    {"Utf8BeyondUnicode",       "\xF4\x90\x80\x80,\xF5\x80",    "tt",     {"[<00F4><0090><20AC><20AC>]", "[<00F5><20AC>]", "end"}},
    {"Utf8Truncated",           "\xE2\x82,\xC3(,\xF0\x9F\x98",  "ttt",
                                {"[<00E2><201A>]", "[<00C3>(]", "[<00F0><0178><02DC>]", "end"}},
};
// clang-format on

class FieldReaderTest : public ::testing::TestWithParam<std::tuple<ReaderCase, bool>> {};

// The text whole, or a byte at a time.
std::unique_ptr<std::streambuf> Stream(const std::string& text, bool byteByByte) {
    // The caller receives sole ownership and hands it on to the reader.
    if (byteByByte)
        return std::make_unique<OneByteAtATime>(text);
    return std::make_unique<std::stringbuf>(text);
}

// Names a case of a table that runs each row whole and byte by byte.
template <class Info> std::string CaseName(const Info& info) {
    // Each row runs twice, so the suffix keeps the two names apart, as in LineEndLf_Whole and
    // LineEndLf_ByteByByte. It works for any parameter whose first element has a name and whose
    // second is the flag.
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) ? "_ByteByByte" : "_Whole");
}

TEST_P(FieldReaderTest, FollowsTheRule) {
    const auto& [row, byteByByte] = GetParam();
    FieldReader reader(Stream(row.input, byteByByte));
    EXPECT_EQ(Transcript(reader, row.steps), row.expected);
}

// Combine pairs each row with false and true, and thus with both kinds of stream.
INSTANTIATE_TEST_SUITE_P(Rules, FieldReaderTest,
                         ::testing::Combine(::testing::ValuesIn(kReaderCases), ::testing::Bool()),
                         [](const auto& info) { return CaseName(info); });

// Like Transcript, with 's' to skip to the next line, and each field or failure followed by where
// it begins ("@line:column") and, for a failure, what was found there.
std::vector<std::string> Places(FieldReader& reader, std::string_view steps) {
    // Unlike in Transcript, there is no closing entry and a skip adds none, so the five steps
    // "nsnnt" expect four entries.
    std::vector<std::string> shown;
    const auto at = [](const Position& where) {
        return "@" + std::to_string(where.line) + ":" + std::to_string(where.column);
    };
    for (const char step : steps) {
        if (step == 's') {
            // Quotes do not hold a skip back: after the 1 of 1,x"y,"z the row SkipToTheNextLine
            // expects the next field at 2:1, though a quote is still open at the line end.
            reader.SkipToNextLine();
            continue;
        }
        std::int16_t number = 0;
        std::string text;
        try {
            if (step == 'n') {
                reader.Read(number);
                // FieldStart refers to the field read last, so it is asked before the next Read
                // can move it.
                shown.push_back(std::to_string(number) + at(reader.FieldStart()));
            } else {
                reader.Read(text);
                shown.push_back(Show(text) + at(reader.FieldStart()));
            }
        } catch (const InputError& error) {
            // The place comes from the error, since it need not be where the field begins: for
            // "ab" c,d it is 1:6, where the stray c stands, while the field starts at 1:1.
            shown.push_back(std::string(error.what()) + at(error.Where()) +
                            (error.Found().empty() ? "" : " found " + error.Found()));
        }
    }
    return shown;
}

// What a record read field by field gives: its three fields, where each begins, and where
// reading stands after it.
struct RecordRead {
    // The defaults matter after a failure: fields that were not reached stay 0 or empty on both
    // sides of a comparison.
    std::int16_t first = 0;
    std::int16_t second = 0;
    std::string text;
    Position firstStart;
    Position secondStart;
    Position textStart;
    Position after;
    std::string failure; // what a failure said, and where
    // Compares every member, so two reads are equal only if values, places, final position and
    // failure all agree.
    bool operator==(const RecordRead&) const = default;
};

// Makes a mismatch readable, with a record shown as 2@1:7 1@1:9 [MF-MF-]@1:11 followed by the
// final position and any failure.
void PrintTo(const RecordRead& read, std::ostream* out) {
    const auto at = [](const Position& where) {
        return std::to_string(where.line) + ":" + std::to_string(where.column);
    };
    *out << read.first << "@" << at(read.firstStart) << " " << read.second << "@"
         << at(read.secondStart) << " " << Show(read.text) << "@" << at(read.textStart) << " then "
         << at(read.after) << " " << read.failure;
}

// Stops at the first failure and keeps the fields read before it, so that failing records can be
// compared as well.
RecordRead FieldByField(FieldReader& reader) {
    RecordRead read;
    try {
        reader.Read(read.first);
        read.firstStart = reader.FieldStart();
        reader.Read(read.second);
        read.secondStart = reader.FieldStart();
        reader.Read(read.text);
        read.textStart = reader.FieldStart();
    } catch (const InputError& error) {
        read.failure = std::string(error.what()) + " at " + std::to_string(error.Where().line) +
                       ":" + std::to_string(error.Where().column);
    }
    // Taken after a failure too, so the comparison covers how far a failing read went.
    read.after = reader.Here();
    return read;
}

struct PlainRecordCase {
    const char* name;
    std::string record;
    // What TryReadPlainRecord must return. False does not mean that the record is wrong: 000007 is
    // a number that reading by fields accepts as 7, yet it is to be declined. A comma after the
    // text is enough to end a plain record, whereas a missing line end or a final \r is not.
    bool plain; // read at once
};

void PrintTo(const PlainRecordCase& row, std::ostream* out) {
    *out << row.name;
}

// clang-format off
const PlainRecordCase kPlainRecordCases[] = {
    {"Plain",                 "2,1,MF-MF-\n",             true},
    {"LimitsAndCrLf",         "-32768,32767,mf--FF\r\n", true},
    {"SignsAndACommaAfter",   "+5,-0,x,",                 true},
    {"EmptyText",             "1,2,\n",                   true},
    {"QuoteInsideText",       "1,2,a\"b\n",               true},
    {"SixDigits",             "000007,1,M\n",             false},
    {"OutOfRange",            "32768,1,M\n",              false},
    {"BlankBeforeANumber",    "1, 2,M\n",                 false},
    {"QuotedText",            "1,2,\"MF\"\n",             false},
    {"BlankInsideText",       "1,2,a b\n",                false},
    {"BlankAfterText",        "1,2,M \n",                 false},
    {"NotAscii",              "1,2,caf\xC3\xA9\n",        false},
    {"NoLineEndYet",          "1,2,M",                    false},
    {"CrAtTheEndOfTheBuffer", "1,2,M\r",                  false},
    {"TwoFields",             "1,2\n",                    false},
    {"NotANumber",            "x,1,M\n",                  false},
};
// clang-format on

class PlainRecordTest : public ::testing::TestWithParam<PlainRecordCase> {};

// A record read at once reads as it does field by field; any other is left whole for the fields.
TEST_P(PlainRecordTest, ReadsAsFieldByField) {
    const PlainRecordCase& row = GetParam();
    // After a first record, so that the record begins past the start of a line.
    const std::string input = "0,0,x," + row.record;
    // Two readers over equal text, because each reading uses up its input.
    FieldReader atOnce(Stream(input, false));
    FieldReader byFields(Stream(input, false));
    // Both move past the six characters of the first record, so the tested one begins at column 7.
    FieldByField(atOnce);
    FieldByField(byFields);
    const Position start = atOnce.Here();

    RecordRead read;
    std::string_view text;
    // An assertion that ends the test, because the branches below rely on the answer matching the
    // row.
    ASSERT_EQ(
        atOnce.TryReadPlainRecord(read.first, read.second, text, read.firstStart, read.secondStart),
        row.plain);
    if (!row.plain) {
        // A declined record must leave the position where it was, or the fields could not be read
        // from its start.
        EXPECT_EQ(atOnce.Here(), start);
        // Replaces the whole of read, so anything the declined attempt put there has no effect on
        // the comparison.
        read = FieldByField(atOnce);
    } else {
        // Copied before atOnce is used for any further reading, since a view does not own its
        // characters.
        read.text = text;
        // The call gives the starts of the two numbers through its arguments; the start of the
        // text, as the last field, comes from FieldStart.
        read.textStart = atOnce.FieldStart();
        read.after = atOnce.Here();
    }
    EXPECT_EQ(read, FieldByField(byFields));
}

INSTANTIATE_TEST_SUITE_P(Records, PlainRecordTest, ::testing::ValuesIn(kPlainRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
    const char* name;
    std::string input;
    std::string_view steps;
    // One entry for each 'n' or 't' step, as Places writes it, with lines and columns counted from
    // 1.
    std::vector<std::string> expected;
};

void PrintTo(const PlaceCase& row, std::ostream* out) {
    *out << row.name;
}

// Parentheses are needed here: braces would make a text of two characters, the one with code 40
// and a 7. Forty digits exceed the 32 characters after which the row expects the found text to be
// cut and marked with dots.
const std::string kLongNumber(40, '7');

// clang-format off
const PlaceCase kPlaceCases[] = {
    {"FieldsOfTwoRecords",        "2,1,MF-MF-\r\n-3,40,x",      "nntnnt", {"2@1:1", "1@1:3", "[MF-MF-]@1:5", "-3@2:1", "40@2:4", "[x]@2:7"}},
    {"BlanksBeforeFields",        " \t7 ,  8",                  "nn",     {"7@1:3", "8@1:8"}},
    {"LineEndsOfEachKind",        "a\r\nb\rc\nd",               "tttt",   {"[a]@1:1", "[b]@2:1", "[c]@3:1", "[d]@4:1"}},
    {"BlankLinesCount",           "\n \r\n\tx",                 "t",      {"[x]@3:2"}},
    {"CharactersNotBytes",        "\xC3\xA9\xE2\x82\xAC,x",     "tt",     {"[<00E9><20AC>]@1:1", "[x]@1:4"}},
    {"Cp1252ByteIsOneCharacter",  "\x96\x96,x",                 "tt",     {"[<2013><2013>]@1:1", "[x]@1:4"}},
    {"ByteOrderMarkTakesNoColumn","\xEF\xBB\xBF" "5,x",         "nt",     {"5@1:1", "[x]@1:3"}},
    {"QuotedLineEndsCount",       "\"a\r\nb\",c",               "tt",     {"[a<000D><000A>b]@1:1", "[c]@2:4"}},
    {"BadNumberAtItsField",       "1, 12a,x",                   "nnt",    {"1@1:1", "not a whole number@1:4 found 12a", "[x]@1:8"}},
    {"OutOfRangeAtItsField",      "x,-99999",                   "tn",     {"[x]@1:1", "number out of range@1:3 found -99999"}},
    {"LongNumberFoundIsCut",      kLongNumber + "x",            "n",      {"not a whole number@1:1 found " + kLongNumber.substr(0, 32) + "..."}},
    {"QuotedBadNumber",           "\"1\"\"2\"",                 "n",      {"not a whole number@1:1 found 1\"2"}},
    {"UnclosedQuoteAtTheQuote",   "1, \"ab\ncd",                "nt",     {"1@1:1", "quoted text is not closed@1:4"}},
    {"UnclosedQuoteInANumber",    "\"12",                       "n",      {"quoted text is not closed@1:1 found 12"}},
    {"TextAfterQuoteAtTheText",   "\"ab\" c,d",                 "tt",     {"text after the closing quote@1:6", "[d]@1:8"}},
    {"NoFieldAtTheEnd",           "1,2\n",                      "nnt",    {"1@1:1", "2@1:3", "no field before the end of the text@2:1"}},
    {"SkipToTheNextLine",         "1,x\"y,\"z\r\n2,3,w",        "nsnnt",  {"1@1:1", "2@2:1", "3@2:3", "[w]@2:5"}},
    {"SkipAfterAFailure",         "1,a,x\n2,3,y",               "nnsnnt", {"1@1:1", "not a whole number@1:3 found a", "2@2:1", "3@2:3", "[y]@2:5"}},
};
// clang-format on

class FieldPlaceTest : public ::testing::TestWithParam<std::tuple<PlaceCase, bool>> {};

// Running byte by byte as well checks that line and column counts do not depend on where a refill
// falls, such as between \r and \n.
TEST_P(FieldPlaceTest, TellsWhereEachFieldAndFailureBegins) {
    const auto& [row, byteByByte] = GetParam();
    FieldReader reader(Stream(row.input, byteByByte));
    EXPECT_EQ(Places(reader, row.steps), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Places, FieldPlaceTest,
                         ::testing::Combine(::testing::ValuesIn(kPlaceCases), ::testing::Bool()),
                         [](const auto& info) { return CaseName(info); });

// Hands out its text, then fails as a stream does when the device behind it fails.
class FailsAfterItsText : public std::stringbuf {
public:
    using std::stringbuf::stringbuf;

protected:
    // All the text is delivered first, in parts if need be; only the request that finds nothing
    // left throws, where an ordinary buffer would report the end.
    std::streamsize xsgetn(char* target, std::streamsize count) override {
        const std::streamsize got = std::stringbuf::xsgetn(target, count);
        if (got == 0)
            throw std::ios_base::failure("device gone");
        return got;
    }
};

// The text before the failure must still arrive in full. The 4 is the last character and no
// separator follows it, so the reader has to ask for more before it can tell that the number is
// over, and that request fails.
TEST(FieldReaderStreamTest, AStreamThatFailsMidwayIsAReadError) {
    FieldReader reader(std::make_unique<FailsAfterItsText>("1,2,MF\n3,4"));
    std::int16_t number = 0;
    std::string text;
    reader.Read(number);
    reader.Read(number);
    reader.Read(text);
    EXPECT_EQ(text, "MF");
    reader.Read(number);
    EXPECT_EQ(number, 3);
    try {
        reader.Read(number);
        FAIL() << "the read after the failure succeeded";
    } catch (const InputError& error) {
        EXPECT_EQ(error.Failure(), InputFailure::ReadError);
        // Only the beginning is compared, because the standard library may add its own words to
        // the message of ios_base::failure.
        EXPECT_EQ(std::string(error.what()).rfind("read error: device gone", 0), 0u)
            << error.what();
        // Column 4 is just past the 4, where the stream gave out, and not column 3, where the
        // field begins. The extra parentheses keep the macro from splitting its arguments at the
        // comma.
        EXPECT_EQ(error.Where(), (Position{2, 4}));
    }
}

// Each byte from 0x80 up, standing alone, reads as the character the system's converter gives for
// it in Windows-1252; the five bytes that code page leaves undefined stand for themselves.
TEST(FieldReaderDecodingTest, LoneHighBytesReadAsWindows1252) {
    // Naming the byte order keeps the converter from writing a byte order mark, which would fill
    // the four bytes of output by itself.
    const iconv_t toUtf32 = ::iconv_open("UTF-32LE", "WINDOWS-1252");
    if (toUtf32 == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "no Windows-1252 converter on this system";
    // An int, since an unsigned char could never exceed 0xFF and the loop would not end.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        char input = static_cast<char>(byte);
        // Unsigned, so that a byte such as 0xAC does not turn negative when the four are combined.
        unsigned char output[4] = {};
        // iconv moves both pointers and lowers both counts, so all four are set up again for each
        // byte.
        char* inputAt = &input;
        char* outputAt = reinterpret_cast<char*>(output);
        std::size_t inputLeft = 1;
        std::size_t outputLeft = sizeof output;
        // Stays in force when the conversion fails, which covers the undefined bytes. Otherwise
        // the output replaces it, lowest byte first: 0x80 gives AC 20 00 00 and thus U+20AC.
        char32_t expected = static_cast<char32_t>(byte);
        if (::iconv(toUtf32, &inputAt, &inputLeft, &outputAt, &outputLeft) != std::size_t(-1))
            expected = output[0] | output[1] << 8 | output[2] << 16 | output[3] << 24;

        // A single byte from 0x80 up is never well formed UTF-8, so each of these texts must take
        // the fallback.
        FieldReader reader(std::make_unique<std::stringbuf>(std::string(1, input)));
        std::string text;
        reader.Read(text);
        EXPECT_EQ(CodePoints(text), std::u32string(1, expected)) << "byte 0x" << std::hex << byte;
    }
    ::iconv_close(toUtf32);
}

// The inverse of CodePoints. U+20AC is below 0x10000 and takes three bytes: E0 | 2, 80 | 02 and 80
// | 2C, which is E2 82 AC. The argument must hold valid code points, as surrogates are not turned
// away.
std::string Utf8(const std::u32string& text) {
    std::string bytes;
    for (const char32_t code : text) {
        if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            // The branch limits the code to 11 bits, so at most five remain after the shift and
            // the lead byte needs no mask.
            bytes += static_cast<char>(0xC0 | (code >> 6));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += static_cast<char>(0xE0 | (code >> 12));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (code >> 18));
            bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

// Doubles each quote inside the text, so say "hi" becomes "say ""hi""" and an empty text becomes
// "". Going byte by byte is enough, since no byte of a multi-byte character equals a quote.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Many records of varied length put every field, escape and multi-byte character across the
// boundaries of the reader's buffer somewhere.
TEST(FieldReaderStreamTest, RecordsAcrossBufferBoundaries) {
    // Contains what a field can hold only inside quotes: commas, line ends and blanks at its
    // edges. The other alphabet has none of these and can be written bare.
    const std::u32string anyText = U"a\u00E9\u20AC\U0001F600,\" \r\n";
    const std::u32string plainText = U"b\u00E9\u20AC\U0001F600";
    std::vector<testing::Record> written;
    std::string input;
    for (int index = 0; index < 40000; ++index) {
        // Lengths run from 0 to 22 and the starting character shifts with the index. Record 2
        // holds U+20AC and U+1F600 in quotes; record 23 is empty and bare, so its line ends with a
        // comma.
        const std::u32string& alphabet = index % 2 == 0 ? anyText : plainText;
        std::u32string codes;
        for (int at = 0; at < index % 23; ++at)
            codes += alphabet[(index + at) % alphabet.size()];
        // The first number runs from -20000 to 19999 and the second from 0 to 299, so both fit 16
        // bits while their varying digits shift the records against the buffer.
        const testing::Record record{static_cast<std::int16_t>(index - 20000),
                                     static_cast<std::int16_t>(index % 300), Utf8(codes)};
        written.push_back(record);
        // Quoting must follow the choice of alphabet above. Line ends change on a cycle of three,
        // so both kinds of text meet both kinds of line end.
        input += std::to_string(record.col) + "," + std::to_string(record.row) + "," +
                 (index % 2 == 0 ? Quoted(record.codes) : record.codes) +
                 (index % 3 == 0 ? "\r\n" : "\n");
    }

    FieldReader reader(std::make_unique<std::stringbuf>(input));
    // The generic lambda lets one callable reach both the number and the text overload of Read.
    const std::vector<testing::Record> read = testing::ReadRecords(
        [&] { return reader.AtEnd(); }, [&](auto& field) { reader.Read(field); });
    // Ends the test on a mismatch, which keeps the index below within both lists.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t index = 0; index < read.size(); ++index)
        ASSERT_TRUE(read[index] == written[index]) << "record " << index;
}

} // namespace
} // namespace kortiva::reader
