#pragma once

namespace kortiva::Module1 {

// Leaves the registered canvas white: no picture, no drawing.
void ClearCanvas();

} // namespace kortiva::Module1
