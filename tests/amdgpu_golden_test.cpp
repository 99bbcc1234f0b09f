// What a person sees from the amdgpu source: whole transcripts compared line
// for line with tests/golden/amdgpu/NAME.transcript.
//
// Fixed trees run the real binary (VORELKA_BINARY --ui=headless
// --virtual-clock --sysfs-root=TREE). Scenarios in which the tree changes
// while the program runs cannot be timed from outside a virtual clock, so
// they run the same program in this process: the same start-up, runtime,
// event loop, transcript and source, with the tree changes scheduled on the
// event loop's clock.
//
// VORELKA_UPDATE_GOLDEN=1 rewrites the expected files instead of comparing
// (read the diff before committing it).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "platform/display/transcript.h"
#include "platform/framework/event_loop.h"
#include "platform/framework/runtime.h"
#include "platform/stats/amdgpu.h"
#include "tests/amdgpu_test_support.h"

namespace {

using amdgpu_test::AmdFdinfo;
using amdgpu_test::FixtureDir;
using amdgpu_test::GoldenFile;
using amdgpu_test::ReadText;
using amdgpu_test::RecordingIo;
using amdgpu_test::Rewrite;
using amdgpu_test::TempTree;
namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

void ExpectGolden(const std::string& name, const std::string& transcript) {
  const fs::path golden = GoldenFile(name);
  if (std::getenv("VORELKA_UPDATE_GOLDEN")) {
    Rewrite(golden, transcript);
    GTEST_SKIP() << "rewrote " << golden;
  }
  const std::vector<std::string> want = Lines(ReadText(golden));
  const std::vector<std::string> got = Lines(transcript);
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "(no line)";
    const std::string g = i < got.size() ? got[i] : "(no line)";
    ASSERT_EQ(g, w) << golden.string() << ":" << i + 1 << "\nwhole transcript:\n" << transcript;
  }
}

