#include "platform/stats/amdgpu_parse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using stats::amdgpu::FdinfoClient;
using stats::amdgpu::ParseDecimalValue;
using stats::amdgpu::ParseDpmCurrentMhz;
using stats::amdgpu::ParseFdinfo;

struct Case {
  std::string text;
  std::optional<std::int64_t> expected;
};

std::string Show(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\0') out += "\\0";
    else out += c;
  }
  return '"' + out + '"';
}

TEST(AmdgpuParse, DecimalValue) {
  const std::vector<Case> cases = {
      {"0\n", 0},
      {"12\n", 12},
      {"1340000000\n", 1340000000},
      {"-5000\n", -5000},  // temp1_input below zero
      {"9223372036854775807\n", INT64_MAX},
      {"007\n", 7},
      // Overflow is unreadable, never wrapped or clamped.
      {"9223372036854775808\n", std::nullopt},
      {"-9223372036854775808\n", std::nullopt},
      {"99999999999999999999999\n", std::nullopt},
      // Garbage.
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"12", std::nullopt},  // no newline: maybe a cut-off read
      {"12\n\n", std::nullopt},
      {"12 \n", std::nullopt},
      {" 12\n", std::nullopt},
      {"+12\n", std::nullopt},
      {"-\n", std::nullopt},
      {"--1\n", std::nullopt},
      {"1.5\n", std::nullopt},
      {"0x1002\n", std::nullopt},
      {"12abc\n", std::nullopt},
      {std::string("1\0" "2\n", 4), std::nullopt},
      {"N/A\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecimalValue(c.text), c.expected) << Show(c.text);
  }
}

TEST(AmdgpuParse, DpmList) {
  const std::vector<Case> cases = {
      // Discrete levels, the current one marked.
      {"0: 500Mhz\n1: 1340Mhz *\n2: 2575Mhz\n", 1340},
      {"0: 300Mhz *\n1: 2000Mhz\n", 300},
      {"0: 300Mhz\n1: 600Mhz\n2: 900Mhz\n3: 1145Mhz\n4: 1215Mhz\n5: 1257Mhz\n6: 1300Mhz\n"
       "7: 1340Mhz *\n",
       1340},
      // Fine-grained: min, current, max.
      {"0: 400Mhz\n1: 1187Mhz *\n2: 2100Mhz\n", 1187},
      {"0: 400Mhz *\n1: 1750Mhz\n", 400},
      // Deep sleep.
      {"S: 0Mhz *\n0: 500Mhz\n1: 2100Mhz\n", 0},
      {"S: 19Mhz\n0: 500Mhz *\n1: 2100Mhz\n", 500},
      // A current value without a level.
      {"1340Mhz *\n", 1340},
      {"0: 500Mhz\n1187Mhz *\n2: 2100Mhz\n", 1187},
      // Unit letter case, blanks around.
      {"0: 500MHz\n1: 1340MHZ *\n", 1340},
      {"  1:   1340Mhz   *  \n", 1340},
      {"1: 1340Mhz*\n", 1340},
      // The first marked line counts.
      {"0: 500Mhz *\n1: 500Mhz *\n", 500},
      // No line marked: no current value.
      {"0: 500Mhz\n1: 1340Mhz\n", std::nullopt},
      // Garbage anywhere makes the whole list unreadable.
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"1: 1340Mhz *", std::nullopt},  // cut off
      {"1: 1340 *\n", std::nullopt},
      {"1: 1340GHz *\n", std::nullopt},
      {"1: Mhz *\n", std::nullopt},
      {"1: -5Mhz *\n", std::nullopt},
      {"1: 13.4Mhz *\n", std::nullopt},
      {"x: 1340Mhz *\n", std::nullopt},
      {"1: 1340Mhz * *\n", std::nullopt},
      {"0: 500Mhz\ngarbage\n1: 1340Mhz *\n", std::nullopt},
      {"1: 1340Mhz *\n\n", std::nullopt},
      {"1: 99999999999999999999Mhz *\n", std::nullopt},
      {"0: 2.5GT/s, x16 *\n", std::nullopt},  // pp_dpm_pcie is not a clock list
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDpmCurrentMhz(c.text), c.expected) << Show(c.text);
  }
}

