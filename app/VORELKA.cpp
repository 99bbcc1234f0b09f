#include "app/VORELKA.h"

#include <typeinfo>

#include "app/MyCocoamenuitem.h"
#include "app/MyNSSliderMBS.h"
#include "app/reading.h"
#include "platform/framework/MsgBox.h"
#include "platform/framework/Timer.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/runtime.h"
#include "platform/toolkit/DelayMBS.h"
#include "platform/toolkit/IORegistryMBS.h"
#include "platform/toolkit/NSPopoverMBS.h"
#include "sampler/Window1.h"

std::shared_ptr<VORELKA> App() {
  const std::shared_ptr<Application> app = runtime::GetAppObject();
  if (!app) return nullptr;
  // A tick reaches the application object some thirty times; the exact
  // class needs no search of the class hierarchy.
  const Application& object = *app;
  if (typeid(object) == typeid(VORELKA)) return std::static_pointer_cast<VORELKA>(app);
  auto vorelka = std::dynamic_pointer_cast<VORELKA>(app);
  if (!vorelka) throw TypeMismatchException("the running application is not a VORELKA");
  return vorelka;
}

VORELKA::~VORELKA() {
  // Released in declared order, not in C++'s reverse order.
  m.reset();
  s.reset();
  DisplayMenu.reset();
  QuitMenu.reset();
  myslider.reset();
  myview.reset();
  mylabel.reset();
  maxGPUvalues.reset();
  Enc_load.clear();
  dec_load.clear();
}

void VORELKA::Event_Open() {
  if (!NSPopoverMBS::available()) {
    MsgBox("Please update to Mac OS X 10.7 (Lion)");
    return;
  }

  // The interval row: a view holding the slider and its label.
  myview = std::make_shared<NSViewMBS>(0, 0, 180, 20);
  myslider = std::make_shared<MyNSSliderMBS>(20, 0, 80, 20);
  mylabel = std::make_shared<NSTextViewMBS>(120, 0, 140, 20);
  mylabel->text("1500 mS");
  mylabel->isEditable(false);
  mylabel->backgroundColor(NSColorMBS::lightGrayColor());
  myslider->mylabel = mylabel;
  myslider->maxValue(5000);
  myslider->minValue(500);
  myslider->intValue(1500);  // from code: no Action, the timer keeps its period
  myview->addSubview(myslider);
  myview->addSubview(mylabel);

  s = std::make_shared<NSStatusItemMBS>();
  s->CreateMenu();
  s->HighlightMode(true);

  // Count the GPUs that answer at indices 0 to 3, wherever they lie.
  NotNil(App()).gpu_count = 0;
  NotNil(App()).gpu_index = -1;
  for (std::int64_t index = 0; index <= 3; ++index) {
    if (IORegistryMBS::PerformanceStatistics(index)) {
      NotNil(App()).gpu_count += 1;
      NotNil(App()).gpu_index = index;
    }
  }

  TakeReading(ReadingKind::kOpening);

  m = std::make_shared<NSMenuMBS>("");

  maxGPUvalues = std::make_shared<MyCocoamenuitem>("", "");
  maxGPUvalues->CreateMenuItem(MaximaTitle(), "");
  maxGPUvalues->ID = 2;
  m->addItem(maxGPUvalues);

  auto separator = std::make_shared<NSMenuItemMBS>("", "");
  separator->CreateSeparator();
  m->addItem(separator);

  DisplayMenu = std::make_shared<MyCocoamenuitem>("", "");
  DisplayMenu->CreateMenuItem("", "");
  DisplayMenu->view(myview);
  DisplayMenu->ID = 10;
  m->addItem(DisplayMenu);

  separator = std::make_shared<NSMenuItemMBS>("", "");
  separator->CreateSeparator();
  m->addItem(separator);

  QuitMenu = std::make_shared<MyCocoamenuitem>("", "");
  QuitMenu->CreateMenuItem("Quit", "");
  QuitMenu->ID = 1;
  m->addItem(QuitMenu);

  s->menu(m);

  // Last: the sampling timer. Its first tick finds the whole state in place.
  Window1& window = NotNil(Window1::Implicit());
  NotNil(window.Timer1()).Enabled(true);
}

void VORELKA::Event_Close() {
  if (!s) return;
  s->Close();
  DelayMBS(0.2);
  s = nullptr;
}
