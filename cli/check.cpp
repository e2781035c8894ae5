#include "cli/check.h"

#include "cli/pilereading.h"
#include "cli/tileset.h"

namespace kortiva::pile {
namespace {

using Module1::EdgeKind;
using Module1::kSlotCount;

constexpr std::size_t kShownCharacters = platform::InputError::kFoundLength;

// What follows the sixth character, at most kShownCharacters of it.
std::string IgnoredRest(const Module1::EdgeCodeList& codes) {
    const std::string_view rest = codes.Rest();
    std::size_t characters = 0;
    for (std::size_t at = 0; at < rest.size(); ++at) {
        if ((static_cast<unsigned char>(rest[at]) & 0xC0) != 0x80 &&
            characters++ == kShownCharacters)
            return Quoted(rest.substr(0, at)) + "...";
    }
    return Quoted(rest);
}

// Most tiles: six codes that each draw an edge, and nothing after them.
bool EdgeCodesClean(const Module1::EdgeCodeList& codes) {
    static_assert(kSlotCount == 6);
    const auto& kinds = codes.kinds;
    return codes.count == kSlotCount && !codes.more && kinds[0] != EdgeKind::None &&
           kinds[1] != EdgeKind::None && kinds[2] != EdgeKind::None &&
           kinds[3] != EdgeKind::None && kinds[4] != EdgeKind::None && kinds[5] != EdgeKind::None;
}

void WarnOfEdgeCodes(const ReadTile& tile, Report& report) {
    const Module1::EdgeCodeList& codes = tile.codes;
    // Each of these warnings is told where the edge codes begin, about the whole tile.
    const auto warn = [&](int slot, const auto&... message) {
        report.Add(Severity::Warning, [&](Diagnostic& diagnostic) {
            diagnostic.where = tile.codesStart;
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

bool CheckFile(const std::string& file, const CheckOptions& options, std::ostream& out) {
    Report report(out, options.format, options.quiet, file);
    TileSet tiles(report);
    Figures figures;
    const ReadOutcome outcome = ReadPile(
        file, AfterFailure::GoOn,
        [&](const ReadTile& tile) {
            ++figures.tiles;
            if (!EdgeCodesClean(tile.codes)) [[unlikely]]
                WarnOfEdgeCodes(tile, report);
            tiles.Add(tile.column, tile.row, tile.codes.kinds, tile.start);
        },
        [&](const Diagnostic& failure) { report.Add(failure); });
    const FitCounts counts = tiles.Finish();
    figures.fitting = counts.fitting;
    figures.mismatched = counts.mismatched;
    figures.open = counts.open;
    figures.importFails = outcome.importFails;
    figures.importStops = outcome.importStops;
    report.Summarize(figures);
    return report.Errors() == 0;
}

} // namespace

int Check(const CheckOptions& options, std::ostream& out) {
    UseDesktopOrigin();
    bool clean = true;
    for (const std::string& file : options.files)
        clean = CheckFile(file, options, out) && clean;
    return clean ? 0 : 1;
}

} // namespace kortiva::pile
