// Golden transcripts: each folder under tests/golden/scenarios holds a trace,
// maybe scripted actions, extra options (args) and what the run must write
// (expected.txt). VORELKA_UPDATE_GOLDEN=1 rewrites the expected files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/harness.h"

namespace fs = std::filesystem;

namespace {

fs::path ScenarioRoot() { return testing_support::SourcePath("tests/golden/scenarios"); }

// Each subdirectory is one scenario, and plain files at the root are skipped; sorting fixes the
// order of the cases, which the directory walk does not.
std::vector<std::string> Scenarios() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(ScenarioRoot())) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A missing file reads as empty rather than failing, so a scenario without args adds nothing, and
// a missing expected.txt is caught by the assertion below.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class Golden : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(Golden, TranscriptMatches) {
  const fs::path dir = ScenarioRoot() / GetParam();
  std::vector<std::string> args{"--ui=headless", "--virtual-clock",
                                "--source=replay:" + (dir / "trace.jsonl").string()};
  if (fs::exists(dir / "actions.txt")) args.push_back("--actions=" + (dir / "actions.txt").string());
  // The args file is split at whitespace with no quoting, so a single option cannot contain a
  // space.
  std::istringstream extra(Read(dir / "args"));
  for (std::string word; extra >> word;) args.push_back(word);

  const auto run = testing_support::RunProgram(args);
  EXPECT_EQ(run.err, "");
  // In update mode the output is written before it is read back, so the comparison passes against
  // what was just written, while stderr and the status are still checked.
  if (std::getenv("VORELKA_UPDATE_GOLDEN")) {
    std::ofstream(dir / "expected.txt", std::ios::binary) << run.out;
  }
  const std::string expected = Read(dir / "expected.txt");
  ASSERT_FALSE(expected.empty()) << "no expected.txt in " << dir;
  // On a mismatch, the scenario's about file is printed to say what the case covers.
  EXPECT_EQ(run.out, expected) << Read(dir / "about");
  EXPECT_EQ(run.status, 0);
}

// Test names may not contain dashes, so each one becomes an underscore, for example idle-fan
// becomes idle_fan.
INSTANTIATE_TEST_SUITE_P(Scenarios, Golden, ::testing::ValuesIn(Scenarios()),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The recorded examples that the README runs: each loads, and the first title
// shows the first line of its last GPU.
TEST(Examples, ShowWhatTheTraceHolds) {
  for (const auto& entry : fs::directory_iterator(testing_support::SourcePath("examples"))) {
    if (entry.path().extension() != ".jsonl") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path());
    std::string first;
    std::getline(in, first);
    // Only the first line is read, and its last gpus entry is what the opening title must show.
    const auto gpu = nlohmann::json::parse(first)["gpus"].back();
    auto text = [&](const char* key) {
      const auto& v = gpu[key];
      // Strings are used as they stand and other values as their JSON text, so 45 gives 45 and
      // "N/A" gives N/A without the quotes.
      return v.is_string() ? v.get<std::string>() : v.dump();
    };
    const std::string title =
        "Load:" + text("Device Utilization %") + " %   Dec:" +
        (gpu["HWChannel UVDDec | Commands Submitted"].get<long>() > 0 ? "YE" : "N") +
        " Enc:" +
        (gpu["HWChannel VCELLQ | Commands Submitted"].get<long>() > 0 ||
                 gpu["HWChannel UVDEncLLQ | Commands Submitted"].get<long>() > 0
             ? "Y"
             : "N") +
        "  GPU/VRAM:" + text("Core Clock(MHz)") + "/" + text("Memory Clock(MHz)") +
        " MHz  T:" + text("Temperature(C)") + " C  P:" + text("Total Power(W)") +
        " W  F:" + text("Fan Speed(RPM)") + " RPM";

    // Running for 100 ms of virtual time covers the opening, whose title line carries time 0.
    const auto run = testing_support::RunProgram({"--ui=headless", "--virtual-clock", "--run-for=100",
                                                  "--source=replay:" + entry.path().string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("0 status-item title \"" + title + "\"\n"), std::string::npos) << run.out;
  }
}
