#pragma once

#include "cli/report.h"

#include <ostream>
#include <string>
#include <vector>

namespace kortiva::pile {

struct CheckOptions {
    std::vector<std::string> files;
    Format format = Format::Text;
    bool quiet = false; // the summary lines only
};

// Reports every failure that would stop the import, edge codes that draw nothing or are too
// short or too long, cells listed twice or overlapping, and shared edges that do not fit, then
// a summary line for each file. Returns the exit status: 1 when any error was reported.
int Check(const CheckOptions& options, std::ostream& out);

} // namespace kortiva::pile
