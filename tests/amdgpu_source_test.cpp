// The amdgpu source against the fixture trees, through its SysIo seam.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/Dictionary.h"
#include "platform/framework/Variant.h"
#include "platform/stats/amdgpu.h"
#include "tests/amdgpu_test_support.h"

namespace {

using amdgpu_test::AmdFdinfo;
using amdgpu_test::FixtureDir;
using amdgpu_test::RecordingIo;
using amdgpu_test::Rewrite;
using amdgpu_test::TempTree;
namespace fs = std::filesystem;

const char* const kLoad = "Device Utilization %";
const char* const kCore = "Core Clock(MHz)";
const char* const kMemory = "Memory Clock(MHz)";
const char* const kTemperature = "Temperature(C)";
const char* const kPower = "Total Power(W)";
const char* const kFan = "Fan Speed(RPM)";
const char* const kDec = "HWChannel UVDDec | Commands Submitted";
const char* const kEnc = "HWChannel VCELLQ | Commands Submitted";
const char* const kEnc1 = "HWChannel UVDEncLLQ | Commands Submitted";
const char* const kAllKeys[] = {kLoad, kCore, kMemory, kTemperature, kPower,
                                kFan,  kDec,  kEnc,    kEnc1};

// A source over a tree, on a clock the test moves.
struct Source {
  explicit Source(const fs::path& root) : io(std::make_shared<RecordingIo>()) {
    source = stats::MakeAmdgpuSource(root.string(), [this] { return now; }, io);
  }
  std::shared_ptr<Dictionary> Read(std::int64_t index) { return source->PerformanceStatistics(index); }

  std::int64_t now = 0;
  std::shared_ptr<RecordingIo> io;
  std::unique_ptr<stats::StatisticsSource> source;
};

std::int64_t Int(const Dictionary& d, const char* key) {
  const Variant& v = d.Value(Variant(key));
  EXPECT_EQ(v.Type(), Variant::Kind::kInteger) << key;
  return v.Int64Value();
}

std::string Text(const Dictionary& d, const char* key) {
  const Variant& v = d.Value(Variant(key));
  EXPECT_EQ(v.Type(), Variant::Kind::kString) << key;
  return v.StringValue();
}

void ExpectIdle(const std::shared_ptr<Dictionary>& d) {
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->KeyCount(), 9u);
  for (const char* key : kAllKeys) EXPECT_EQ(Int(*d, key), 0) << key;
}

TEST(AmdgpuSource, DiscreteGpuWithEveryFile) {
  Source s(FixtureDir("discrete"));
  const auto d = s.Read(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->KeyCount(), 9u);
  EXPECT_EQ(Int(*d, kLoad), 12);
  EXPECT_EQ(Int(*d, kCore), 1340);    // freq1_input, not pp_dpm_sclk's 1200
  EXPECT_EQ(Int(*d, kMemory), 1750);  // freq2_input, not pp_dpm_mclk's 1000
  EXPECT_EQ(Int(*d, kTemperature), 45);
  EXPECT_EQ(Int(*d, kPower), 30);  // power1_average 30.123456 W, not power1_input
  EXPECT_EQ(Int(*d, kFan), 1200);
  EXPECT_EQ(Int(*d, kDec), 0);  // the first reading has nothing to compare with
  EXPECT_EQ(Int(*d, kEnc), 0);
  EXPECT_EQ(Int(*d, kEnc1), 0);
  EXPECT_EQ(s.Read(1), nullptr);
  EXPECT_EQ(s.Read(-1), nullptr);
}

TEST(AmdgpuSource, ApuFallsBackAndSaysNotAvailable) {
  Source s(FixtureDir("apu"));
  const auto d = s.Read(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Int(*d, kLoad), 3);
  EXPECT_EQ(Int(*d, kCore), 400);
  EXPECT_EQ(Int(*d, kMemory), 1333);  // the middle line of a fine-grained pp_dpm_mclk
  EXPECT_EQ(Int(*d, kTemperature), 38);
  EXPECT_EQ(Int(*d, kPower), 9);  // power1_input 8.612345 W, rounded
  EXPECT_EQ(Text(*d, kFan), "n/a");
}

