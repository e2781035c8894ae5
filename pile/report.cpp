#include "pile/report.h"

#include <array>
#include <cstdio>
#include <utility>

namespace kortiva::pile {
namespace {

constexpr std::array<std::string_view, grid::kSlotCount> kEdgeNames = {
    "upper-left", "upper-right", "right", "lower-right", "lower-left", "left"};

// Escapes for a JSON string or a quoted message alike: both read \" \\ \n \r \t and \u00XX.
void AppendEscaped(std::string& escaped, std::string_view text) {
    for (const char character : text) {
        switch (character) {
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
            if (static_cast<unsigned char>(character) < 0x20) {
                std::array<char, 8> code{};
                std::snprintf(code.data(), code.size(), "\\u%04x", character);
                escaped += code.data();
            } else {
                escaped += character;
            }
        }
    }
}

void AppendQuoted(std::string& text, std::string_view quoted) {
    text += '"';
    AppendEscaped(text, quoted);
    text += '"';
}

std::string Counted(std::int64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

void AppendJsonPosition(std::string& json, const std::optional<reader::Position>& where) {
    if (where)
        AppendTo(json, "\"line\":", where->line, ",\"column\":", where->column);
    else
        json += "\"line\":null,\"column\":null";
}

void AppendJsonTile(std::string& json, const TileRef& tile) {
    AppendTo(json, "\"tile\":{\"column\":", tile.column, ",\"row\":", tile.row, '}');
    if (tile.slot >= 0)
        AppendTo(json, ",\"edge\":\"", EdgeName(tile.slot), '"');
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
    std::string quoted;
    AppendQuoted(quoted, text);
    return quoted;
}

Report::Report(std::ostream& out, Format format, bool quiet, std::string file)
    : mOut(out), mFormat(format), mQuiet(quiet), mFile(std::move(file)) {}

void Report::Add(const Diagnostic& diagnostic) {
    Count(diagnostic.severity);
    if (!mQuiet)
        Write(diagnostic);
}

void Report::Count(Severity severity, std::int64_t count) noexcept {
    (severity == Severity::Error ? mErrors : mWarnings) += count;
}

void Report::Count(Severity severity) noexcept {
    ++(severity == Severity::Error ? mErrors : mWarnings);
}

void Report::Write(const Diagnostic& diagnostic) {
    const char* severity = diagnostic.severity == Severity::Error ? "error" : "warning";
    mLine.clear();
    if (mFormat == Format::Text) {
        mLine += mFile;
        if (diagnostic.where)
            AppendTo(mLine, ':', diagnostic.where->line, ':', diagnostic.where->column);
        AppendTo(mLine, ": ", severity, ": ", diagnostic.message, '\n');
    } else {
        mLine += "{\"file\":";
        AppendQuoted(mLine, mFile);
        mLine += ',';
        AppendJsonPosition(mLine, diagnostic.where);
        AppendTo(mLine, ",\"severity\":\"", severity, "\",\"message\":");
        AppendQuoted(mLine, diagnostic.message);
        if (diagnostic.tile) {
            mLine += ',';
            AppendJsonTile(mLine, *diagnostic.tile);
        }
        if (diagnostic.other) {
            mLine += ",\"other\":{";
            AppendJsonTile(mLine, *diagnostic.other);
            mLine += ',';
            AppendJsonPosition(mLine, diagnostic.other->where);
            mLine += '}';
        }
        mLine += "}\n";
    }
    mOut.write(mLine.data(), static_cast<std::streamsize>(mLine.size()));
}

void Report::Summarize(const Figures& figures) {
    if (mFormat == Format::Json) {
        mLine = "{\"file\":";
        AppendQuoted(mLine, mFile);
        AppendTo(mLine, ",\"summary\":{\"tiles\":", figures.tiles, ",\"fitting\":", figures.fitting,
                 ",\"mismatched\":", figures.mismatched, ",\"open\":", figures.open,
                 ",\"errors\":", mErrors, ",\"warnings\":", mWarnings,
                 ",\"import_fails\":", figures.importFails ? "true" : "false",
                 ",\"import_stops\":");
        if (figures.importStops) {
            mLine += '{';
            AppendJsonPosition(mLine, figures.importStops);
            mLine += '}';
        } else {
            mLine += "null";
        }
        mOut << mLine;
        mOut << "}}\n";
        return;
    }
    mOut << mFile << ": " << Counted(figures.tiles, "tile", "tiles") << ", "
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