const char* const kFdinfoHead =
    "pos:\t0\nflags:\t02100002\nmnt_id:\t26\nino:\t1009\ndrm-driver:\tamdgpu\n";

struct FdinfoCase {
  std::string text;
  std::optional<FdinfoClient> expected;
};

bool operator==(const FdinfoClient& a, const FdinfoClient& b) {
  return a.pdev == b.pdev && a.client_id == b.client_id && a.dec_ns == b.dec_ns &&
         a.enc_ns == b.enc_ns && a.enc_1_ns == b.enc_1_ns;
}

TEST(AmdgpuParse, Fdinfo) {
  const std::string head = kFdinfoHead;
  const std::string id = "drm-client-id:\t41\ndrm-pdev:\t0000:0a:00.0\n";
  const std::vector<FdinfoCase> cases = {
      // Every engine line, unknown lines around them.
      {head + id +
           "drm-memory-vram:\t123456 KiB\ndrm-engine-gfx:\t1000 ns\ndrm-engine-dec:\t800 ns\n"
           "drm-engine-enc:\t5000000 ns\ndrm-engine-enc_1:\t12000 ns\ndrm-engine-jpeg:\t9 ns\n",
       FdinfoClient{"0000:0a:00.0", 41, 800, 5000000, 12000}},
      // Engines the driver leaves out count as 0.
      {head + id, FdinfoClient{"0000:0a:00.0", 41, 0, 0, 0}},
      {head + id + "drm-engine-enc_1:\t7 ns\n", FdinfoClient{"0000:0a:00.0", 41, 0, 0, 7}},
      // Order does not matter; blanks after the colon may be spaces.
      {"drm-engine-dec: 3 ns\ndrm-pdev:  0000:03:00.0\ndrm-client-id: 7\n",
       FdinfoClient{"0000:03:00.0", 7, 3, 0, 0}},
      // Lines without a colon are not ours.
      {head + id + "something odd\n", FdinfoClient{"0000:0a:00.0", 41, 0, 0, 0}},
      // Not a DRM client.
      {head, std::nullopt},
      {"pos:\t0\nflags:\t0100002\n", std::nullopt},
      {head + "drm-client-id:\t41\n", std::nullopt},
      {head + "drm-pdev:\t0000:0a:00.0\n", std::nullopt},
      {"", std::nullopt},
      // Malformed lines that it uses.
      {head + id + "drm-engine-dec:\t800\n", std::nullopt},
      {head + id + "drm-engine-dec:\t800ns\n", std::nullopt},
      {head + id + "drm-engine-dec:\t-800 ns\n", std::nullopt},
      {head + id + "drm-engine-dec:\t8x0 ns\n", std::nullopt},
      {head + id + "drm-engine-dec:\t ns\n", std::nullopt},
      {head + id + "drm-engine-dec:\t99999999999999999999 ns\n", std::nullopt},
      {head + "drm-client-id:\tforty\ndrm-pdev:\t0000:0a:00.0\n", std::nullopt},
      {head + "drm-client-id:\t41\ndrm-pdev:\t\n", std::nullopt},
      // Repeated: which one holds cannot be told.
      {head + id + "drm-engine-dec:\t1 ns\ndrm-engine-dec:\t2 ns\n", std::nullopt},
      {head + id + "drm-client-id:\t42\n", std::nullopt},
      // Cut off.
      {head + id + "drm-engine-dec:\t800 n", std::nullopt},
  };
  for (const FdinfoCase& c : cases) {
    const std::optional<FdinfoClient> got = ParseFdinfo(c.text);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << Show(c.text);
    if (got) {
      EXPECT_TRUE(*got == *c.expected) << Show(c.text);
    }
  }
}

}  // namespace
