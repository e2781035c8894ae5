#pragma once

namespace kortiva::pile {

// What the commands of kortiva-pile exit with, one scheme for all of them.
enum ExitStatus : int {
    kDone = 0, // warnings allowed
    // A pile has errors (a failure that stops the import, or edges that do not fit), or a bag
    // of tiles has no solution.
    kPileErrors = 1,
    kCannotProceed = 2, // bad usage, or a file that could not be read or written
    kStopped = 3,       // a time limit or Ctrl-C stopped a search before it was done
};

} // namespace kortiva::pile