TEST(AmdgpuSource, OlderCardReadsTheDpmLists) {
  Source s(FixtureDir("older-card"));
  const auto d = s.Read(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Int(*d, kCore), 1340);
  EXPECT_EQ(Int(*d, kMemory), 2000);
  EXPECT_EQ(Int(*d, kTemperature), 61);
  EXPECT_EQ(Int(*d, kPower), 98);
  EXPECT_EQ(Int(*d, kFan), 1650);
}

TEST(AmdgpuSource, NoMemoryClockAtAllIsNotAvailable) {
  TempTree t("apu");
  fs::remove(t.Device("card0") / "pp_dpm_mclk");
  Source s(t.root());
  const auto d = s.Read(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Text(*d, kMemory), "n/a");
}

TEST(AmdgpuSource, GarbageIsUnreadableNeverMadeUp) {
  TempTree t("discrete");
  const fs::path dev = t.Device("card0");
  const fs::path hwmon = dev / "hwmon/hwmon2";
  Source s(t.root());
  ASSERT_NE(s.Read(0), nullptr);

  Rewrite(hwmon / "freq1_input", "1340 MHz\n");  // falls back to pp_dpm_sclk
  Rewrite(hwmon / "freq2_input", "99999999999999999999\n");
  Rewrite(dev / "pp_dpm_mclk", "0: 96Mhz\n1: 456Mhz\n");  // nothing marked
  Rewrite(hwmon / "temp1_input", "45.0\n");
  Rewrite(dev / "gpu_busy_percent", "12");  // no newline
  Rewrite(hwmon / "power1_average", "");
  Rewrite(hwmon / "fan1_input", "-\n");
  auto d = s.Read(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Int(*d, kCore), 1200);
  EXPECT_EQ(Text(*d, kMemory), "n/a");
  EXPECT_FALSE(d->HasKey(Variant(kTemperature)));
  EXPECT_EQ(Text(*d, kLoad), "n/a");
  EXPECT_EQ(Int(*d, kPower), 31);  // power1_input, when power1_average cannot be read
  EXPECT_EQ(Text(*d, kFan), "n/a");

  Rewrite(dev / "pp_dpm_sclk", "0: 500Mhz\n1: garbage *\n");
  d = s.Read(0);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->HasKey(Variant(kCore)));
  EXPECT_EQ(d->KeyCount(), 7u);
}

TEST(AmdgpuSource, FileChangedBetweenReadingsGivesTheNewValue) {
  TempTree t("discrete");
  const fs::path hwmon = t.Device("card0") / "hwmon/hwmon2";
  Source s(t.root());
  auto d = s.Read(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Int(*d, kTemperature), 45);
  Rewrite(hwmon / "temp1_input", "52500\n");
  Rewrite(hwmon / "freq1_input", "2105000000\n");
  Rewrite(t.Device("card0") / "gpu_busy_percent", "99\n");
  d = s.Read(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Int(*d, kTemperature), 52);
  EXPECT_EQ(Int(*d, kCore), 2105);
  EXPECT_EQ(Int(*d, kLoad), 99);
}

TEST(AmdgpuSource, ReadingsPreadKeptFilesAndOpenNothing) {
  Source s(FixtureDir("discrete"));
  ASSERT_NE(s.Read(0), nullptr);
  const std::size_t opened = s.io->OpenDescriptors();
  s.io->calls.clear();
  s.now = 2000;  // the fdinfo index is younger than 5 s
  for (int i = 0; i < 3; ++i) ASSERT_NE(s.Read(0), nullptr);
  // runtime_status, gpu_busy_percent, freq1, freq2, temp1, power1_average,
  // fan1 and the one indexed fdinfo: one pread each, nothing else.
  EXPECT_EQ(s.io->calls.size(), 3u * 8u);
  EXPECT_EQ(s.io->Count("pread"), 3u * 8u);
  EXPECT_EQ(s.io->OpenDescriptors(), opened);
}

