/*
 * Copies the slider's value into its label and the sampling timer: a value of 1500 shows "1500 mS"
 * and sets the period to 1500.
 */
#include "app/MyNSSliderMBS.h"

#include "platform/framework/Timer.h"
#include "platform/framework/Variant.h"
#include "platform/framework/exceptions.h"
#include "sampler/Window1.h"

void MyNSSliderMBS::Action() {
  NSTextViewMBS& label = NotNil(mylabel);
  const std::int64_t v = intValue();
  label.text(Str(v, "") + " mS");
  Window1& window = NotNil(Window1::Implicit());
  Timer& timer = NotNil(window.Timer1());
  timer.Period(intValue());
}
