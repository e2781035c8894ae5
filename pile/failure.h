#pragma once

#include "pile/exitstatus.h"

#include <ostream>
#include <stdexcept>
#include <string_view>

// How a command of kortiva-pile fails: it throws, and its edge tells the error once.
namespace kortiva::pile {

// A command that cannot go on, for a reason in words.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command that cannot go on for errors that its report has told already.
class ReportedErrors : public std::runtime_error {
public:
    ReportedErrors() : std::runtime_error("the report told the errors") {}
};

// "kortiva-pile: error: MESSAGE" on a line of its own: every error that kortiva-pile tells.
void TellError(std::ostream& err, std::string_view message);
// "kortiva-pile: MESSAGE": a remark, or a result that goes to standard error.
void TellRemark(std::ostream& err, std::string_view message);

// Runs a command, which gives its exit status. An error that ends it (an input that cannot be
// read, an output that cannot be written, bad input) is told on `err`, and the status is 2.
template <class Command> int RunCommand(std::ostream& err, Command&& command) {
    try {
        return command();
    } catch (const ReportedErrors&) {
        return kCannotProceed;
    } catch (const std::runtime_error& error) {
        TellError(err, error.what());
        return kCannotProceed;
    }
}

} // namespace kortiva::pile