TEST(AmdgpuSource, SuspendedGpuOpensAndReadsNothingButRuntimeStatus) {
  Source s(FixtureDir("suspended"));
  for (int i = 0; i < 3; ++i) {
    s.now = i * 6000;  // the fdinfo index would be due every time
    ExpectIdle(s.Read(0));
  }
  for (const RecordingIo::Call& c : s.io->calls) {
    if (c.op == "open" || c.op == "pread") {
      // IP discovery is static data: reading it does not wake the GPU.
      const bool looking_for_gpus = fs::path(c.path).filename() == "vendor" ||
                                    c.path.ends_with("/ip_discovery/die/0/12/0/major");
      const bool status = fs::path(c.path).filename() == "runtime_status";
      EXPECT_TRUE(looking_for_gpus || status) << c.op << " " << c.path;
    }
    // No hwmon directory, no /proc: only the list of DRM devices.
    if (c.op == "listdir") {
      EXPECT_TRUE(c.path.ends_with("sys/class/drm")) << c.path;
    }
  }
  // Per reading after the first: one pread of runtime_status and nothing else.
  s.io->calls.clear();
  ExpectIdle(s.Read(0));
  ASSERT_EQ(s.io->calls.size(), 1u);
  EXPECT_EQ(s.io->calls[0].op, "pread");
  EXPECT_TRUE(s.io->calls[0].path.ends_with("power/runtime_status"));
}

TEST(AmdgpuSource, RefusedReadCountsAsSuspended) {
  for (const int error : {EPERM, EAGAIN}) {
    for (const char* file : {"runtime_status", "gpu_busy_percent", "fan1_input"}) {
      Source s(FixtureDir("discrete"));
      s.io->refuse_pread[file] = error;
      ExpectIdle(s.Read(0));
      s.io->refuse_pread.clear();
      const auto d = s.Read(0);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(Int(*d, kCore), 1340) << file;
    }
  }
}

TEST(AmdgpuSource, SuspendedGpuThatWakesIsReadThen) {
  TempTree t("discrete");
  const fs::path status = t.Device("card0") / "power/runtime_status";
  Rewrite(status, "suspended\n");
  Source s(t.root());
  ExpectIdle(s.Read(0));
  // vendor and the video engine's version while looking for GPUs, runtime_status
  EXPECT_EQ(s.io->Count("pread"), 3u);
  Rewrite(status, "active\n");
  const auto d = s.Read(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Int(*d, kCore), 1340);
  Rewrite(status, "suspended\n");
  ExpectIdle(s.Read(0));
}

TEST(AmdgpuSource, GpuListSkipsConnectorsRenderNodesAndOtherVendors) {
  Source s(FixtureDir("two-gpus"));
  const auto first = s.Read(0);
  const auto second = s.Read(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Int(*first, kLoad), 5);    // card0
  EXPECT_EQ(Int(*second, kLoad), 34);  // card1
  EXPECT_EQ(s.Read(2), nullptr);       // card2 is Intel's
  EXPECT_EQ(s.Read(3), nullptr);
}

TEST(AmdgpuSource, GpusAreOrderedByCardNumberAsANumber) {
  TempTree t("two-gpus");
  const fs::path drm = t / "sys/class/drm";
  fs::rename(drm / "card0", drm / "card10");
  fs::rename(drm / "card1", drm / "card9");
  Source s(t.root());
  const auto first = s.Read(0);
  const auto second = s.Read(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Int(*first, kLoad), 34);  // card9
  EXPECT_EQ(Int(*second, kLoad), 5);  // card10
}

