#include "pile/text.h"

#include "reader/inputfiles.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace kortiva::pile {
namespace {

// The code point of the UTF-8 character at `at`, and its length; a byte that begins no
// well-formed character stands for itself.
std::pair<char32_t, std::size_t> CharacterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead < 0x80 || at + length > text.size())
        return {lead, 1};
    char32_t code = lead & (0x7F >> length);
    for (std::size_t more = 1; more < length; ++more) {
        const auto next = static_cast<unsigned char>(text[at + more]);
        if ((next & 0xC0) != 0x80)
            return {lead, 1};
        code = code << 6 | (next & 0x3F);
    }
    return {code, length};
}

// Characters that a reader does not see, or takes for a plain space: controls, no-break and other
// spaces, zero-width and direction marks, the byte order mark.
bool Invisible(char32_t code) {
    return (code >= 0x80 && code <= 0xA0) || code == 0xAD || code == 0x034F || code == 0x061C ||
           code == 0x115F || code == 0x1160 || code == 0x180E ||
           (code >= 0x2000 && code <= 0x200F) || (code >= 0x2028 && code <= 0x202F) ||
           (code >= 0x205F && code <= 0x206F) || code == 0x3000 || code == 0x3164 ||
           code == 0xFEFF || code == 0xFFA0;
}

// Escapes for a quoted message, as in JSON: \" \\ \n \r \t and \u00XX for other controls; and
// <U+XXXX> for the characters that cannot be seen.
void AppendEscaped(std::string& escaped, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto [code, length] = CharacterAt(text, at);
        std::array<char, 16> shown{};
        switch (code) {
        case '"':
            escaped += "\\\"";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        default:
            if (code < 0x20 || code == 0x7F) {
                std::snprintf(shown.data(), shown.size(), "\\u%04x", static_cast<unsigned>(code));
                escaped += shown.data();
            } else if (length > 1 && Invisible(code)) {
                std::snprintf(shown.data(), shown.size(), "<U+%04X>", static_cast<unsigned>(code));
                escaped += shown.data();
            } else {
                escaped.append(text.substr(at, length));
            }
        }
        at += length;
    }
}

} // namespace

std::string Counted(std::int64_t count, std::string_view one, std::string_view many) {
    std::string text;
    AppendTo(text, count, ' ', count == 1 ? one : many);
    return text;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    AppendEscaped(quoted, text);
    return quoted + '"';
}

bool WellFormedUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto [code, length] = CharacterAt(text, at);
        if (length == 1 && code >= 0x80)
            return false;
        at += length;
    }
    return true;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t taken = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t byte = 0; byte < 3; ++byte)
            group = group << 8 | (byte < taken ? static_cast<unsigned char>(bytes[at + byte]) : 0u);
        for (std::size_t digit = 0; digit < 4; ++digit)
            encoded += digit <= taken ? kDigits[(group >> (18 - 6 * digit)) & 0x3F] : '=';
    }
    return encoded;
}

std::string ShownName(const std::string& file) {
    return file == reader::kStandardInputName ? "<stdin>" : file;
}

} // namespace kortiva::pile
