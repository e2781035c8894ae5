/*
 * Splits edge code text into characters, maps each to an edge kind, and writes kinds back as
 * codes. Character and Rest walk the text again with the helpers SplitEdgeCodes relies on, so they
 * agree on where characters begin. The list keeps only a view, so the text must outlive it.
 */
#include "reader/pilerecord.h"

#include <string>

namespace kortiva::reader {
namespace {

// Bytes in the longest UTF-8 character: no character takes more, whatever the text.
constexpr std::size_t kLongestCharacter = 4;

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Where the character that begins at byte `at` ends.
std::size_t CharacterEnd(std::string_view text, std::size_t at) {
    // The first byte counts whatever it is, so a walk advances even over a stray continuation
    // byte; `at` must lie before the text's end.
    std::size_t end = at + 1;
    while (end < text.size() && end - at < kLongestCharacter && IsContinuationByte(text[end]))
        ++end;
    return end;
}

// Where character `index` begins, or the end of the text.
std::size_t CharacterStart(std::string_view text, int index) {
    std::size_t at = 0;
    for (int character = 0; character < index && at < text.size(); ++character)
        at = CharacterEnd(text, at);
    return at;
}

} // namespace

CentreOverflow::CentreOverflow(char axis, Position where)
    : std::overflow_error(std::string("cell centre ") + axis + " out of range"), mAxis(axis),
      mWhere(where) {}

std::string_view EdgeCodeList::Character(int slot) const {
    if (slot >= count)
        return {};
    const std::size_t start = CharacterStart(codes, slot);
    return codes.substr(start, CharacterEnd(codes, start) - start);
}

std::string_view EdgeCodeList::Rest() const {
    return codes.substr(CharacterStart(codes, count));
}

EdgeCodeList SplitEdgeCodes(std::string_view codes) {
    EdgeCodeList list;
    list.codes = codes;
    std::size_t at = 0;
    while (at < codes.size() && list.count < grid::kSlotCount) {
        const auto lead = static_cast<unsigned char>(codes[at]);
        // From 0x80 on the table holds kNotAscii, which is no edge kind and must not reach Set.
        list.kinds.Set(list.count, lead < 0x80
                                       ? static_cast<grid::EdgeKind>(detail::kKindOfByte[lead])
                                       : grid::EdgeKind::None);
        ++list.count;
        at = CharacterEnd(codes, at);
    }
    // "MF-MF-Z" stops at byte 6 of 7, so `more` is true and Rest() gives "Z".
    list.more = at < codes.size();
    return list;
}

std::string EdgeCodesOf(grid::EdgeKinds kinds) {
    std::string codes(grid::kSlotCount, ' ');
    // None is written as '?', which reads back as None.
    for (int slot = 0; slot < grid::kSlotCount; ++slot)
        codes[static_cast<std::size_t>(slot)] = kEdgeCodes[static_cast<std::size_t>(kinds[slot])];
    return codes;
}

} // namespace kortiva::reader
