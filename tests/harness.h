// An in-process VORELKA on the virtual clock: a replay trace in, the
// transcript out, and the start-up run step by step.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Menu.h"
#include "app/VORELKA.h"
#include "platform/display/display.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/event_loop.h"
#include "platform/framework/runtime.h"
#include "platform/stats/source.h"

namespace testing_support {

// A statistics source that answers what a test sets and records each index
// asked for.
class ScriptedSource final : public stats::StatisticsSource {
 public:
  std::shared_ptr<Dictionary> PerformanceStatistics(std::int64_t index) override;

  std::vector<std::shared_ptr<Dictionary>> gpus;  // by index; nullptr: none
  std::vector<std::int64_t> asked;
};

// A dictionary with every statistics key: the reading of the example line
// "Load:12 %   Dec:N Enc:Y  GPU/VRAM:1340/1750 MHz  T:45 C  P:30 W  F:1200 RPM".
std::shared_ptr<Dictionary> ExampleStats();
// ExampleStats() with some values changed, or with one key left out.
std::shared_ptr<Dictionary> With(std::initializer_list<std::pair<const char*, Variant>> changes);
std::shared_ptr<Dictionary> Without(std::string_view key);

// The statistics keys, in the order in which a reading asks for them.
inline constexpr const char* kStatisticsKeys[] = {
    "Core Clock(MHz)",
    "Temperature(C)",
    "HWChannel VCELLQ | Commands Submitted",
    "HWChannel UVDEncLLQ | Commands Submitted",  // only when the first encoder counter is <= 0
    "HWChannel UVDDec | Commands Submitted",
    "Device Utilization %",
    "Memory Clock(MHz)",
    "Total Power(W)",
    "Fan Speed(RPM)",
};

struct Options {
  std::string trace;      // JSON Lines; empty: a ScriptedSource
  bool popovers = true;
  std::unique_ptr<display::Display> display;  // empty: the transcript
};

class Harness {
 public:
  explicit Harness(Options options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // The early start-up: the application object made and registered.
  void Start();
  // Start(), then Open raised as the runtime raises it.
  void Open();
  // Runs the event loop up to clock time ms.
  void RunUntil(loop::Millis ms);
  // Raises Close as the runtime does at quit.
  void Close();

  VORELKA& app();
  loop::EventLoop& loop() { return *loop_; }
  ScriptedSource& source() { return *scripted_; }
  // The transcript so far, one entry a line, without the newline.
  std::vector<std::string> Lines() const;
  // The lines written since the last call.
  std::vector<std::string> NewLines();

 private:
  loop::EventLoop* loop_ = nullptr;
  ScriptedSource* scripted_ = nullptr;
  std::string out_;
  std::size_t seen_ = 0;
};

}  // namespace testing_support

namespace testing_support {

struct ProgramRun {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = -1;  // exit status
};

// Runs the vorelka binary with these arguments (each quoted for the shell).
ProgramRun RunProgram(const std::vector<std::string>& args);

// A file under the source tree.
std::string SourcePath(std::string_view relative);

}  // namespace testing_support
