// The interval slider: moving it shows the interval in its label and sets
// the sampling timer's period.
#pragma once

#include <memory>

#include "platform/toolkit/NSViewMBS.h"

class MyNSSliderMBS : public NSSliderMBS {
 public:
  using NSSliderMBS::NSSliderMBS;

  void Action() override;

  std::shared_ptr<NSTextViewMBS> mylabel;
};
