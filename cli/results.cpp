/*
 * Turns finished results into output. Tiles are delivered before the report, which is one JSON
 * line on the output stream, or words. The words of a count go to the output stream too; those of
 * the other results are remarks on the error stream, so that they do not mix with a pile written
 * as text. The JSON objects start from ResultObject, and a value that does not apply is null, so a
 * reader finds the same keys whatever the outcome.
 */
#include "cli/results.h"

#include "cli/searchrun.h"
#include "pile/failure.h"
#include "pile/json.h"
#include "pile/text.h"
#include "solve/solution.h"

#include <cstdio>

namespace kortiva::cli {
namespace {

using pile::Json;

// What every object of `solve` and `generate` begins with; `reason` is why there is no result.
Json ResultObject(std::string_view type, const Result& result, const std::string& reason) {
    // Holds the keys shared by the kinds of result; callers add their own to the object returned.
    // An empty `reason` means there is none and becomes null.
    Json object = pile::JsonObject(type, result.file);
    object["cells"] = result.cells;
    // Null when the run was not stopped; any stop other than Interrupted is reported as the time
    // limit.
    object["stopped"] = !solve::Stopped(result.ending)                ? Json(nullptr)
                        : result.ending == solve::Ending::Interrupted ? Json("interrupt")
                                                                      : Json("time_limit");
    object["reason"] = reason.empty() ? Json(nullptr) : Json(reason);
    object["seconds"] = result.seconds;
    return object;
}

// The file a pile was written to; null for standard output.
Json OutputName(const std::string& output) {
    if (output.empty() || output == pile::kStandardOutputName)
        return nullptr;
    return pile::JsonFileName(output);
}

Json TileObject(const ListedTile& tile) {
    return {{"column", tile.cell.column}, {"row", tile.cell.row}, {"codes", tile.codes}};
}

Json TileObject(const SolvedTile& tile) {
    // The cast picks the ListedTile overload for the shared keys; without it this function would
    // call itself without end.
    Json object = TileObject(static_cast<const ListedTile&>(tile));
    object["turn"] = tile.turn;
    object["line"] = tile.line;
    return object;
}

// The tiles, null where there are none, unless an empty list says something.
template <class Tile> Json TileArray(const std::vector<Tile>& tiles, bool emptyToo = false) {
    // `emptyToo` keeps a list that is known to be empty, [], apart from one that does not apply,
    // null.
    if (tiles.empty() && !emptyToo)
        return nullptr;
    Json array = Json::array();
    for (const Tile& tile : tiles)
        array.push_back(TileObject(tile));
    return array;
}

std::string Tried(const GeneratedResult& result) {
    // With a file for the fixed tiles, the searches for another solution are told as well;
    // otherwise just the sets and changes.
    if (!result.fixedOutput.empty())
        return pile::Counted(result.sets, "random set", "random sets") + ", " +
               pile::Counted(result.changes, "change", "changes") + " to them and " +
               pile::Counted(result.steps, "search", "searches") + " for another solution";
    return pile::Counted(result.sets, "random set", "random sets") + " and " +
           pile::Counted(result.changes, "change", "changes") + " to them";
}

// A count as a JSON number where every reader keeps its digits (up to 2^53), else as a string
// of its digits.
Json CountJson(solve::SolutionCount count) {
    // 2^53 is 9007199254740992. Above it a double cannot hold every whole number, so
    // 9007199254740993 goes out as a string.
    constexpr solve::SolutionCount kExactInDoubles = solve::SolutionCount{1} << 53;
    if (count <= kExactInDoubles)
        return static_cast<std::uint64_t>(count);
    return solve::CountText(count);
}

// An estimate to three digits: whole below ten million, else as 2.31e+10.
std::string Approximately(double value) {
    char text[32];
    // 1234567 gives "1234567" and 23123456789 gives "2.31e+10". With the switch at 1e7, a value
    // that is not negative takes at most eight characters, well within the buffer.
    std::snprintf(text, sizeof text, value < 1e7 ? "%.0f" : "%.3g", value);
    return text;
}

// "part 3 of 8", "parts 3, 5 and 6 of 8".
std::string PartList(const std::vector<int>& parts, int of) {
    // Callers test that the list is not empty; an empty one would leave "parts" with no numbers
    // after it.
    std::string text = parts.size() == 1 ? "part " : "parts ";
    for (std::size_t at = 0; at < parts.size(); ++at) {
        if (at > 0)
            text += at + 1 == parts.size() ? " and " : ", ";
        text += std::to_string(parts[at]);
    }
    return text + " of " + std::to_string(of);
}

} // namespace

std::string CountedSolutions(solve::SolutionCount count) {
    return solve::CountText(count) + (count == 1 ? " solution" : " solutions");
}

ResultWriter::ResultWriter(std::ostream& out, std::ostream& err, bool json, bool quiet)
    : mOut(out), mErr(err), mJson(json), mQuiet(quiet) {}

// Writes the tiles as a pile to the output, or without one as text to standard output. A set's
// fixed tiles go to their file even when there are none.
template <class Tile>
void ResultWriter::Deliver(const std::vector<Tile>& tiles, pile::OutputFile* output, bool always) {
    // Without an output file the JSON object carries the tiles itself, so nothing may be written
    // here that would break its single line. An empty list returns before Commit unless `always`
    // is set.
    if ((tiles.empty() && !always) || (mJson && !output))
        return;
    std::string text;
    for (const Tile& tile : tiles)
        solve::AppendPileLine(text, tile.cell, tile.codes);
    if (!output) {
        mOut << text;
        return;
    }
    // The whole pile is built first and written at once; Commit comes last, after all the bytes
    // have been handed over.
    output->sputn(text.data(), static_cast<std::streamsize>(text.size()));
    output->Commit();
}

void ResultWriter::Write(const SolutionResult& result, pile::OutputFile* output) {
    Deliver(result.tiles, output);
    const bool stopped = solve::Stopped(result.ending);
    const std::string why =
        stopped ? StopWords(result.ending) + " before a solution was found" : result.reason;
    if (mJson) {
        Json object = ResultObject("solution", result, why);
        object["solved"] = !result.tiles.empty();
        // The output is named only if tiles were found, as Deliver writes nothing without them.
        object["output"] = result.tiles.empty() ? Json(nullptr) : OutputName(result.output);
        object["tiles"] = TileArray(result.tiles);
        mOut << pile::JsonLine(object);
    } else if (result.tiles.empty()) {
        // A solved pile gets no remark: the tiles delivered above are the answer.
        pile::TellRemark(mErr,
                         pile::ShownName(result.file) + (stopped ? ": " : ": no solution: ") + why);
    }
}

void ResultWriter::Write(const UniquenessResult& result, pile::OutputFile* output,
                         pile::OutputFile* secondOutput) {
    Deliver(result.tiles, output);
    // Without the test of secondOutput, Deliver would print the second solution as text right
    // after the first.
    if (secondOutput && !result.second.empty())
        Deliver(result.second, secondOutput);
    const bool stopped = solve::Stopped(result.ending);
    // A run stopped after the first solution still has tiles, which are delivered, but whether
    // another solution exists is open: `unique` is then null.
    const bool answered = !stopped && !result.tiles.empty();
    const std::string why =
        stopped ? StopWords(result.ending) + " before the answer was found" : result.reason;
    if (mJson) {
        Json object = ResultObject("uniqueness", result, why);
        object["unique"] = answered ? Json(result.second.empty()) : Json(nullptr);
        object["board_turns"] = result.boardTurns;
        object["output"] = result.tiles.empty() ? Json(nullptr) : OutputName(result.output);
        object["tiles"] = TileArray(result.tiles);
        object["differing"] = result.second.empty() ? Json(nullptr) : Json(result.differing);
        object["second_output"] =
            result.second.empty() ? Json(nullptr) : OutputName(result.secondOutput);
        object["second"] = TileArray(result.second);
        mOut << pile::JsonLine(object);
        return;
    }
    const std::string shown = pile::ShownName(result.file);
    if (!answered)
        pile::TellRemark(mErr, shown + (stopped ? ": " : ": no solution: ") + why);
    else if (result.second.empty())
        pile::TellRemark(mErr, shown + ": one solution" +
                                   (result.boardTurns > 1 ? " up to turning the board" : ""));
    else
        pile::TellRemark(mErr, shown + ": not unique: a second solution differs in " +
                                   pile::Counted(result.differing, "cell", "cells"));
}

void ResultWriter::Write(const CountResult& result) {
    if (!mJson) {
        WriteText(result);
        return;
    }
    // Unlike in the other kinds of result, a stop is not put into `reason` here: `stopped` tells
    // it, and the count reached so far is still given.
    Json object = ResultObject("count", result, result.reason);
    object["solutions"] = CountJson(result.solutions);
    object["exact"] = result.exact;
    object["up_to_turning"] = result.upToTurning ? CountJson(*result.upToTurning) : Json(nullptr);
    object["board_turns"] = result.boardTurns;
    object["estimate"] = nullptr;
    if (result.estimate)
        object["estimate"] = {{"value", result.estimate->value},
                              {"low", result.estimate->low},
                              {"high", result.estimate->high},
                              {"probes", result.estimate->probes},
                              {"unreached", result.estimate->unreached}};
    // A positive `part` marks the count of a single part. The missing and stopped parts, further
    // down, are null for it, as they concern a count over the parts.
    object["part"] = result.part > 0 ? Json(result.part) : Json(nullptr);
    object["parts"] = result.parts;
    object["key"] = result.key;
    object["unturned"] = Json::array();
    for (const solve::SolutionCount count : result.unturned)
        object["unturned"].push_back(CountJson(count));
    object["missing"] = result.part > 0 ? Json(nullptr) : Json(result.missing);
    object["stopped_parts"] = result.part > 0 ? Json(nullptr) : Json(result.stoppedParts);
    mOut << pile::JsonLine(object);
}

void ResultWriter::WriteText(const CountResult& result) {
    std::string line = pile::ShownName(result.file) + ": ";
    if (result.part > 0 && result.parts > 1)
        pile::AppendTo(line, "part ", result.part, " of ", result.parts, ": ");
    const auto interval = [&](const solve::Estimate& estimate) {
        return "95% interval " + Approximately(estimate.low) + " to " +
               Approximately(estimate.high);
    };
    // There are three forms: an estimate alone, an exact count, or a lower bound such as "at least
    // 12 solutions", followed by the estimate if there is one. An estimateOnly result without an
    // estimate is told as a count.
    if (result.estimateOnly && result.estimate) {
        line += "about " + Approximately(result.estimate->value) + " solutions (" +
                interval(*result.estimate) + ", from " +
                pile::Counted(result.estimate->probes, "probe", "probes") + ")";
    } else {
        line += (result.exact ? "" : "at least ") + CountedSolutions(result.solutions);
        // Left out when the board maps onto itself in one way, since both counts would then be the
        // same, and when there is a reason to tell.
        if (result.upToTurning && result.boardTurns > 1 && result.reason.empty())
            line += ", " + solve::CountText(*result.upToTurning) +
                    " up to turning the board (it maps onto itself in " +
                    std::to_string(result.boardTurns) + " ways)";
        if (!result.exact && result.estimate)
            line += ", about " + Approximately(result.estimate->value) + " (" +
                    interval(*result.estimate) + ")";
    }
    // With parts 3 and 5 of 8 missing, this adds "; parts 3 and 5 of 8 are missing".
    if (!result.missing.empty())
        line += "; " + PartList(result.missing, result.parts) +
                (result.missing.size() == 1 ? " is" : " are") + " missing";
    if (!result.stoppedParts.empty())
        line += "; " + PartList(result.stoppedParts, result.parts) +
                (result.stoppedParts.size() == 1 ? " was" : " were") +
                " stopped before its count was done";
    // A run that only estimates was not counting, so the words about the count are left out for
    // it.
    if (solve::Stopped(result.ending))
        line += "; " + StopWords(result.ending) +
                (result.estimateOnly ? "" : " before the count was done");
    if (!result.reason.empty())
        line += ": " + result.reason;
    mOut << line << '\n';
}

void ResultWriter::Write(const GeneratedResult& result, pile::OutputFile* output,
                         pile::OutputFile* fixedOutput) {
    Deliver(result.tiles, output);
    // The fixed tiles are written even if there are none, but not if no set was found: an empty
    // file would then pass for an answer.
    if (fixedOutput && !result.tiles.empty())
        Deliver(result.fixed, fixedOutput, true);
    // Empty when a set was found, which makes `reason` null even if the run was stopped later,
    // while fixed tiles were being tried.
    const std::string why = result.tiles.empty()
                                ? StopWords(result.ending) +
                                      " before a set with one solution was found (" +
                                      Tried(result) + " tried)"
                                : std::string();
    if (mJson) {
        Json object = ResultObject("generated", result, why);
        object["generated"] = !result.tiles.empty();
        object["seed"] = result.seed;
        object["shuffled"] = result.shuffled;
        object["unique"] = result.unique;
        // Without `unique` these counts do not apply, so they are null rather than zero.
        object["sets"] = result.unique ? Json(result.sets) : Json(nullptr);
        object["changes"] = result.unique ? Json(result.changes) : Json(nullptr);
        object["output"] = result.tiles.empty() ? Json(nullptr) : OutputName(result.output);
        object["tiles"] = TileArray(result.tiles);
        const bool fixing = !result.fixedOutput.empty();
        object["steps"] = fixing ? Json(result.steps) : Json(nullptr);
        object["fixed_output"] =
            fixing && !result.tiles.empty() ? OutputName(result.fixedOutput) : Json(nullptr);
        // An empty list stays [] here, since a set may need no fixed tiles; null means that no set
        // was found or no fixed tiles were asked for.
        object["fixed"] =
            fixing && !result.tiles.empty() ? TileArray(result.fixed, true) : Json(nullptr);
        object["untried"] = fixing && !result.tiles.empty() ? Json(result.untried) : Json(nullptr);
        mOut << pile::JsonLine(object);
    } else if (result.tiles.empty()) {
        pile::TellRemark(mErr, "generate: " + why);
    } else if (solve::Stopped(result.ending) || (!mQuiet && !result.fixedOutput.empty())) {
        // Stopped, the puzzle is written as it stands, and said so even where quiet.
        const std::string stopped =
            solve::Stopped(result.ending)
                ? StopWords(result.ending) + " with " +
                      pile::Counted(result.untried, "fixed tile", "fixed tiles") +
                      " not yet tried, which may not be needed: "
                : std::string();
        // Serves both a finished and a stopped run, as `stopped` is empty for the former. With 12
        // fixed tiles in 36 cells it says "with 12 tiles of 36 fixed".
        pile::TellRemark(mErr, "generate: " + stopped +
                                   "one solution up to turning the board with " +
                                   pile::Counted(std::ssize(result.fixed), "tile", "tiles") +
                                   " of " + std::to_string(result.cells) + " fixed, after " +
                                   Tried(result) + " (seed " + std::to_string(result.seed) + ")");
    } else if (!mQuiet && result.unique) {
        // Reached when no fixed tiles were asked for and the run was not stopped, as the branch
        // above takes those cases.
        pile::TellRemark(mErr, "generate: one solution up to turning the board, after " +
                                   Tried(result) + " (seed " + std::to_string(result.seed) + ")");
    } else if (!mQuiet && result.seedDrawn) {
        // So that the same set can be made again.
        pile::TellRemark(mErr, "generate: seed " + std::to_string(result.seed));
    }
}

} // namespace kortiva::cli
