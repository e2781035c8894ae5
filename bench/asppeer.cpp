/*
 * Counts the solutions of a tile puzzle, or looks for another one, by writing the puzzle as an
 * answer-set program and running gringo and clasp on it. The constructor builds the part that
 * stays the same; Count and Other pass Solve their options or further rules and read the text it
 * returns. That text is empty once the deadline has passed, which both take as Stopped. The
 * program's file is named by process, so the calls of one process must follow one another.
 */
#include "asppeer.h"

#include "solve/kinds.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kortiva::bench {
namespace {

constexpr char kEdgeNames[] = "_mfp"; // by grid::EdgeKind

// The program of the puzzle without the fixed tiles and the excluded solutions: one atom for each
// cell and each turn of each kind it can hold on the border, a cardinality rule for each kind,
// and the edge values that meet fitting.
std::string Program(const solve::Board& board, const std::vector<solve::Pattern>& set) {
    std::ostringstream text;
    const solve::Kinds kinds(solve::TilesOf(set));
    // Both orders are listed because a shared edge is written only once, from one of its two
    // cells.
    text << "fits(m,f). fits(f,m). fits(p,p).\n";
    for (int kind = 0; kind < kinds.Count(); ++kind) {
        text << "count(" << kind << ',' << kinds.Tiles()[static_cast<std::size_t>(kind)] << ").\n";
        const auto upright = grid::EdgeKinds::FromBits(kinds.Upright(kind));
        for (int steps = 0; steps < grid::kSlotCount; ++steps) {
            // A kind that repeats under a turn gives the same facts again, which adds nothing:
            // MF-MF- has three different patterns in its six turns.
            const grid::EdgeKinds pattern = upright.Turned(steps);
            text << "kindof(" << pattern.Bits() << ',' << kind << ").\n";
            for (int slot = 0; slot < grid::kSlotCount; ++slot)
                text << "edge(" << pattern.Bits() << ',' << slot << ','
                     << kEdgeNames[static_cast<int>(pattern[slot])] << ").\n";
        }
    }
    for (int cell = 0; cell < board.Size(); ++cell) {
        text << "cell(" << cell << ").\n";
        for (int slot = 0; slot < grid::kSlotCount; ++slot) {
            const int across = board.Neighbours(cell)[static_cast<std::size_t>(slot)];
            // A shared edge is written from its lower cell: the one between cells 3 and 7 is
            // written at cell 3 and passed over at cell 7.
            if (across == solve::kNoCell)
                text << "border(" << cell << ',' << slot << ").\n";
            else if (across > cell)
                text << "meets(" << cell << ',' << slot << ',' << across << ','
                     << grid::FacingSlot(slot) << ").\n";
        }
    }
    // Exactly one pattern for each cell, each kind used as often as the set holds it, only p on
    // the border, and fitting values where cells meet. Only the place atoms are shown, which Other
    // parses.
    text << "1 { place(C,P) : kindof(P,_) } 1 :- cell(C).\n"
            ":- count(K,N), #count { C : place(C,P), kindof(P,K) } != N.\n"
            "value(C,S,A) :- place(C,P), edge(P,S,A).\n"
            ":- border(C,S), value(C,S,A), A != p.\n"
            ":- meets(C,S,D,T), value(C,S,A), value(D,T,B), not fits(A,B).\n"
            "#show place/2.\n";
    return text.str();
}

} // namespace

bool AspPeer::Available() {
    if (std::system("command -v gringo >/dev/null && command -v clasp >/dev/null") == 0)
        return true;
    std::fprintf(stderr, "gringo or clasp is missing, so the answer-set peer is left out "
                         "(scripts/install-packages gringo clasp)\n");
    return false;
}

AspPeer::AspPeer(const solve::Board& board, const std::vector<solve::Pattern>& set)
    : mBoard(board), mSet(set), mProgram(Program(board, set)) {}

std::string AspPeer::Solve(const std::string& rules, const std::string& options,
                           Deadline deadline) const {
    const double seconds =
        std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (seconds <= 0)
        return {};
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("kortiva-asp-" + std::to_string(::getpid()) + ".lp");
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // gringo opens it.
    std::ofstream(path) << mProgram << rules;
    // The time left is cut to whole seconds and raised by one: 0.3 gives 1 and 2.4 gives 3. It is
    // never 0, which clasp takes as no limit.
    const std::string command = "gringo " + path.string() + " | clasp --verbose=0 " + options +
                                " --time-limit=" + std::to_string(static_cast<int>(seconds) + 1) +
                                " 2>/dev/null";
    FILE* const pipe = ::popen(command.c_str(), "r");
    std::string output;
    for (char buffer[4096]; pipe && std::fgets(buffer, sizeof buffer, pipe);)
        output += buffer;
    if (pipe)
        ::pclose(pipe);
    std::filesystem::remove(path);
    return output;
}

AspPeer::Answer AspPeer::Count(Deadline deadline, std::int64_t& models) const {
    // With --quiet and --stats, clasp prints no model, and "Models : N" (N+ where it stopped).
    const std::string output = Solve("", "--models=0 --quiet=2 --stats", deadline);
    // Stays 0 if no count is printed. A count such as 12+ is kept as 12 but reported as Stopped,
    // since more may exist.
    models = 0;
    const std::size_t at = output.find("Models");
    if (at == std::string::npos)
        return Answer::Stopped;
    long long counted = 0;
    char more = 0;
    std::sscanf(output.c_str() + at, "Models : %lld%c", &counted, &more);
    models = counted;
    return more == '+' || output.find("TIME LIMIT") != std::string::npos ? Answer::Stopped
                                                                         : Answer::Found;
}

AspPeer::Answer AspPeer::Other(const std::vector<solve::FixedTile>& fixed, Deadline deadline,
                               std::vector<solve::Pattern>& other) const {
    std::ostringstream rules;
    for (const solve::FixedTile& tile : fixed)
        rules << ":- not place(" << tile.cell << ',' << tile.pattern << ").\n";
    // The set's own solution and its turns with the board.
    std::vector<std::vector<solve::Pattern>> excluded{mSet};
    for (const solve::BoardTurn& turn : mBoard.Turns())
        excluded.push_back(solve::Board::Turned(turn, mSet));
    // Each solution becomes one constraint against all its placements at once: patterns 5 and 9
    // give ":- place(0,5), place(1,9)." and an answer that differs in one cell still passes.
    for (const std::vector<solve::Pattern>& solution : excluded) {
        rules << ":- ";
        for (std::size_t cell = 0; cell < solution.size(); ++cell)
            rules << (cell == 0 ? "" : ", ") << "place(" << cell << ',' << solution[cell] << ')';
        rules << ".\n";
    }
    const std::string output = Solve(rules.str(), "", deadline);
    // Tested first, as the word SATISFIABLE is also found inside UNSATISFIABLE.
    if (output.find("UNSATISFIABLE") != std::string::npos)
        return Answer::None;
    if (output.find("SATISFIABLE") == std::string::npos)
        return Answer::Stopped;
    other.assign(mSet.size(), 0);
    std::istringstream atoms(output);
    // Words that are not place atoms, such as the result line, fail the match and are skipped.
    for (std::string atom; atoms >> atom;) {
        int cell = 0;
        int pattern = 0;
        if (std::sscanf(atom.c_str(), "place(%d,%d)", &cell, &pattern) == 2)
            other[static_cast<std::size_t>(cell)] = static_cast<solve::Pattern>(pattern);
    }
    return Answer::Found;
}

} // namespace kortiva::bench
