#pragma once

class NSPopoverMBS {
 public:
  // Whether the system offers popovers; false only when the program was
  // started with --no-popovers.
  static bool available();
};
