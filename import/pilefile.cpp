#include "import/pilefile.h"

#include "drawing/canvas.h"
#include "drawing/edgeglyphs.h"
#include "import/modulevariables.h"
#include "reader/inputfiles.h"
#include "reader/pilerecord.h"

#include <array>
#include <utility>

namespace kortiva::Module1 {
namespace {

using grid::EdgeKind;
using grid::kSlotCount;

// A tile's glyphs slot by slot, empty for None, and the id of that set.
struct TileGlyphs {
    std::array<drawing::Chain, kSlotCount> chains;
    int setId;
};

template <std::size_t... Slot>
TileGlyphs GlyphsOf(grid::EdgeKinds kinds, std::index_sequence<Slot...>) {
    return {{kGlyphChains[Slot][static_cast<std::size_t>(kinds[Slot])]...},
            (GlyphSetId(kinds[Slot], static_cast<int>(Slot)) | ...)};
}

} // namespace

void DrawPile(reader::FieldReader& reader) {
    reader::RecordField field;
    while (!reader.AtEnd()) {
        const grid::CellCentre centre =
            reader::ReadRecord(reader, TileCol, TileRow, EdgeCodes, {OriginX, OriginY}, field);
        DrawTile(centre.x, centre.y, EdgeCodes);
    }
}

void DrawPileFile(const std::filesystem::path& path) {
    reader::OpenForInput(path, kPileFileNumber);
    DrawPile(reader::InputFile(kPileFileNumber));
    reader::CloseFile(kPileFileNumber);
}

void DrawTile(std::int16_t x, std::int16_t y, std::string_view codes) {
    // Most tiles of a set spread far and wide lie wholly off the canvas: they cost one test.
    drawing::Canvas* const canvas = drawing::RegisteredCanvas();
    if (canvas == nullptr ||
        !canvas->Shows(x - kGlyphReachX, y - kGlyphReachY, x + kGlyphReachX, y + kGlyphReachY))
        return;
    // Handed over together under the id of their kinds, so that the canvas draws the whole tile
    // at once from what it kept of the first tile of those kinds.
    const TileGlyphs glyphs =
        GlyphsOf(reader::KindsOf(codes), std::make_index_sequence<kSlotCount>());
    canvas->DrawChains(x, y, glyphs.chains, glyphs.setId);
}

} // namespace kortiva::Module1
