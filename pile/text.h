#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

// The small text tools that every message of kortiva-pile is made with.
namespace kortiva::pile {

// Appends texts, characters and whole numbers to `text`.
inline void AppendTo(std::string&) {}
template <class First, class... Rest>
void AppendTo(std::string& text, const First& first, const Rest&... rest) {
    if constexpr (std::integral<First> && !std::same_as<First, char> &&
                  !std::same_as<First, bool>) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, first).ptr;
        text.append(digits, end);
    } else {
        text += first;
    }
    AppendTo(text, rest...);
}

// Whether the byte continues a UTF-8 character rather than beginning one: columns, which count
// characters, pass over it.
constexpr bool ContinuesCharacter(char byte) noexcept {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The count and the word that goes with it: "1 tile", "2 tiles", "0 tiles".
std::string Counted(std::int64_t count, std::string_view one, std::string_view many);

// Between double quotes, with quotes, backslashes and control characters escaped and characters
// that cannot be seen (a byte order mark, a zero-width or a no-break space) shown by their code,
// <U+FEFF>, so that a message stays on its line and says what the file holds.
std::string Quoted(std::string_view text);

// Whether every byte belongs to a well-formed UTF-8 character.
bool WellFormedUtf8(std::string_view text);

// The bytes in base64, padded with '='.
std::string Base64(std::string_view bytes);

// The name of a file as messages show it: "<stdin>" for "-", standard input.
std::string ShownName(const std::string& file);

} // namespace kortiva::pile
