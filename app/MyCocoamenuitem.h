// The status menu's entries: each answers its Action by its ID.
#pragma once

#include <cstdint>

#include "platform/toolkit/NSMenuMBS.h"

class MyCocoamenuitem : public NSMenuItemMBS {
 public:
  using NSMenuItemMBS::NSMenuItemMBS;

  // 1: quit with exit code 0; 2: reset both maxima; any other value: nothing.
  void Action() override;

  std::int64_t ID = 0;
};
