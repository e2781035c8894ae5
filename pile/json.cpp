/*
 * Builds the opening keys that objects share and prints an object as one line.
 */
#include "pile/json.h"

#include "pile/text.h"

namespace kortiva::pile {

Json JsonFileName(const std::string& file) {
    if (WellFormedUtf8(file))
        return {{"text", ShownName(file)}};
    // Base64 keeps the exact bytes, which JsonLine would otherwise replace where malformed.
    return {{"bytes", Base64(file)}};
}

Json JsonObject(std::string_view type, const std::string& file) {
    return {{"type", type},
            {"schema", kJsonSchema},
            {"file", file.empty() ? Json(nullptr) : JsonFileName(file)}};
}

std::string JsonLine(const Json& object) {
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
}

} // namespace kortiva::pile
