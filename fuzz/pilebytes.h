#pragma once

#include "grid/grid.h"
#include "import/modulevariables.h"
#include "import/pilefile.h"
#include "reader/fieldreader.h"
#include "reader/pilerecord.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace kortiva::fuzzing {

// Runs the record loop over the bytes as an import run does, with the origin where the main
// window sets it, onto the registered canvas if there is one. False when the import stops at a
// record that it cannot read or place; what was drawn before stays.
inline bool DrawPileBytes(const std::uint8_t* data, std::size_t size) {
    Module1::OriginX = grid::kOrigin.x;
    Module1::OriginY = grid::kOrigin.y;
    reader::FieldReader reader(
        std::make_unique<std::stringbuf>(std::string(reinterpret_cast<const char*>(data), size)));
    try {
        Module1::DrawPile(reader);
        return true;
    } catch (const reader::InputError&) {
    } catch (const reader::CentreOverflow&) {
    }
    return false;
}

} // namespace kortiva::fuzzing
