#pragma once

#include "grid/grid.h"
#include "reader/fieldreader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kortiva::pile {

enum class Severity { Error, Warning };

// A listed tile that a diagnostic is about, and one of its edges when it is about an edge.
struct TileRef {
    std::int16_t column = 0;
    std::int16_t row = 0;
    int slot = -1; // none
    reader::Position where;
};

struct Diagnostic {
    Severity severity = Severity::Error;
    // What kind of diagnostic it is, in words that scripts may rely on ("edges-misfit"); the
    // README lists them.
    std::string_view code;
    std::optional<reader::Position> where; // none for what concerns the whole file
    std::string message;
    std::optional<TileRef> tile;
    std::optional<TileRef> other; // the second tile of a pair
};

// The words that diagnostics are made of.

// "upper-left" ... "left".
std::string_view EdgeName(int slot);
// "right edge", "right and left edges", "upper-left, right and left edges".
std::string EdgesNamed(const std::vector<int>& edges);
// "its right edge is not drawn", "its right and left edges are not drawn".
std::string NotDrawn(const std::vector<int>& edges);
// "male", "female", "plain", or "not drawn".
std::string_view KindName(grid::EdgeKind kind);
// Appends "3,1".
void AppendTileName(std::string& text, std::int16_t column, std::int16_t row);

// The diagnostics that more than one command gives.

// Those that report many of them fill them in only when they are shown, through
// Report::Add(severity, code, fill): a file may hold millions.

// A pile that, read whole, holds no tile: "empty-pile".
Diagnostic EmptyPileWarning();
// A cell listed again, at the repeat: "tile 3,1 is listed again (first on line 2): " and what
// follows from it.
inline constexpr std::string_view kTileRepeated = "tile-repeated";
void DescribeRepeat(Diagnostic& diagnostic, const TileRef& again, const TileRef& first,
                    std::string_view consequence);
// Two edges that meet and do not fit, an error at `where`, on the edge of the tile listed later:
// "the right edge of tile 2,0 is male, and so is the left edge of tile 4,0 (line 1)".
inline constexpr std::string_view kEdgesMisfit = "edges-misfit";
void DescribeMisfit(Diagnostic& diagnostic, const TileRef& later, grid::EdgeKind laterKind,
                    const TileRef& earlier, grid::EdgeKind earlierKind, reader::Position where);

} // namespace kortiva::pile