TEST(AmdgpuSource, OnlyAmdgpuDevicesOfAmd) {
  {
    TempTree t("discrete");
    const fs::path driver = t.Device("card0") / "driver";
    fs::remove(driver);
    fs::create_directory_symlink("../../../../bus/pci/drivers/radeon", driver);
    EXPECT_EQ(Source(t.root()).Read(0), nullptr);
  }
  {
    TempTree t("discrete");
    Rewrite(t.Device("card0") / "vendor", "0x10de\n");
    EXPECT_EQ(Source(t.root()).Read(0), nullptr);
  }
  {
    TempTree t("discrete");
    Rewrite(t.Device("card0") / "vendor", "0x1002");  // not the file the kernel writes
    EXPECT_EQ(Source(t.root()).Read(0), nullptr);
  }
  EXPECT_EQ(Source("/nonexistent-vorelka-root").Read(0), nullptr);
}

TEST(AmdgpuSource, GpuRemovedWhileRunningAnswersNil) {
  TempTree t("two-gpus");
  Source s(t.root());
  ASSERT_NE(s.Read(1), nullptr);
  const fs::path dev = t.Device("card1");
  fs::remove(t / "sys/class/drm/card1");
  fs::remove(t / "sys/class/drm/renderD129");
  fs::remove(t / "sys/class/drm/card1-DP-2");
  fs::remove_all(dev);
  EXPECT_EQ(s.Read(1), nullptr);
  EXPECT_EQ(s.Read(1), nullptr);
  const auto d = s.Read(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Int(*d, kLoad), 5);
}

TEST(AmdgpuSource, GpuThatComesBackIsReadFromItsNewFiles) {
  // As when the driver is unbound and bound again: the same card number and
  // PCI address, new files.
  TempTree t("two-gpus");
  Source s(t.root());
  ASSERT_NE(s.Read(1), nullptr);
  const fs::path dev = t.Device("card1");
  fs::remove_all(dev);
  EXPECT_EQ(s.Read(1), nullptr);
  t.Restore(dev);
  Rewrite(dev / "gpu_busy_percent", "71\n");
  const auto d = s.Read(1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Int(*d, kLoad), 71);
}

// The person is told once that no GPU is left, told that this no longer
// holds when one is back, and told again when it goes again.
TEST(AmdgpuSource, SaysWhenNoGpuIsLeftAndWithdrawsItWhenOneIsBack) {
  TempTree t("discrete");
  Source s(t.root());
  std::vector<std::string> notices;
  s.source->SetNotice([&notices](std::string_view text) { notices.emplace_back(text); });
  ASSERT_NE(s.Read(0), nullptr);
  const fs::path dev = t.Device("card0");
  auto unplug_and_read = [&] {
    fs::remove_all(dev);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Read(0), nullptr);
  };
  unplug_and_read();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].rfind("no AMD GPU found under ", 0), 0u) << notices[0];

  t.Restore(dev);
  EXPECT_NE(s.Read(0), nullptr);
  EXPECT_NE(s.Read(0), nullptr);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1], "");

  unplug_and_read();
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[2], notices[0]);
}

TEST(AmdgpuSource, RemovedFirstGpuMovesTheSecondToIndexZero) {
  TempTree t("two-gpus");
  Source s(t.root());
  ASSERT_NE(s.Read(0), nullptr);
  ASSERT_NE(s.Read(1), nullptr);
  fs::remove(t / "sys/class/drm/card0");
  fs::remove_all(t.Device("card1").parent_path() / "0000:03:00.0");
  EXPECT_EQ(s.Read(0), nullptr);  // its files vanished
  const auto d = s.Read(0);       // the list was looked at again
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Int(*d, kLoad), 34);
  EXPECT_EQ(s.Read(1), nullptr);
}

TEST(AmdgpuSource, GpuThatAppearsIsFound) {
  TempTree t("two-gpus");
  const fs::path drm = t / "sys/class/drm";
  fs::rename(drm / "card1", t / "card1-unplugged");
  Source s(t.root());
  ASSERT_NE(s.Read(0), nullptr);
  EXPECT_EQ(s.Read(1), nullptr);
  fs::rename(t / "card1-unplugged", drm / "card1");
  s.io->calls.clear();
  const auto d = s.Read(1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Int(*d, kLoad), 34);
  // card0 stayed in the list: its files were not opened again.
  for (const RecordingIo::Call& c : s.io->calls) {
    if (c.op == "open") {
      EXPECT_EQ(c.path.find("0000:03:00.0"), std::string::npos) << c.path;
    }
  }
}

