// Any bytes as a puzzle: a bag, a board file and a file of fixed tiles, the three parts split at
// form feeds (a missing part is empty: an empty board file means the bag's own cells). What
// kortiva-pile refuses is refused with an error of its own; a puzzle that it takes is searched for
// a moment, and every solution that it finds must hold the bag's tiles, fit everywhere and keep
// the fixed tiles where they stand.

#include "pile/failure.h"
#include "pile/report.h"
#include "solve/bag.h"
#include "solve/boardname.h"
#include "solve/fixed.h"
#include "solve/solution.h"
#include "solve/uniqueness.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kortiva;

// Each part as a regular file that lives in memory, as the solver reads files by name.
std::string FileOf(int part, std::string_view bytes) {
    static const std::array<int, 3> files = {::memfd_create("bag", 0), ::memfd_create("board", 0),
                                             ::memfd_create("fixed", 0)};
    const int file = files[static_cast<std::size_t>(part)];
    if (file < 0 || ::ftruncate(file, 0) != 0 ||
        ::pwrite(file, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    return "/proc/self/fd/" + std::to_string(file);
}

[[noreturn]] void Fail(const std::string& what) {
    std::cerr << what << '\n' << std::flush;
    std::abort();
}

// Every cell filled, every edge fitting its neighbour and the plain border, the fixed tiles in
// place, and the bag's tiles handed out one to a cell.
void ExpectSolved(const solve::Board& board, const std::vector<solve::BagTile>& bag,
                  const std::vector<solve::FixedTile>& fixed,
                  const std::vector<solve::Pattern>& solution) {
    if (solution.size() != static_cast<std::size_t>(board.Size()))
        Fail("a solution of the wrong size");
    for (int cell = 0; cell < board.Size(); ++cell) {
        const auto kinds = grid::EdgeKinds::FromBits(solution[static_cast<std::size_t>(cell)]);
        for (int slot = 0; slot < grid::kSlotCount; ++slot) {
            const int across = board.Neighbours(cell)[static_cast<std::size_t>(slot)];
            const grid::EdgeKind facing =
                across == solve::kNoCell
                    ? grid::EdgeKind::Plain
                    : grid::EdgeKinds::FromBits(
                          solution[static_cast<std::size_t>(across)])[grid::FacingSlot(slot)];
            if (!grid::Fits(kinds[slot], facing))
                Fail("a solution with an edge that does not fit");
        }
    }
    for (const solve::FixedTile& tile : fixed) {
        if (solution[static_cast<std::size_t>(tile.cell)] != tile.pattern)
            Fail("a solution that moves a fixed tile");
    }
    // HandOut finds a cell for every tile of the bag only if the solution holds them all.
    std::vector<bool> taken(solution.size());
    for (const solve::Placement& placement : solve::HandOut(solve::KindsOf(bag), solution)) {
        if (taken[static_cast<std::size_t>(placement.cell)])
            Fail("a solution that holds other tiles than the bag's");
        taken[static_cast<std::size_t>(placement.cell)] = true;
    }
}

void Solve(const std::vector<std::string_view>& parts) {
    std::ostringstream diagnostics;
    const std::string bagPath = FileOf(0, parts[0]);
    const bool ownCells = parts[1].empty();
    pile::Report bagReport(diagnostics, {}, bagPath);
    const std::vector<solve::BagTile> bag = solve::ReadTiles(
        bagPath, ownCells ? solve::PileUse::BagOnItsBoard : solve::PileUse::Bag, bagReport);
    const solve::Board board = solve::BoardNamed(
        ownCells ? std::string(solve::kBagsOwnCells) : FileOf(1, parts[1]), bag, {}, diagnostics);
    const solve::Kinds kinds(solve::KindsOf(bag));
    pile::Report fixedReport(diagnostics, {}, "fixed");
    const std::vector<solve::FixedTile> fixed =
        solve::ReadFixed(FileOf(2, parts[2]), board, kinds, solve::BorderRule::Plain, fixedReport);
    if (static_cast<int>(bag.size()) != board.Size())
        return;
    solve::StopRule stop;
    stop.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    solve::Uniqueness answer;
    solve::Counters figures;
    solve::CheckUnique({board, kinds, solve::BorderRule::Plain, fixed}, stop, answer, figures);
    if (!answer.first.empty())
        ExpectSolved(board, bag, fixed, answer.first);
    if (!answer.second.empty()) {
        ExpectSolved(board, bag, fixed, answer.second);
        if (answer.second == answer.first)
            Fail("a second solution that is the first");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    for (int part = 0; part < 2; ++part) {
        const std::size_t end = std::min(bytes.find('\f', begin), bytes.size());
        parts.push_back(bytes.substr(begin, end - begin));
        begin = std::min(end + 1, bytes.size());
    }
    parts.push_back(bytes.substr(begin));
    try {
        Solve(parts);
    } catch (const pile::ReportedErrors&) {
    } catch (const pile::CommandError&) {
    }
    return 0;
}
