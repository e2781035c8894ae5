#include "solve/bag.h"

#include "pile/check.h"
#include "pile/pilereading.h"

#include <unordered_map>

namespace kortiva::solve {

std::optional<std::vector<BagTile>> ReadTiles(const std::string& path, PileUse use,
                                              pile::Report& report) {
    std::vector<BagTile> tiles;
    // Where each cell is listed first, for a board.
    std::unordered_map<std::uint32_t, reader::Position> listed;
    const auto failed = [&](const pile::Diagnostic& failure) { report.Add(failure); };
    pile::ReadPile(
        path, pile::AfterFailure::GoOn,
        [&](const pile::ReadTile& read) {
            const pile::Tile& tile = read.tile;
            BagTile taken{{tile.column, tile.row}, {}, tile.kinds, tile.start};
            if (use != PileUse::Board) {
                if (!pile::EdgeCodesClean(read)) {
                    pile::ReportEdgeCodes(read, report, pile::Severity::Error);
                    return;
                }
                std::copy(read.codes.begin(), read.codes.end(), taken.codes.begin());
            }
            if (use != PileUse::Bag) {
                const auto key = static_cast<std::uint32_t>(static_cast<std::uint16_t>(tile.row))
                                     << 16 |
                                 static_cast<std::uint16_t>(tile.column);
                const auto emplaced = listed.emplace(key, tile.start);
                if (!emplaced.second) {
                    const reader::Position first = emplaced.first->second;
                    report.Add(
                        pile::Severity::Error, "tile-repeated", [&](pile::Diagnostic& diagnostic) {
                            diagnostic.where = tile.start;
                            diagnostic.message = "tile ";
                            pile::AppendTileName(diagnostic.message, tile.column, tile.row);
                            pile::AppendTo(diagnostic.message, " is listed again (first on line ",
                                           first.line, "): a board holds each cell once");
                            diagnostic.tile = pile::TileRef{tile.column, tile.row, -1, tile.start};
                            diagnostic.other = pile::TileRef{tile.column, tile.row, -1, first};
                        });
                    return;
                }
            }
            tiles.push_back(taken);
        },
        failed);
    if (report.Errors() > 0)
        return std::nullopt;
    return tiles;
}

std::vector<Cell> CellsOf(const std::vector<BagTile>& tiles) {
    std::vector<Cell> cells;
    cells.reserve(tiles.size());
    for (const BagTile& tile : tiles)
        cells.push_back(tile.cell);
    return cells;
}

std::vector<grid::EdgeKinds> KindsOf(const std::vector<BagTile>& tiles) {
    std::vector<grid::EdgeKinds> kinds;
    kinds.reserve(tiles.size());
    for (const BagTile& tile : tiles)
        kinds.push_back(tile.kinds);
    return kinds;
}

} // namespace kortiva::solve
