#include "pile/report.h"

#include "reader/inputfiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace kortiva::pile {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<std::string_view, grid::kSlotCount> kEdgeNames = {
    "upper-left", "upper-right", "right", "lower-right", "lower-left", "left"};

// Compilers' colours: the place bold, an error red, a warning magenta, the caret green.
constexpr std::string_view kBold = "\033[1m";
constexpr std::string_view kRed = "\033[1;31m";
constexpr std::string_view kMagenta = "\033[1;35m";
constexpr std::string_view kGreen = "\033[1;32m";
constexpr std::string_view kPlain = "\033[0m";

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

std::string Counted(std::int64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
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

Json FileName(const std::string& file) {
    const auto [key, value] = JsonFileName(file);
    return {{key, value}};
}

Json PositionOf(const std::optional<reader::Position>& where) {
    if (!where)
        return nullptr;
    return {{"line", where->line}, {"column", where->column}};
}

Json TileOf(const std::optional<TileRef>& tile) {
    if (!tile)
        return nullptr;
    return {{"cell", {{"column", tile->column}, {"row", tile->row}}},
            {"edge", tile->slot >= 0 ? Json(EdgeName(tile->slot)) : Json(nullptr)},
            {"at", PositionOf(tile->where)}};
}

} // namespace

std::string_view EdgeName(int slot) {
    return kEdgeNames.at(static_cast<std::size_t>(slot));
}

std::string EdgesNamed(const std::vector<int>& edges) {
    std::string names;
    for (std::size_t at = 0; at < edges.size(); ++at) {
        names += at == 0 ? "" : at + 1 == edges.size() ? " and " : ", ";
        names += EdgeName(edges[at]);
    }
    return names + (edges.size() == 1 ? " edge" : " edges");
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
        break;
    }
    return "not drawn";
}

void AppendTileName(std::string& text, std::int16_t column, std::int16_t row) {
    AppendTo(text, column, ',', row);
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    AppendEscaped(quoted, text);
    return quoted + '"';
}

std::pair<std::string_view, std::string> JsonFileName(const std::string& file) {
    if (file == reader::kStandardInputName)
        return {"text", "<stdin>"};
    if (WellFormedUtf8(file))
        return {"text", file};
    return {"bytes", Base64(file)};
}

std::string ShownName(const std::string& file) {
    return file == reader::kStandardInputName ? "<stdin>" : file;
}

Report::Report(std::ostream& out, const ReportStyle& style, std::string file)
    : mOut(out), mStyle(style), mFile(std::move(file)), mShown(ShownName(mFile)) {
    // Standard input cannot be read again for its lines.
    if (mStyle.showLines && mStyle.format == Format::Text && !mStyle.quiet &&
        mFile != reader::kStandardInputName)
        mLines = std::make_unique<SourceLines>(mFile);
}

Report::~Report() = default;

void Report::Add(const Diagnostic& diagnostic) {
    Count(diagnostic.severity);
    if (!mStyle.quiet)
        Write(diagnostic);
}

void Report::Count(Severity severity) noexcept {
    ++(severity == Severity::Error ? mErrors : mWarnings);
}

void Report::Write(const Diagnostic& diagnostic) {
    mLine.clear();
    if (mStyle.format == Format::Text)
        WriteText(diagnostic);
    else
        WriteJson(diagnostic);
    mOut.write(mLine.data(), static_cast<std::streamsize>(mLine.size()));
}

void Report::WriteText(const Diagnostic& diagnostic) {
    const bool error = diagnostic.severity == Severity::Error;
    const auto paint = [&](std::string_view colour, const auto&... text) {
        if (mStyle.colour)
            mLine += colour;
        AppendTo(mLine, text...);
        if (mStyle.colour)
            mLine += kPlain;
    };
    if (diagnostic.where)
        paint(kBold, mShown, ':', diagnostic.where->line, ':', diagnostic.where->column, ':');
    else
        paint(kBold, mShown, ':');
    mLine += ' ';
    paint(error ? kRed : kMagenta, error ? "error:" : "warning:");
    AppendTo(mLine, ' ', diagnostic.message, '\n');
    if (!mLines || !diagnostic.where)
        return;
    if (const std::optional<std::string> line = mLines->Line(diagnostic.where->line)) {
        AppendTo(mLine, "    ", *line, '\n', "    ");
        paint(kGreen, CaretUnder(*line, diagnostic.where->column));
        mLine += '\n';
    }
}

void Report::WriteJson(const Diagnostic& diagnostic) {
    const Json object = {
        {"type", "diagnostic"},
        {"schema", kJsonSchema},
        {"file", FileName(mFile)},
        {"at", PositionOf(diagnostic.where)},
        {"severity", diagnostic.severity == Severity::Error ? "error" : "warning"},
        {"code", diagnostic.code},
        {"message", diagnostic.message},
        {"tile", TileOf(diagnostic.tile)},
        {"other", TileOf(diagnostic.other)},
    };
    // Any bytes of a message that are not UTF-8 are replaced, so that every line is JSON.
    mLine = object.dump(-1, ' ', false, Json::error_handler_t::replace);
    mLine += '\n';
}

void Report::Summarize(const Figures& figures) {
    if (mStyle.format == Format::Json) {
        const Json object = {
            {"type", "summary"},
            {"schema", kJsonSchema},
            {"file", FileName(mFile)},
            {"tiles", figures.tiles},
            {"fitting", figures.fitting},
            {"mismatched", figures.mismatched},
            {"open", figures.open},
            {"errors", mErrors},
            {"warnings", mWarnings},
            {"import_fails", figures.importFails},
            {"import_stops", PositionOf(figures.importStops)},
        };
        mOut << object.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        return;
    }
    if (mStyle.colour)
        mOut << kBold;
    mOut << mShown << ':';
    if (mStyle.colour)
        mOut << kPlain;
    mOut << ' ' << Counted(figures.tiles, "tile", "tiles") << ", "
         << Counted(figures.fitting, "shared edge fits", "shared edges fit") << ", "
         << figures.mismatched << (figures.mismatched == 1 ? " does not" : " do not") << ", "
         << Counted(figures.open, "edge open", "edges open") << "; "
         << Counted(mErrors, "error", "errors") << ", "
         << Counted(mWarnings, "warning", "warnings");
    if (figures.importFails) {
        mOut << "; Kortiva would stop at the first error";
        if (figures.importStops)
            mOut << ", on line " << figures.importStops->line;
    }
    mOut << '\n';
}

} // namespace kortiva::pile