std::string RunBinary(const std::string& args) {
  const std::string command = std::string(VORELKA_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << command;
  return out;
}

class FixtureTranscript : public testing::TestWithParam<const char*> {};

TEST_P(FixtureTranscript, RealBinary) {
  const std::string name = GetParam();
  ExpectGolden(name, RunBinary("--ui=headless --virtual-clock --run-for=6500 --sysfs-root=" +
                               FixtureDir(name).string()));
}

INSTANTIATE_TEST_SUITE_P(Amdgpu, FixtureTranscript,
                         testing::Values("discrete", "apu", "older-card", "suspended", "two-gpus"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// --- The program in this process, with the tree changing as it runs ----------

struct Change {
  std::int64_t at_ms;
  std::function<void()> apply;
};

std::string RunInProcess(const fs::path& root, std::int64_t run_for_ms, std::vector<Change> changes) {
  runtime::Host host;
  host.options.ui = runtime::Options::Ui::kHeadless;
  host.options.virtual_clock = true;
  host.options.run_for_ms = run_for_ms;
  host.options.sysfs_root = root.string();
  host.loop = std::make_unique<loop::EventLoop>(std::make_unique<loop::VirtualClock>());
  loop::EventLoop* ev = host.loop.get();
  // RecordingIo makes a removed device's open files answer ENODEV, as sysfs does.
  host.source =
      stats::MakeAmdgpuSource(root.string(), [ev] { return ev->Now(); }, std::make_shared<RecordingIo>());
  auto transcript = std::make_shared<std::string>();
  host.display = display::MakeTranscript([transcript](std::string_view line) {
    transcript->append(line);
    return true;
  });
  runtime::Install(std::move(host));
  for (Change& c : changes) ev->At(c.at_ms, std::move(c.apply));
  startup::Process();
  runtime::Reset();
  return *transcript;
}

TEST(AmdgpuScenario, InProcessRunMatchesTheBinary) {
  // The in-process runs are only as good as their likeness to the program.
  ExpectGolden("discrete", RunInProcess(FixtureDir("discrete"), 6500, {}));
}

TEST(AmdgpuScenario, FileChangesBetweenReadings) {
  TempTree t("discrete");
  const fs::path dev = t.Device("card0");
  const fs::path hwmon = dev / "hwmon/hwmon2";
  ExpectGolden("file-changes",
               RunInProcess(t.root(), 6500,
                            {{1000,
                              [&] {
                                Rewrite(hwmon / "temp1_input", "52000\n");
                                Rewrite(hwmon / "freq1_input", "1400000000\n");
                              }},
                             {3000,
                              [&] {
                                Rewrite(dev / "gpu_busy_percent", "97\n");
                                Rewrite(hwmon / "fan1_input", "2100\n");
                                Rewrite(hwmon / "power1_average", "187600000\n");
                              }},
                             {5000, [&] { Rewrite(hwmon / "temp1_input", "47000\n"); }}}));
}

TEST(AmdgpuScenario, GpuRemovedWhileRunning) {
  TempTree t("two-gpus");
  const fs::path dev = t.Device("card1");
  ExpectGolden("gpu-removed", RunInProcess(t.root(), 6500,
                                           {{3000, [&] {
                                               for (const char* link : {"card1", "card1-DP-2", "renderD129"}) {
                                                 fs::remove(t / "sys/class/drm" / link);
                                               }
                                               fs::remove_all(dev);
                                             }}}));
}

TEST(AmdgpuScenario, SuspendAndResume) {
  TempTree t("discrete");
  const fs::path status = t.Device("card0") / "power/runtime_status";
  ExpectGolden("suspend-resume",
               RunInProcess(t.root(), 4500,
                            {{1000, [&] { Rewrite(status, "suspended\n"); }},
                             {3000, [&] { Rewrite(status, "active\n"); }}}));
}

// The video player's client on card1 (the GPU the program reads), seen
// through both of its descriptors.
void SetPlayer(const TempTree& t, const std::string& engines) {
  const std::string text = AmdFdinfo(41, "0000:0a:00.0", "drm-engine-gfx:\t1000 ns\n" + engines);
  Rewrite(t / "proc/2210/fdinfo/9", text);
  Rewrite(t / "proc/2210/fdinfo/12", text);
}

TEST(AmdgpuScenario, FlagsFollowTheFdinfoCounters) {
  TempTree t("two-gpus");
  ExpectGolden(
      "engine-flags",
      RunInProcess(
          t.root(), 8500,
          {// Decoding: the decoder flag (one letter on a tick).
           {1000, [&] { SetPlayer(t, "drm-engine-dec:\t800001000 ns\n"); }},
           // The encoder starts (its line appears); the decoder stops.
           {3000,
            [&] { SetPlayer(t, "drm-engine-dec:\t800001000 ns\ndrm-engine-enc:\t4000 ns\n"); }},
           // Only the second encoder ring moves.
           {5000,
            [&] {
              SetPlayer(t,
                        "drm-engine-dec:\t800001000 ns\ndrm-engine-enc:\t4000 ns\n"
                        "drm-engine-enc_1:\t250 ns\n");
            }},
           // The client restarts: every counter goes back, none counts.
           {7000, [&] { SetPlayer(t, "drm-engine-dec:\t10 ns\n"); }}}));
}

TEST(AmdgpuScenario, UnifiedVideoEngineShowsDecoderAndEncoder) {
  // The apu's video engine is VCN 4: the player's decoding grows only
  // drm-engine-enc, and both flags show it.
  TempTree t("apu");
  const auto play = [&t] {
    Rewrite(t / "proc/3120/fdinfo/11",
            AmdFdinfo(8, "0000:04:00.0",
                      "drm-engine-gfx:\t52000 ns\ndrm-engine-enc:\t900800000 ns\n"));
  };
  ExpectGolden("unified-video", RunInProcess(t.root(), 4500, {{1000, play}}));
}

}  // namespace
