#include "bench/pilegenerator.h"

#include "grid/grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kortiva::bench {
namespace {

constexpr std::array<std::string_view, 6> kEdgeCodeCycle = {"MF-MF-", "mfmfmf", "------",
                                                            "FM-FM-", "M-F-M-", "-fm-FM"};

// Tiles in rows, each row shifted by a column from the one before, so that neighbours in the rows
// above and below share whole edges: `perRow` of them a row, `count` in all.
class FittingRows {
public:
    explicit FittingRows(std::int64_t count)
        : mCount(count),
          mPerRow(std::min<std::int64_t>(
              (grid::kColumns.last - grid::kColumns.first) / 2,
              std::max<std::int64_t>(1, static_cast<std::int64_t>(
                                            std::ceil(std::sqrt(static_cast<double>(count))))))) {
        const std::int64_t rows = (count + mPerRow - 1) / mPerRow;
        if (rows > grid::kRows.last - grid::kRows.first)
            throw std::length_error("more fitting tiles than the grid places");
        // Round the grid's origin, where the numbers are short.
        mFirstColumn = static_cast<int>(std::max<std::int64_t>(-mPerRow, grid::kColumns.first));
        mFirstRow = static_cast<int>(std::max<std::int64_t>(-rows / 2, grid::kRows.first));
    }

    int Column(std::int64_t at) const {
        return mFirstColumn + static_cast<int>(2 * (at % mPerRow) + (at / mPerRow) % 2);
    }
    int Row(std::int64_t at) const { return mFirstRow + static_cast<int>(at / mPerRow); }

    // The edge codes of tile `at`: plain on the border, and on each shared edge what a hash of
    // the edge gives, a plain edge on both sides or a tab on one and a notch on the other.
    std::string Codes(std::int64_t at) const {
        const int column = Column(at);
        const int row = Row(at);
        std::string codes;
        for (int slot = 0; slot < grid::kSlotCount; ++slot) {
            const grid::Step step = grid::kNeighbourSteps[static_cast<std::size_t>(slot)];
            if (!Holds(column + step.columns, row + step.rows)) {
                codes += '-';
                continue;
            }
            // Named from the cell above or left of it, whose slots 2, 3 and 4 it is.
            const bool own = slot >= 2 && slot <= 4;
            const std::uint64_t edge =
                own ? Hash(column, row, slot)
                    : Hash(column + step.columns, row + step.rows, grid::FacingSlot(slot));
            codes += "-MF"[edge % 3 == 0 ? 0 : (edge % 3 == 1) == own ? 1 : 2];
        }
        return codes;
    }

private:
    bool Holds(int column, int row) const {
        const std::int64_t line = row - mFirstRow;
        const std::int64_t across = column - mFirstColumn - line % 2;
        if (line < 0 || across < 0 || across % 2 != 0 || across / 2 >= mPerRow)
            return false;
        return line * mPerRow + across / 2 < mCount;
    }

    static std::uint64_t Hash(int column, int row, int slot) {
        std::uint64_t value = static_cast<std::uint64_t>(column + 0x10000) << 32 |
                              static_cast<std::uint64_t>(row + 0x10000) << 8 |
                              static_cast<std::uint64_t>(slot);
        value ^= value >> 33;
        value *= 0xFF51AFD7ED558CCDull;
        value ^= value >> 33;
        return value;
    }

    std::int64_t mCount;
    std::int64_t mPerRow;
    int mFirstColumn = 0;
    int mFirstRow = 0;
};

} // namespace

void WritePile(std::ostream& out, std::int64_t records, Spread spread) {
    if (spread == Spread::Fitting) {
        const FittingRows rows(records);
        for (std::int64_t at = 0; at < records; ++at)
            out << rows.Column(at) << ',' << rows.Row(at) << ',' << rows.Codes(at) << '\n';
        return;
    }
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> column(grid::kColumns.first, grid::kColumns.last);
    std::uniform_int_distribution<int> row(grid::kRows.first, grid::kRows.last);
    std::string line;
    for (std::int64_t i = 0; i < records; ++i) {
        line.clear();
        if (spread == Spread::OnCanvas) {
            // Columns 0..33 and rows 0..22 hold cells whose tiles lie wholly on the canvas.
            const int onRow = static_cast<int>((i / 17) % 23);
            line += std::to_string((i % 17) * 2 + onRow % 2) + ',' + std::to_string(onRow);
        } else {
            line += std::to_string(column(random)) + ',' + std::to_string(row(random));
        }
        line += ',';
        line += kEdgeCodeCycle[static_cast<std::size_t>(i) % kEdgeCodeCycle.size()];
        line += "\r\n";
        out << line;
    }
}

void WriteLongRecord(std::ostream& out, std::int64_t bytes) {
    constexpr std::string_view kStart = "1,1,";
    const std::string chunk(64 * 1024, 'M');
    out << kStart;
    for (std::int64_t left = bytes - static_cast<std::int64_t>(kStart.size()) - 1; left > 0;
         left -= static_cast<std::int64_t>(chunk.size()))
        out.write(chunk.data(), std::min<std::int64_t>(left, chunk.size()));
    out << '\n';
}

} // namespace kortiva::bench
