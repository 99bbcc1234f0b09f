#include "app/MyCocoamenuitem.h"

#include "app/VORELKA.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/runtime.h"

void MyCocoamenuitem::Action() {
  if (ID == 2) {
    // The entry keeps its title: the next rise retitles it.
    NotNil(App()).maxGPUCLK = 0;
    NotNil(App()).maxTemp = 0;
  } else if (ID == 1) {
    Quit(0);
  }
}
