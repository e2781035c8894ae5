#pragma once

namespace kortiva::pile {

// What the commands of kortiva-pile exit with, one scheme for all of them.
enum ExitStatus : int {
    kDone = 0,       // warnings allowed
    kPileErrors = 1, // a pile has errors: a failure that stops the import, or edges that do not fit
    kCannotProceed = 2, // bad usage, or a file that could not be read or written
};

} // namespace kortiva::pile