// --- Engine activity from fdinfo ---------------------------------------------

// The video player's client 41 on card1, through both of its descriptors.
void SetPlayer(const TempTree& t, std::int64_t dec_ns) {
  const std::string text = AmdFdinfo(41, "0000:0a:00.0",
                                     "drm-engine-gfx:\t1000 ns\ndrm-engine-dec:\t" +
                                         std::to_string(dec_ns) + " ns\n");
  Rewrite(t / "proc/2210/fdinfo/9", text);
  Rewrite(t / "proc/2210/fdinfo/12", text);
}

void SetRecorder(const TempTree& t, std::int64_t enc_ns, std::int64_t enc_1_ns) {
  Rewrite(t / "proc/2305/fdinfo/7",
          AmdFdinfo(17, "0000:03:00.0",
                    "drm-engine-enc:\t" + std::to_string(enc_ns) + " ns\ndrm-engine-enc_1:\t" +
                        std::to_string(enc_1_ns) + " ns\n"));
}

TEST(AmdgpuSource, EngineCountersAreIncreasesAndEachClientCountsOnce) {
  TempTree t("two-gpus");
  Source s(t.root());
  auto card1 = s.Read(1);
  auto card0 = s.Read(0);
  EXPECT_EQ(Int(*card1, kDec), 0);  // first readings
  EXPECT_EQ(Int(*card0, kEnc), 0);

  s.now = 2000;
  SetPlayer(t, 800'001'000);
  SetRecorder(t, 5'002'500, 12'000);
  card1 = s.Read(1);
  card0 = s.Read(0);
  EXPECT_EQ(Int(*card1, kDec), 1000);  // not 2000: two descriptors, one client
  EXPECT_EQ(Int(*card1, kEnc), 0);
  EXPECT_EQ(Int(*card0, kEnc), 2500);  // each GPU gets its own clients only
  EXPECT_EQ(Int(*card0, kEnc1), 0);
  EXPECT_EQ(Int(*card0, kDec), 0);

  s.now = 4000;
  SetRecorder(t, 5'002'500, 12'300);
  card0 = s.Read(0);
  EXPECT_EQ(Int(*card0, kEnc), 0);
  EXPECT_EQ(Int(*card0, kEnc1), 300);

  s.now = 6000;
  SetPlayer(t, 10);  // went backwards: no increase, and no negative one
  card1 = s.Read(1);
  EXPECT_EQ(Int(*card1, kDec), 0);
  s.now = 8000;
  SetPlayer(t, 510);
  card1 = s.Read(1);
  EXPECT_EQ(Int(*card1, kDec), 500);
}

TEST(AmdgpuSource, UnifiedVideoEngineCountsForDecoderAndEncoder) {
  // Between two readings the apu's video player does 4000 ns of work that
  // the driver accounts as enc and 300 ns as dec.
  struct Case {
    const char* gpu;
    const char* major;  // IP discovery's video engine version; nullptr: no IP discovery
    std::int64_t dec, enc;
  };
  const Case cases[] = {
      {"VCN 4: one engine, its growth for both", "4\n", 4300, 4300},
      {"VCN 5", "5\n", 4300, 4300},
      {"VCN 3: a decoder and an encoder", "3\n", 300, 4000},
      {"older than IP discovery", nullptr, 300, 4000},
      {"a major that is not a number", "4.0\n", 300, 4000},
  };
  for (const Case& c : cases) {
    TempTree t("apu");
    const fs::path ip_discovery = t.Device("card0") / "ip_discovery";
    if (c.major) {
      Rewrite(ip_discovery / "die/0/12/0/major", c.major);
    } else {
      fs::remove_all(ip_discovery);
    }
    Source s(t.root());
    ASSERT_NE(s.Read(0), nullptr);
    s.now = 2000;
    Rewrite(t / "proc/3120/fdinfo/11",
            AmdFdinfo(8, "0000:04:00.0",
                      "drm-engine-gfx:\t52000 ns\ndrm-engine-dec:\t300 ns\n"
                      "drm-engine-enc:\t900004000 ns\n"));
    const auto d = s.Read(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Int(*d, kDec), c.dec) << c.gpu;
    EXPECT_EQ(Int(*d, kEnc), c.enc) << c.gpu;
    EXPECT_EQ(Int(*d, kEnc1), 0) << c.gpu;
  }
}

TEST(AmdgpuSource, ClientIndexIsRebuiltAtMostEveryFiveSeconds) {
  TempTree t("two-gpus");
  Source s(t.root());
  ASSERT_NE(s.Read(1), nullptr);
  const auto proc_listings = [&s] {
    std::size_t n = 0;
    for (const RecordingIo::Call& c : s.io->calls) n += c.op == "listdir" && c.path.ends_with("/proc");
    return n;
  };
  EXPECT_EQ(proc_listings(), 1u);

  // A new decoding client appears: not seen until the index is rebuilt.
  fs::create_directories(t / "proc/2700/fd");
  fs::create_directories(t / "proc/2700/fdinfo");
  fs::create_symlink("/dev/dri/renderD129", t / "proc/2700/fd/3");
  Rewrite(t / "proc/2700/fdinfo/3",
          AmdFdinfo(50, "0000:0a:00.0", "drm-engine-dec:\t7000 ns\n"));
  s.now = 2000;
  EXPECT_EQ(Int(*s.Read(1), kDec), 0);
  s.now = 4999;
  EXPECT_EQ(Int(*s.Read(1), kDec), 0);
  EXPECT_EQ(proc_listings(), 1u);
  // Found at the rebuild: its past work (7000 ns, done whenever) is not new
  // work; from its second sighting on it counts.
  s.now = 5000;
  EXPECT_EQ(Int(*s.Read(1), kDec), 0);
  EXPECT_EQ(proc_listings(), 2u);
  Rewrite(t / "proc/2700/fdinfo/3",
          AmdFdinfo(50, "0000:0a:00.0", "drm-engine-dec:\t7600 ns\n"));
  s.now = 9999;
  EXPECT_EQ(Int(*s.Read(1), kDec), 600);
  EXPECT_EQ(proc_listings(), 2u);

  // Its process exits: it counts no more, and the player's own new work
  // still shows.
  fs::remove_all(t / "proc/2700");
  SetPlayer(t, 800'000'300);
  s.now = 10000;
  EXPECT_EQ(Int(*s.Read(1), kDec), 300);
  SetPlayer(t, 800'000'700);
  s.now = 12000;
  EXPECT_EQ(Int(*s.Read(1), kDec), 400);
}

TEST(AmdgpuSource, ProcessesThatCannotBeInspectedAreSkipped) {
  TempTree t("two-gpus");
  Source s(t.root());
  // Another user's process: its descriptors cannot be listed.
  s.io->refuse_listdir.insert((t / "proc/2210/fd").string());
  ASSERT_NE(s.Read(1), nullptr);
  s.now = 2000;
  SetPlayer(t, 900'000'000);
  EXPECT_EQ(Int(*s.Read(1), kDec), 0);
  // The fixture's own unreadable processes (2501, 2502) were skipped, and
  // every descriptor the index keeps open is a readable fdinfo of an
  // amdgpu client: 2305's and 2400's on card0.
  std::size_t fdinfo_opens = 0;
  for (const RecordingIo::Call& c : s.io->calls) {
    if (c.op == "open" && c.path.find("/fdinfo/") != std::string::npos) ++fdinfo_opens;
  }
  EXPECT_EQ(fdinfo_opens, 4u);  // 2305/7, 2400/14, 2502/5 (a directory), 2600/4 (Intel)
}

}  // namespace
