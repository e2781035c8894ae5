#include "pile/check.h"

#include "pile/inorder.h"
#include "pile/pilereading.h"
#include "pile/tileset.h"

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
        if ((static_cast<unsigned char>(rest[at]) & 0xC0) != 0x80 &&
            characters++ == kShownCharacters)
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
    // A warning about one edge code is reported at its character, the others where the edge
    // codes begin.
    const auto warn = [&](int slot, const auto&... message) {
        report.Add(severity, [&](Diagnostic& diagnostic) {
            diagnostic.where =
                slot < 0 ? read.codesStart
                         : reader::CharacterPosition(read.codesStart, read.codesQuoted, read.codes,
                                                     static_cast<std::size_t>(slot));
            AppendTo(diagnostic.message, message...);
            diagnostic.tile = TileRef{tile.column, tile.row, slot, tile.start};
        });
    };
    for (int slot = 0; slot < codes.count; ++slot) {
        if (codes.kinds[slot] == EdgeKind::None)
            warn(slot, "the ", EdgeName(slot), " edge code of tile ", tile.column, ',', tile.row,
                 " is ", Quoted(codes.Character(slot)),
                 ", which draws nothing: expected M, m, F, f or -");
    }
    if (codes.count == 0) {
        warn(-1, "the edge codes of tile ", tile.column, ',', tile.row,
             " are empty: none of its edges is drawn");
    } else if (codes.count < kSlotCount) {
        std::vector<int> undrawn;
        for (int slot = codes.count; slot < kSlotCount; ++slot)
            undrawn.push_back(slot);
        warn(-1, "the edge codes of tile ", tile.column, ',', tile.row, " have only ", codes.count,
             codes.count == 1 ? " character" : " characters", ": its ", EdgesNamed(undrawn),
             undrawn.size() == 1 ? " is" : " are", " not drawn");
    } else if (codes.more) {
        warn(-1, "the edge codes of tile ", tile.column, ',', tile.row,
             " have more than 6 characters: ", IgnoredRest(codes), " after the sixth is ignored");
    }
}

namespace {

// What the check gathers from the records of one file.
class RecordCheck {
public:
    RecordCheck(std::ostream& out, const CheckOptions& options, const std::string& file)
        : mReport(out, options.format, options.quiet, file), mTiles(mReport),
          mReading(AfterFailure::GoOn) {}

    // Reads the file, walks its tiles and writes the summary. False when an error was reported.
    bool Run(const std::string& file) {
        const auto failed = [this](const Diagnostic& failure) { mReport.Add(failure); };
        FitCounts fit;
        if (std::optional<reader::FieldReader> pile = mReading.Open(file, failed)) {
            mReading.Read(
                *pile, [this](const ReadTile& tile) { Take(tile); }, failed);
            fit = mTiles.Finish();
        }
        const ReadOutcome& outcome = mReading.Outcome();
        mReport.Summarize({mTileCount, fit.fitting, fit.mismatched, fit.open, outcome.importFails,
                           outcome.importStops});
        return mReport.Errors() == 0;
    }

private:
    void Take(const ReadTile& tile) {
        ++mTileCount;
        if (!EdgeCodesClean(tile)) [[unlikely]]
            ReportEdgeCodes(tile, mReport, Severity::Warning);
        mTiles.Add(tile.tile);
    }

    Report mReport;
    TileSet mTiles;
    std::int64_t mTileCount = 0;
    PileReading mReading;
};

// One file's report, written where it was checked.
struct CheckedFile {
    std::string report;
    bool clean;
};

} // namespace

int Check(const CheckOptions& options, std::ostream& out) {
    bool clean = true;
    if (options.files.size() == 1 || options.threads <= 1) {
        // Straight out, as it is found.
        for (const std::string& file : options.files)
            clean = RecordCheck(out, options, file).Run(file) && clean;
        return clean ? 0 : 1;
    }
    RunInOrder(
        options.files.size(), options.threads,
        [&](std::size_t at) {
            std::ostringstream report;
            const std::string& file = options.files[at];
            const bool fileClean = RecordCheck(report, options, file).Run(file);
            return CheckedFile{std::move(report).str(), fileClean};
        },
        [&](std::size_t, const CheckedFile& checked) {
            out << checked.report;
            clean = checked.clean && clean;
        });
    return clean ? 0 : 1;
}

} // namespace kortiva::pile
