/*
 * Shows the text on the current display; without a display, nothing happens.
 */
#include "platform/framework/MsgBox.h"

#include "platform/display/display.h"
#include "platform/framework/runtime.h"

void MsgBox(const std::string& text) {
  if (display::Display* d = runtime::CurrentDisplay()) d->MessageBox(text);
}
