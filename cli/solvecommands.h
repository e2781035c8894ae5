#pragma once

#include "pile/report.h"

#include <memory>
#include <ostream>
#include <vector>

namespace CLI {
class App;
}

namespace kortiva::cli {

// The solver's subcommands: `solve`, which fits the tiles of a pile onto a board or counts the
// ways to, and `generate`, which makes a set of tiles that fits a board.
class SolveCommands {
public:
    // Adds both subcommands to the app.
    explicit SolveCommands(CLI::App& app);
    ~SolveCommands();

    // Both subcommands, for what the command line does alike for all of its commands.
    std::vector<CLI::App*> Apps() const;
    // Whether one of them was parsed, and running it: its exit status. Diagnostics in text are
    // written in `textStyle`.
    bool Parsed() const;
    int Run(std::ostream& out, std::ostream& err, const pile::ReportStyle& textStyle);

private:
    struct Commands;
    std::unique_ptr<Commands> mCommands;
};

} // namespace kortiva::cli
