#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// The JSON objects of kortiva-pile: one object a line, every one begun alike.
namespace kortiva::pile {

// Keys stay in the order they are added.
using Json = nlohmann::ordered_json;

// The version of what the objects hold; it grows when the meaning of a field changes.
inline constexpr int kJsonSchema = 1;

// A file's name as the objects carry it: {"text": NAME} ("<stdin>" for "-"), or
// {"bytes": BASE64}, the name's bytes, where it is not UTF-8.
Json JsonFileName(const std::string& file);

// An object of the type, begun as every object is: "type", "schema", then "file", the file it
// is about (null for none: an empty name).
Json JsonObject(std::string_view type, const std::string& file);

// The object on one line with its line end. Bytes of a text that are not UTF-8 are replaced, so
// that every line is JSON.
std::string JsonLine(const Json& object);

} // namespace kortiva::pile
