#pragma once

#include "solve/board.h"
#include "solve/model.h"

#include <string>
#include <vector>

namespace kortiva::solve {

// Why the bag cannot fill the board, where counting its tiles and edges shows it without a
// search: as many tiles as cells, a notch for every tab, plain edges enough for the border.
// Empty when counting shows nothing.
std::string QuickReason(const Board& board, const std::vector<grid::EdgeKinds>& bag,
                        BorderRule border);

} // namespace kortiva::solve
