/*
 * Adds up the separately counted parts of one count of solutions. AddParts sends each input
 * through ReadParts, where every line that is not blank becomes a checked part from PartFrom and
 * goes into a map by part number, with Keep deciding between two of the same number. It then walks
 * the numbers from 1 to the total, so the order of files and lines does not affect which parts are
 * missing. A bad line throws through Where::Refuse, so that no partial sum is returned.
 */
#include "cli/countparts.h"

#include "pile/failure.h"
#include "pile/json.h"
#include "pile/text.h"
#include "solve/count.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>

namespace kortiva::cli {
namespace {

using pile::Json;

// A count as the objects carry it: a number, or a string of digits.
std::optional<solve::SolutionCount> CountIn(const Json& value) {
    // A negative or fractional number is not unsigned and ends as no count. The parser stores an
    // integer too large for 64 bits as floating point, so such a count has to come as a string.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_string())
        return solve::ReadCount(value.get<std::string>());
    return std::nullopt;
}

// The place a part was read from, for messages; lines count from 1.
struct Where {
    std::string file;
    std::int64_t line;

    // Being noreturn, it lets PartFrom go on after a failed check as if the check had held.
    [[noreturn]] void Refuse(const std::string& why) const {
        throw pile::CommandError(pile::ShownName(file) + ":" + std::to_string(line) + ": " + why +
                                 ": nothing was added");
    }
};

// One part read whole, or refused.
CountResult PartFrom(const Json& object, const Where& where) {
    // The type must be tested first, because value() throws on anything that is not an object. A
    // missing "type" gives null, which differs from "count".
    if (!object.is_object() || object.value("type", Json()) != "count")
        where.Refuse("not a count of kortiva-pile solve --count --format json");
    if (object.value("schema", Json()) != pile::kJsonSchema)
        where.Refuse("a count of another schema than " + std::to_string(pile::kJsonSchema));
    CountResult part;
    // Fetches a member that passes `check`, or refuses the line. A missing key is checked as null,
    // which every check but the one for "file" rejects. contains() comes first because operator[]
    // on a const object must not be given an absent key.
    const auto need = [&](const char* key, auto check) {
        const Json& value = object.contains(key) ? object[key] : Json();
        if (!check(value))
            where.Refuse(std::string("the count's \"") + key + "\" is missing or wrong");
        return value;
    };
    const auto whole = [](const Json& value) { return value.is_number_integer(); };
    const auto count = [](const Json& value) { return CountIn(value).has_value(); };
    part.key = need("key", [](const Json& value) { return value.is_string(); });
    part.parts = need("parts", whole);
    part.part = need("part", whole);
    // Keeps the map's keys within the range that AddParts walks: part 4 of 3 would otherwise be
    // stored and never added.
    if (part.parts < 1 || part.part < 1 || part.part > part.parts)
        where.Refuse("part " + std::to_string(part.part) + " of " + std::to_string(part.parts) +
                     " is no part");
    // The dereference is sound because `count` has already converted the same value successfully.
    part.solutions = *CountIn(need("solutions", count));
    part.exact = need("exact", [](const Json& value) { return value.is_boolean(); });
    part.boardTurns = need("board_turns", whole);
    part.cells = need("cells", whole);
    const Json file =
        need("file", [](const Json& value) { return value.is_object() || value.is_null(); });
    if (file.is_object() && file.contains("text") && file["text"].is_string())
        part.file = file["text"];
    const Json unturned = need("unturned", [](const Json& value) { return value.is_array(); });
    for (const Json& value : unturned) {
        if (!count(value))
            where.Refuse("the count's \"unturned\" is missing or wrong");
        part.unturned.push_back(*CountIn(value));
    }
    // AddParts adds an exact part's entries by index, so their number must match: 6 board turns
    // need 5 entries. A stopped part's entries are not added, so their number is not checked.
    if (part.exact && std::ssize(part.unturned) != part.boardTurns - 1)
        where.Refuse("the count's \"unturned\" is missing or wrong");
    // Optional: without a numeric value, low and high the part simply has no estimate.
    const Json estimate = object.value("estimate", Json());
    if (estimate.is_object() && estimate.contains("value") && estimate["value"].is_number() &&
        estimate.contains("low") && estimate["low"].is_number() && estimate.contains("high") &&
        estimate["high"].is_number())
        part.estimate =
            solve::Estimate{estimate["value"], estimate["low"], estimate["high"],
                            estimate.value("probes", std::int64_t{0}),
                            estimate.contains("unreached") && estimate["unreached"].is_number()
                                ? estimate["unreached"].get<double>()
                                : 0.0};
    return part;
}

// Of a part given twice, the one to keep: an exact one, or the one that counted further.
void Keep(CountResult& kept, CountResult&& other, const Where& where) {
    // Two exact counts of one part must agree: 12 and then 15 is refused, as neither can be
    // preferred.
    if (kept.exact && other.exact && kept.solutions != other.solutions)
        where.Refuse("part " + std::to_string(other.part) + " was counted before as " +
                     solve::CountText(kept.solutions) + " solutions");
    // A part stopped at 40 gives way to one stopped at 70, or to an exact one of any size; on a
    // tie the first stays.
    if (!kept.exact && (other.exact || other.solutions > kept.solutions))
        kept = std::move(other);
}

void ReadParts(std::istream& in, const std::string& file, std::map<int, CountResult>& parts) {
    std::string text;
    // The line number advances in the loop header, so skipped blank lines still count and messages
    // match the file.
    for (std::int64_t line = 1; std::getline(in, text); ++line) {
        if (text.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        const Where where{file, line};
        // With false as the last argument a syntax error gives a discarded value instead of an
        // exception, so it can be reported with its line.
        const Json object = Json::parse(text, nullptr, false);
        if (object.is_discarded())
            where.Refuse("not JSON");
        CountResult part = PartFrom(object, where);
        if (!parts.empty()) {
            // Comparing with one stored part is enough, since each was compared in the same way on
            // entry, across files too.
            const CountResult& first = parts.begin()->second;
            if (part.key != first.key || part.parts != first.parts)
                where.Refuse("a part of another count (key " + part.key + ", " +
                             std::to_string(part.parts) + " parts; before: key " + first.key +
                             ", " + std::to_string(first.parts) + " parts)");
        }
        // Leaves an existing entry untouched. `part` is passed as a copy, so it is still whole
        // when Keep has to weigh it against that entry.
        const auto [at, added] = parts.try_emplace(part.part, part);
        if (!added)
            Keep(at->second, std::move(part), where);
    }
    // getline stops in the same way at the end and on a failure; bad() tells a read error from a
    // normal end.
    if (in.bad())
        throw pile::CommandError("cannot read " + pile::ShownName(file) + ": " +
                                 std::strerror(errno));
}

} // namespace

CountResult AddParts(const std::vector<std::string>& files, std::istream& input) {
    std::map<int, CountResult> parts;
    for (const std::string& file : files) {
        if (file == "-") {
            ReadParts(input, file, parts);
            continue;
        }
        std::ifstream in(file);
        if (!in)
            throw pile::CommandError("cannot open " + file + ": " + std::strerror(errno));
        ReadParts(in, file, parts);
    }
    if (parts.empty())
        throw pile::CommandError("no part of a count was given: nothing was added");
    // The lowest-numbered part given stands for all in what the sum repeats; the check above
    // ensures that there is one.
    const CountResult& first = parts.begin()->second;
    CountResult sum;
    sum.file = first.file;
    sum.cells = first.cells;
    sum.key = first.key;
    sum.parts = first.parts;
    sum.part = 0;
    sum.boardTurns = first.boardTurns;
    sum.exact = true;
    solve::Tally tally;
    tally.unturned.assign(static_cast<std::size_t>(first.boardTurns - 1), 0);
    solve::EstimateSum estimate;
    bool estimated = true; // every part stopped has an estimate
    // With 3 parts and no part 2, `missing` becomes {2} and the sum holds parts 1 and 3, a lower
    // bound.
    for (int index = 1; index <= sum.parts; ++index) {
        const auto part = parts.find(index);
        if (part == parts.end()) {
            sum.missing.push_back(index);
            sum.exact = false;
            continue;
        }
        // Stopped parts add what they found so far, which is also why the sum is then no longer
        // exact.
        tally.solutions = solve::AddCounts(tally.solutions, part->second.solutions);
        if (part->second.exact) {
            // The conversion to double may round a very large count, but it reaches only the
            // estimate; the exact sum is kept in `tally`.
            estimate.AddExact(static_cast<double>(part->second.solutions));
            for (std::size_t turn = 0; turn < tally.unturned.size(); ++turn)
                tally.unturned[turn] =
                    solve::AddCounts(tally.unturned[turn], part->second.unturned[turn]);
            continue;
        }
        sum.stoppedParts.push_back(index);
        sum.exact = false;
        if (part->second.estimate)
            estimate.Add(*part->second.estimate);
        else
            estimated = false;
    }
    sum.solutions = tally.solutions;
    // The count up to turning needs every part exact. An estimate needs every part present and one
    // for each stopped part; otherwise the sum carries neither.
    if (sum.exact)
        sum.upToTurning = tally.UpToTurning();
    else if (sum.missing.empty() && estimated)
        sum.estimate = estimate.Result();
    // Holds the exact parts' entries alone, so it is complete only when `exact` is true.
    sum.unturned = tally.unturned;
    return sum;
}

} // namespace kortiva::cli
