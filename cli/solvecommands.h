#pragma once

#include <memory>
#include <ostream>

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

    // Whether one of them was parsed, and running it: its exit status.
    bool Parsed() const;
    int Run(std::ostream& out, std::ostream& err);

private:
    struct Commands;
    std::unique_ptr<Commands> mCommands;
};

} // namespace kortiva::cli
