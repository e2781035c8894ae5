#pragma once

#include "cli/report.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kortiva::pile {

struct CheckOptions {
    std::vector<std::string> files;
    Format format = Format::Text;
    bool quiet = false; // the summary lines only
    // A file this long or longer is read as two halves at once, the second on a thread of its
    // own, and its diagnostics come out in the same order on any machine: the first half's, the
    // second half's, then those about both halves. The second half's are held back until the
    // first half's are out; past heldOutputLimit bytes of them its thread waits.
    std::int64_t halvesFrom = std::int64_t{2} << 20;
    std::size_t heldOutputLimit = std::size_t{4} << 20;
};

// Reports every failure that would stop the import, edge codes that draw nothing or are too
// short or too long, cells listed twice or overlapping, and shared edges that do not fit, then
// a summary line for each file. Returns the exit status: 1 when any error was reported.
int Check(const CheckOptions& options, std::ostream& out);

} // namespace kortiva::pile
