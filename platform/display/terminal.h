// The terminal display: the menu bar line with the status item's title, and
// its menu, usable with keys and the mouse.
#pragma once

#include <memory>

#include "platform/display/display.h"

namespace display {

std::unique_ptr<Display> MakeTerminal();

}  // namespace display
