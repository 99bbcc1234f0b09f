/*
 * Turns one statistics dictionary into the application object's stored readings and the status
 * item's title. TakeReading fetches the dictionary for gpu_index, stores clock and temperature,
 * updates the maxima, sets the encoder and decoder flags, then builds the title. MaximaTitle
 * formats the maxima, and RetitleMaxima writes that text to the maxima entry. TheApp looks up the
 * application object on each access, so each value is stored in it directly.
 */
#include "app/reading.h"

#include <memory>

#include "app/MyCocoamenuitem.h"
#include "app/VORELKA.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Variant.h"
#include "platform/framework/exceptions.h"
#include "platform/toolkit/IORegistryMBS.h"

namespace {

// The statistics keys, exactly as the driver publishes them.
const Variant kCoreClock("Core Clock(MHz)");
const Variant kTemperature("Temperature(C)");
const Variant kEncoderVce("HWChannel VCELLQ | Commands Submitted");
const Variant kEncoderUvd("HWChannel UVDEncLLQ | Commands Submitted");
const Variant kDecoder("HWChannel UVDDec | Commands Submitted");
const Variant kLoad("Device Utilization %");
const Variant kMemoryClock("Memory Clock(MHz)");
const Variant kPower("Total Power(W)");
const Variant kFan("Fan Speed(RPM)");

// Every access to the shared state goes through App anew.
VORELKA& TheApp() { return NotNil(App()); }

void RetitleMaxima() { NotNil(TheApp().maxGPUvalues).Title(MaximaTitle()); }

}  // namespace

std::string MaximaTitle() {
  return "Max Temp: " + ToText(TheApp().maxTemp) + "  Max CLK: " + ToText(TheApp().maxGPUCLK);
}

void TakeReading(ReadingKind kind) {
  const std::shared_ptr<Dictionary> stats =
      IORegistryMBS::PerformanceStatistics(TheApp().gpu_index);
  const Dictionary& d = NotNil(stats);

  TheApp().gpuclk = d.Value(kCoreClock).Int64Value();
  TheApp().gputemp = d.Value(kTemperature).Int64Value();

  if (kind == ReadingKind::kOpening) {
    TheApp().maxGPUCLK = TheApp().gpuclk;
    TheApp().maxTemp = TheApp().gputemp;
  } else {
    if (TheApp().maxGPUCLK < TheApp().gpuclk) {
      TheApp().maxGPUCLK = TheApp().gpuclk;
      // Each maximum that rises retitles on its own. A tick that lifts the clock from 1300 to 1400
      // and the temperature from 45 to 47 sets the title twice: first "Max Temp: 45  Max CLK:
      // 1400", then "Max Temp: 47  Max CLK: 1400".
      RetitleMaxima();
    }
    if (TheApp().maxTemp < TheApp().gputemp) {
      TheApp().maxTemp = TheApp().gputemp;
      RetitleMaxima();
    }
  }

  // The second encoder counter is looked up only when the first is 0 or less.
  const bool encoding =
      d.Value(kEncoderVce).Int64Value() > 0 || d.Value(kEncoderUvd).Int64Value() > 0;
  // Either counter above 0 gives "Y"; both at 0 or below give "N".
  TheApp().Enc_load = encoding ? "Y" : "N";
  if (d.Value(kDecoder).Int64Value() > 0) {
    TheApp().dec_load = kind == ReadingKind::kOpening ? "YE" : "Y";
  } else {
    TheApp().dec_load = "N";
  }

  // The status item is tested before any text key is read.
  const std::shared_ptr<NSStatusItemMBS> item = TheApp().s;
  NotNil(item);
  std::string title;
  title.reserve(96);
  title += "Load:";
  // Load, memory clock, power and fan go in as the dictionary's own text, while clock and
  // temperature go in from the stored integers.
  title += d.Value(kLoad).StringValue();
  title += " % ";
  title += "  Dec:";
  title += TheApp().dec_load;
  title += " Enc:";
  title += TheApp().Enc_load;
  title += "  GPU/VRAM:";
  title += ToText(TheApp().gpuclk);
  title += "/";
  title += d.Value(kMemoryClock).StringValue();
  title += " MHz  T:";
  title += ToText(TheApp().gputemp);
  title += " C  P:";
  title += d.Value(kPower).StringValue();
  title += " W  F:";
  title += d.Value(kFan).StringValue();
  title += " RPM";
  item->Title(std::move(title));
}
