#include "pile/check.h"

#include "pile/failure.h"
#include "pile/inorder.h"
#include "pile/pilereading.h"
#include "pile/tileset.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace kortiva::pile {
namespace {

using grid::EdgeKind;
using grid::kSlotCount;

constexpr std::size_t kShownCharacters = reader::InputError::kFoundLength;

// What follows the sixth character, at most kShownCharacters of it.
std::string IgnoredRest(const reader::EdgeCodeList& codes) {
    const std::string_view rest = codes.Rest();
    std::size_t characters = 0;
    for (std::size_t at = 0; at < rest.size(); ++at) {
        if (!ContinuesCharacter(rest[at]) && characters++ == kShownCharacters)
            return Quoted(rest.substr(0, at)) + "...";
    }
    return Quoted(rest);
}

} // namespace

bool EdgeCodesClean(const ReadTile& read) {
    return read.codes.size() == kSlotCount && read.tile.kinds.AllDrawn();
}

void ReportEdgeCodes(const ReadTile& read, Report& report, Severity severity) {
    const reader::EdgeCodeList codes = reader::SplitEdgeCodes(read.codes);
    const Tile& tile = read.tile;
    // Each points at the character it speaks of: an edge code's own, the first after the
    // sixth; or where the edge codes begin, for what they lack.
    const auto warn = [&](std::string_view code, std::optional<int> character, int slot,
                          const auto&... message) {
        report.Add(severity, code, [&](Diagnostic& diagnostic) {
            diagnostic.where =
                character ? reader::CharacterPosition(read.codesStart, read.codesQuoted, read.codes,
                                                      static_cast<std::size_t>(*character))
                          : read.codesStart;
            AppendTo(diagnostic.message, message...);
            diagnostic.tile = TileRef{tile.column, tile.row, slot, tile.start};
        });
    };
    for (int slot = 0; slot < codes.count; ++slot) {
        if (codes.kinds[slot] == EdgeKind::None)
            warn("edge-code-draws-nothing", slot, slot, "the ", EdgeName(slot),
                 " edge code of tile ", tile.column, ',', tile.row, " is ",
                 Quoted(codes.Character(slot)), ", which draws nothing: expected M, m, F, f or -");
    }
    if (codes.count == 0) {
        warn("edge-codes-empty", std::nullopt, -1, "the edge codes of tile ", tile.column, ',',
             tile.row, " are empty: none of its edges is drawn");
    } else if (codes.count < kSlotCount) {
        std::vector<int> undrawn;
        for (int slot = codes.count; slot < kSlotCount; ++slot)
            undrawn.push_back(slot);
        warn("edge-codes-short", std::nullopt, -1, "the edge codes of tile ", tile.column, ',',
             tile.row, " have only ", Counted(codes.count, "character", "characters"), ": ",
             NotDrawn(undrawn));
    } else if (codes.more) {
        warn("edge-codes-long", kSlotCount, -1, "the edge codes of tile ", tile.column, ',',
             tile.row, " have more than 6 characters: ", IgnoredRest(codes),
             " after the sixth is ignored");
    }
}

namespace {

// How many columns the first edge code stands after where its record begins, when the six stand
// on the record's line a column each (no line end, and no doubled quote between quotes); 0 when
// they do not, or stand too far.
std::uint16_t CodesOffset(const ReadTile& read) {
    const reader::Position first =
        reader::CharacterPosition(read.codesStart, read.codesQuoted, read.codes, 0);
    const reader::Position last =
        reader::CharacterPosition(read.codesStart, read.codesQuoted, read.codes, kSlotCount - 1);
    const std::int64_t offset = first.column - read.tile.start.column;
    if (first.line != read.tile.start.line || last.line != first.line ||
        last.column - first.column != kSlotCount - 1 || offset <= 0 || offset > 0xFFFF)
        return 0;
    return static_cast<std::uint16_t>(offset);
}

// The same for six clean edge codes on the record's line, unquoted: a column each.
std::uint16_t PlainCodesOffset(const ReadTile& read) {
    const std::int64_t offset = read.codesStart.column - read.tile.start.column;
    return offset > 0xFFFF ? 0 : static_cast<std::uint16_t>(offset);
}

// What the check gathers from the records of one file.
class RecordCheck {
public:
    RecordCheck(std::ostream& out, const CheckOptions& options, const std::string& file)
        : mReport(out, options.style, file), mTiles(mReport), mReading(AfterFailure::GoOn) {}

    // Reads the file, walks its tiles and writes the summary. Returns the exit status, and why
    // the file could not be read when it could not.
    std::pair<ExitStatus, std::optional<std::string>> Run(const std::string& file) {
        const auto failed = [this](const Diagnostic& failure) { mReport.Add(failure); };
        FitCounts fit;
        if (std::optional<reader::FieldReader> pile = mReading.Open(file, failed)) {
            mReading.Read(
                *pile, [this](const ReadTile& tile) { Take(tile); }, failed);
            fit = mTiles.Finish();
        }
        const ReadOutcome& outcome = mReading.Outcome();
        if (mTileCount == 0 && !outcome.importFails)
            mReport.Add(EmptyPileWarning());
        mReport.Summarize({mTileCount, fit.fitting, fit.mismatched, fit.open, outcome.importFails,
                           outcome.importStops});
        const ExitStatus status = outcome.unreadable     ? kCannotProceed
                                  : mReport.Errors() > 0 ? kPileErrors
                                                         : kDone;
        return {status, outcome.unreadable};
    }

private:
    void Take(const ReadTile& tile) {
        ++mTileCount;
        const bool plain = EdgeCodesClean(tile) && !tile.codesQuoted &&
                           tile.codesStart.line == tile.tile.start.line;
        if (plain) [[likely]] {
            mTiles.Add(tile.tile, PlainCodesOffset(tile));
            return;
        }
        ReportEdgeCodes(tile, mReport, Severity::Warning);
        mTiles.Add(tile.tile, CodesOffset(tile));
    }

    Report mReport;
    TileSet mTiles;
    std::int64_t mTileCount = 0;
    PileReading mReading;
};

// One file's report, written where it was checked.
struct CheckedFile {
    std::string report;
    ExitStatus status;
    std::optional<std::string> unreadable;
};

} // namespace

int Check(const CheckOptions& options, std::ostream& out, std::ostream& err) {
    int status = kDone;
    const auto finished = [&](ExitStatus fileStatus, const std::optional<std::string>& unreadable) {
        if (unreadable)
            TellError(err, *unreadable);
        status = std::max<int>(status, fileStatus);
    };
    if (options.files.size() == 1 || options.threads <= 1) {
        // Straight out, as it is found.
        for (const std::string& file : options.files) {
            const auto [fileStatus, unreadable] = RecordCheck(out, options, file).Run(file);
            finished(fileStatus, unreadable);
        }
        return status;
    }
    RunInOrder(
        options.files.size(), options.threads,
        [&](std::size_t at) {
            std::ostringstream report;
            const std::string& file = options.files[at];
            auto [fileStatus, unreadable] = RecordCheck(report, options, file).Run(file);
            return CheckedFile{std::move(report).str(), fileStatus, std::move(unreadable)};
        },
        [&](std::size_t, const CheckedFile& checked) {
            out << checked.report;
            finished(checked.status, checked.unreadable);
        });
    return status;
}

} // namespace kortiva::pile
