#pragma once

#include "pile/pilereading.h"
#include "pile/report.h"

#include <ostream>
#include <string>
#include <vector>

namespace kortiva::pile {

struct CheckOptions {
    std::vector<std::string> files;
    ReportStyle style;
    // How many files are checked at once; each is read front to back by one thread.
    unsigned threads = 1;
};

// Reports every failure that would stop the import, edge codes that draw nothing or are too
// short or too long, cells listed twice or overlapping, and shared edges that do not fit, then
// a summary line for each file, on `out`. The report of each file comes out whole, in the order
// the files are given ("-" is standard input). Why a file could not be read goes to `err` as
// well. Returns the exit status (ExitStatus): the worst of the files'.
int Check(const CheckOptions& options, std::ostream& out, std::ostream& err);

// Most tiles: six codes that each draw an edge, and nothing after them. Each such code is a byte.
bool EdgeCodesClean(const ReadTile& tile);
// Reports edge codes that draw nothing (at the character) and edge codes shorter or longer than
// six characters (where they begin): `check` warns of them, the solver refuses them.
void ReportEdgeCodes(const ReadTile& tile, Report& report, Severity severity);

} // namespace kortiva::pile
