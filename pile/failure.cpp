/*
 * Writes each message as one prefixed line; just errors carry the word "error".
 */
#include "pile/failure.h"

namespace kortiva::pile {

void TellError(std::ostream& err, std::string_view message) {
    err << "kortiva-pile: error: " << message << '\n';
}

void TellRemark(std::ostream& err, std::string_view message) {
    err << "kortiva-pile: " << message << '\n';
}

} // namespace kortiva::pile
