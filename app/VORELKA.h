// The application object: the only place where state lives from one event
// to the next. It computes nothing itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/framework/Application.h"
#include "platform/toolkit/NSMenuMBS.h"
#include "platform/toolkit/NSStatusItemMBS.h"
#include "platform/toolkit/NSViewMBS.h"

class MyCocoamenuitem;
class MyNSSliderMBS;

class VORELKA : public Application {
 public:
  VORELKA() = default;
  ~VORELKA() override;

  void Event_Open() override;
  void Event_Close() override;
  void Constructor() {}

  // Properties in declared order, which is also the order of release.
 protected:
  std::shared_ptr<NSMenuMBS> m;  // the status menu

 public:
  std::shared_ptr<NSStatusItemMBS> s;  // the status item, until Close drops it

 private:
  std::shared_ptr<MyCocoamenuitem> DisplayMenu;  // the interval-row entry

 public:
  std::shared_ptr<MyCocoamenuitem> QuitMenu;
  std::shared_ptr<MyNSSliderMBS> myslider;
  std::shared_ptr<NSViewMBS> myview;       // the interval row
  std::shared_ptr<NSTextViewMBS> mylabel;  // the interval label, shared with the slider
  std::int64_t gpu_count = 0;              // GPUs that answered at opening
  std::shared_ptr<MyCocoamenuitem> maxGPUvalues;  // the maxima entry
  std::int64_t maxTemp = 0;
  std::int64_t maxGPUCLK = 0;
  std::int64_t gputemp = 0;
  std::int64_t gpuclk = 0;
  std::string Enc_load;
  std::string dec_load;
  // The GPU that every reading asks for: the highest index that answered at
  // opening. Without gaps in the indices that is gpu_count - 1; with a gap
  // (answers at 0 and 2) it is still a GPU that exists.
  std::int64_t gpu_index = -1;
};

// The running application object as a VORELKA, or nullptr when there is
// none. TypeMismatchException when the running application is of another
// class.
std::shared_ptr<VORELKA> App();
