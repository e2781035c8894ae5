/*
 * Reads tiles fixed in advance from a pile and turns them into cells and patterns, or writes such
 * a list back as pile lines. ReadFixed hands the tiles in file order to one FixedCheck, which
 * remembers those accepted so far and compares each new tile with them. Problems go to the report
 * and do not stop the loop, so one run can tell of several tiles. The list is returned only when
 * the report holds no error; otherwise ReadFixed throws.
 */
#include "solve/fixed.h"

#include "pile/failure.h"
#include "reader/pilerecord.h"
#include "solve/bag.h"
#include "solve/solution.h"

namespace kortiva::solve {
namespace {

using pile::Severity;

// Checks fixed tiles one at a time, against the board, the bag, and the tiles fixed before.
class FixedCheck {
public:
    FixedCheck(const Board& board, const Kinds& kinds, BorderRule border, pile::Report& report)
        : mBoard(board), mKinds(kinds), mBorder(border), mReport(report),
          mOnCell(static_cast<std::size_t>(board.Size())),
          mFixedOfKind(static_cast<std::size_t>(kinds.Count())) {}

    // The tile fixed, where it has no error.
    std::optional<FixedTile> Take(const BagTile& tile) {
        // The checks run from cell to kind to edges, because each later one uses what the earlier
        // ones established.
        const int cell = mBoard.IndexOf(tile.cell);
        if (cell == kNoCell)
            return Refuse(tile, "fixed-off-board", "is not on a cell of the board");
        const Pattern pattern = tile.kinds.Bits();
        const int kind = mKinds.KindOf(pattern);
        // KindOf answers with the number of kinds when none matches. That is one past the end of
        // mFixedOfKind, so it must be caught before the value is used as an index.
        if (kind == mKinds.Count())
            return Refuse(tile, "fixed-not-in-bag", "is none of the bag's tiles, turned any way");
        const int holds = mKinds.Tiles()[static_cast<std::size_t>(kind)];
        // The tile is counted before the comparison: where the bag holds 2, the third makes 3 and
        // is refused. A tile refused later for its edges still counts against the bag.
        if (++mFixedOfKind[static_cast<std::size_t>(kind)] > holds)
            return Refuse(tile, "fixed-too-many",
                          "is one more than the bag holds of its kind, turned any way: " +
                              pile::Counted(holds, "tile", "tiles"));
        if (!Fits(tile, cell))
            return std::nullopt;
        // Only accepted tiles are remembered, so a refused one causes no misfit reports for its
        // neighbours. The pointer refers to the caller's tile, which must stay in place as long as
        // the check is used.
        mOnCell[static_cast<std::size_t>(cell)] = &tile;
        return FixedTile{cell, pattern};
    }

private:
    static pile::TileRef RefOf(const BagTile& tile, int slot = -1) {
        return {tile.cell.column, tile.cell.row, slot, tile.start};
    }

    // Returning nullopt lets Take report and give up in one statement.
    std::nullopt_t Refuse(const BagTile& tile, std::string_view code, const std::string& what) {
        mReport.Add(Severity::Error, code, [&](pile::Diagnostic& diagnostic) {
            diagnostic.where = tile.start;
            diagnostic.message = "the fixed tile ";
            pile::AppendTileName(diagnostic.message, tile.cell.column, tile.cell.row);
            pile::AppendTo(diagnostic.message, ' ', what);
            diagnostic.tile = RefOf(tile);
        });
        return std::nullopt;
    }

    // Whether each edge fits the fixed tile across it and the border, each that does not told.
    bool Fits(const BagTile& tile, int cell) {
        bool fits = true;
        for (int slot = 0; slot < grid::kSlotCount; ++slot) {
            const grid::EdgeKind kind = tile.kinds[slot];
            const int across = mBoard.Neighbours(cell)[static_cast<std::size_t>(slot)];
            if (across == kNoCell) {
                if (mBorder == BorderRule::Plain && kind != grid::EdgeKind::Plain) {
                    fits = false;
                    mReport.Add(Severity::Error, "fixed-on-border", [&](pile::Diagnostic& d) {
                        d.where = tile.start;
                        pile::AppendTo(d.message, "the ", pile::EdgeName(slot),
                                       " edge of the fixed tile ");
                        pile::AppendTileName(d.message, tile.cell.column, tile.cell.row);
                        pile::AppendTo(d.message, " is ", pile::KindName(kind),
                                       ", on the border of the board, which takes plain edges");
                        d.tile = RefOf(tile, slot);
                    });
                }
                // There is no cell across to look up, whether or not the border accepted the edge.
                continue;
            }
            const BagTile* other = mOnCell[static_cast<std::size_t>(across)];
            const int facing = grid::FacingSlot(slot);
            // A null entry means that no tile has been accepted on that cell so far, which puts no
            // demand on this edge.
            if (other && !grid::Fits(kind, other->kinds[facing])) {
                fits = false;
                mReport.Add(Severity::Error, pile::kEdgesMisfit, [&](pile::Diagnostic& d) {
                    pile::DescribeMisfit(d, RefOf(tile, slot), kind, RefOf(*other, facing),
                                         other->kinds[facing], tile.start);
                });
            }
        }
        return fits;
    }

    const Board& mBoard;
    const Kinds& mKinds;
    BorderRule mBorder;
    pile::Report& mReport;
    std::vector<const BagTile*> mOnCell; // the fixed tile on each cell so far
    std::vector<int> mFixedOfKind;
};

} // namespace

std::vector<FixedTile> ReadFixed(const std::string& path, const Board& board, const Kinds& kinds,
                                 BorderRule border, pile::Report& report) {
    // The tiles stay in this vector, unchanged, until the check is done, as it keeps pointers to
    // them.
    const std::vector<BagTile> tiles = ReadTiles(path, PileUse::Fixed, report);
    FixedCheck check(board, kinds, border, report);
    std::vector<FixedTile> fixed;
    for (const BagTile& tile : tiles) {
        if (const std::optional<FixedTile> taken = check.Take(tile))
            fixed.push_back(*taken);
    }
    // Asked after the last tile, so that errors from reading and from checking are both gathered
    // before the throw, and a list lacking refused tiles is not returned.
    if (report.Errors() > 0)
        throw pile::ReportedErrors();
    return fixed;
}

// Writes one line for each tile in the order given, and an empty text for no tiles. Each cell must
// be a valid index into the board's cells, as it is not checked here.
std::string FixedText(const Board& board, std::span<const FixedTile> fixed) {
    std::string text;
    for (const FixedTile& tile : fixed)
        AppendPileLine(text, board.Cells()[static_cast<std::size_t>(tile.cell)],
                       reader::EdgeCodesOf(grid::EdgeKinds::FromBits(tile.pattern)));
    return text;
}

} // namespace kortiva::solve
