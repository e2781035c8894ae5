#pragma once

#include "peers.h"

#include "solve/board.h"
#include "solve/model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kortiva::bench {

// The straightforward answer-set program of a puzzle, ground by gringo and solved by clasp (both
// Debian's), run as programs: one atom for each cell and each pattern, a cardinality rule for each
// kind, the fixed tiles required and the set's own solution and its turns excluded.
class AspPeer {
public:
    AspPeer(const solve::Board& board, const std::vector<solve::Pattern>& set);

    // Whether gringo and clasp can be run; when not, says so on standard error, since without
    // them every answer would read as stopped.
    static bool Available();

    enum class Answer { Found, None, Stopped };
    // A solution of the set with the fixed tiles that is not its own turned, in `other`.
    Answer Other(const std::vector<solve::FixedTile>& fixed, Deadline deadline,
                 std::vector<solve::Pattern>& other) const;

    // Counts the solutions of the set (its own included, no tile fixed) into `models`: Found
    // when clasp counted all of them, Stopped when the deadline came first.
    Answer Count(Deadline deadline, std::int64_t& models) const;

private:
    // clasp's output on the program with `rules` added, or nothing when the deadline is past.
    std::string Solve(const std::string& rules, const std::string& options,
                      Deadline deadline) const;

    const solve::Board& mBoard;
    const std::vector<solve::Pattern>& mSet;
    std::string mProgram;
};

} // namespace kortiva::bench
