/*
 * Words the diagnostics about tiles and their edges. The small functions return or append a
 * phrase, and DescribeRepeat and DescribeMisfit build on them to fill a Diagnostic that the caller
 * owns. Those two set the place, message and tiles but leave severity and code alone, so the
 * caller has to set both.
 */
#include "pile/diagnostic.h"

#include "pile/text.h"

#include <array>

namespace kortiva::pile {
namespace {

constexpr std::array<std::string_view, grid::kSlotCount> kEdgeNames = {
    "upper-left", "upper-right", "right", "lower-right", "lower-left", "left"};

} // namespace

std::string_view EdgeName(int slot) {
    // Slot -1, which a TileRef has for no edge, becomes a huge index here and at() throws
    // std::out_of_range.
    return kEdgeNames.at(static_cast<std::size_t>(slot));
}

std::string EdgesNamed(const std::vector<int>& edges) {
    std::string names;
    for (std::size_t at = 0; at < edges.size(); ++at) {
        // Slots 0, 2 and 5 take "", ", " and " and " in turn: "upper-left, right and left edges".
        names += at == 0 ? "" : at + 1 == edges.size() ? " and " : ", ";
        names += EdgeName(edges[at]);
    }
    return names + (edges.size() == 1 ? " edge" : " edges");
}

std::string NotDrawn(const std::vector<int>& edges) {
    return "its " + EdgesNamed(edges) + (edges.size() == 1 ? " is" : " are") + " not drawn";
}

std::string_view KindName(grid::EdgeKind kind) {
    switch (kind) {
    case grid::EdgeKind::Male:
        return "male";
    case grid::EdgeKind::Female:
        return "female";
    case grid::EdgeKind::Plain:
        return "plain";
    case grid::EdgeKind::None:
        // Leaves the switch for the return below, which also serves a value outside the
        // enumerators.
        break;
    }
    return "not drawn";
}

void AppendTileName(std::string& text, std::int16_t column, std::int16_t row) {
    AppendTo(text, column, ',', row);
}

Diagnostic EmptyPileWarning() {
    return {Severity::Warning, "empty-pile", std::nullopt, "the pile holds no tiles", {}, {}};
}

void DescribeRepeat(Diagnostic& diagnostic, const TileRef& again, const TileRef& first,
                    std::string_view consequence) {
    diagnostic.where = again.where;
    AppendTo(diagnostic.message, "tile ", again.column, ',', again.row,
             " is listed again (first on line ", first.where.line, "): ", consequence);
    diagnostic.tile = again;
    diagnostic.other = first;
}

void DescribeMisfit(Diagnostic& diagnostic, const TileRef& later, grid::EdgeKind laterKind,
                    const TileRef& earlier, grid::EdgeKind earlierKind, reader::Position where) {
    std::string& message = diagnostic.message;
    AppendTo(message, "the ", EdgeName(later.slot), " edge of tile ");
    AppendTileName(message, later.column, later.row);
    AppendTo(message, " is ", KindName(laterKind), ", and ");
    // Equal kinds give "is male, and so is the left edge"; different ones give "is male, and the
    // left edge ... is plain", with the second kind added after the tile's name.
    if (laterKind == earlierKind)
        message += "so is ";
    AppendTo(message, "the ", EdgeName(earlier.slot), " edge of tile ");
    AppendTileName(message, earlier.column, earlier.row);
    if (laterKind != earlierKind)
        AppendTo(message, " is ", KindName(earlierKind));
    AppendTo(message, " (line ", earlier.where.line, ')');
    diagnostic.where = where;
    diagnostic.tile = later;
    diagnostic.other = earlier;
}

} // namespace kortiva::pile
