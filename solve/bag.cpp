/*
 * Turns a pile into the list of tiles the solver works on, in a single pass that either takes a
 * tile or reports it as an error and goes on. The use decides which tests a tile goes through. Two
 * helpers then split the list into parallel lists of cells and kinds.
 */
#include "solve/bag.h"

#include "pile/check.h"
#include "pile/failure.h"
#include "pile/pilereading.h"

#include <unordered_map>

namespace kortiva::solve {

std::vector<BagTile> ReadTiles(const std::string& path, PileUse use, pile::Report& report) {
    std::vector<BagTile> tiles;
    // Where each cell is listed first, for a board.
    std::unordered_map<std::uint32_t, reader::Position> listed;
    const auto failed = [&](const pile::Diagnostic& failure) { report.Add(failure); };
    pile::ReadPile(
        path, pile::AfterFailure::GoOn,
        [&](const pile::ReadTile& read) {
            const pile::Tile& tile = read.tile;
            BagTile taken{{tile.column, tile.row}, {}, tile.kinds, tile.start};
            // A board's edge codes are not looked at, so its tiles keep the zeroed codes they were
            // made with.
            if (use != PileUse::Board) {
                if (!pile::EdgeCodesClean(read)) {
                    pile::ReportEdgeCodes(read, report, pile::Severity::Error);
                    return;
                }
                std::copy(read.codes.begin(), read.codes.end(), taken.codes.begin());
            }
            if (use != PileUse::Bag) {
                const auto emplaced =
                    listed.emplace(grid::CellKey(tile.column, tile.row), tile.start);
                // The map keeps the first position, so a third listing is also reported against
                // the first.
                if (!emplaced.second) {
                    report.Add(pile::Severity::Error, pile::kTileRepeated, [&](auto& diagnostic) {
                        pile::DescribeRepeat(diagnostic, {tile.column, tile.row, -1, tile.start},
                                             {tile.column, tile.row, -1, emplaced.first->second},
                                             use == PileUse::Fixed
                                                 ? "a cell holds one fixed tile"
                                                 : "a board holds each cell once");
                    });
                    return;
                }
            }
            tiles.push_back(taken);
        },
        failed);
    // Counts the whole report, so an error that was in it before this call makes the call throw
    // too.
    if (report.Errors() > 0)
        throw pile::ReportedErrors();
    return tiles;
}

std::vector<Cell> CellsOf(std::span<const BagTile> tiles) {
    std::vector<Cell> cells;
    cells.reserve(tiles.size());
    for (const BagTile& tile : tiles)
        cells.push_back(tile.cell);
    return cells;
}

// Entry i belongs to the same tile as entry i of CellsOf.
std::vector<grid::EdgeKinds> KindsOf(std::span<const BagTile> tiles) {
    std::vector<grid::EdgeKinds> kinds;
    kinds.reserve(tiles.size());
    for (const BagTile& tile : tiles)
        kinds.push_back(tile.kinds);
    return kinds;
}

} // namespace kortiva::solve
