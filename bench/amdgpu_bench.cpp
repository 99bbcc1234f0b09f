// One reading of the discrete-GPU fixture by the amdgpu source, beside the
// floor: one pread per value on the very files that reading reads.
//
// System calls are counted at the source's SysIo seam. In a steady reading
// every call there is one pread; the floor makes exactly one pread per file.
// (A ListDir at the seam is opendir + getdents + closedir; only the index
// rebuild and the GPU list use it.) Counters, per reading:
//   syscalls        calls the source made
//   floor_syscalls  preads of the floor (the files the reading read)
//   opens           files opened (0 once the GPU list is known)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/stats/amdgpu.h"
#include "platform/stats/amdgpu_io.h"

namespace {

const std::string kRoot = std::string(VORELKA_SOURCE_DIR) + "/tests/fixtures/amdgpu/discrete";

class CountingIo final : public stats::amdgpu::SysIo {
 public:
  int Open(const std::string& path) override {
    ++calls;
    ++opens;
    const int fd = real_->Open(path);
    if (record && fd >= 0) path_of[fd] = path;
    return fd;
  }
  long Pread(int fd, char* buf, std::size_t size) override {
    ++calls;
    if (record) read_paths.push_back(path_of.count(fd) ? path_of[fd] : std::string());
    return real_->Pread(fd, buf, size);
  }
  void Close(int fd) override {
    ++calls;
    real_->Close(fd);
  }
  int ReadLink(const std::string& path, std::string& target) override {
    ++calls;
    return real_->ReadLink(path, target);
  }
  int ListDir(const std::string& path, std::vector<std::string>& names) override {
    ++calls;
    return real_->ListDir(path, names);
  }

  std::int64_t calls = 0;
  std::int64_t opens = 0;
  bool record = true;
  std::map<int, std::string> path_of;
  std::vector<std::string> read_paths;

 private:
  std::shared_ptr<stats::amdgpu::SysIo> real_ = stats::amdgpu::RealSysIo();
};

struct Fixture {
  std::shared_ptr<CountingIo> io = std::make_shared<CountingIo>();
  std::int64_t now = 0;
  std::unique_ptr<stats::StatisticsSource> source =
      stats::MakeAmdgpuSource(kRoot, [this] { return now; }, io);
};

// The files one steady reading preads, found by taking two readings.
std::vector<std::string> FilesOfOneReading() {
  Fixture f;
  f.source->PerformanceStatistics(0);
  f.io->read_paths.clear();
  f.source->PerformanceStatistics(0);
  return f.io->read_paths;
}

void BM_AmdgpuReading(benchmark::State& state) {
  Fixture f;
  if (!f.source->PerformanceStatistics(0)) {
    state.SkipWithError("the discrete fixture has no GPU at index 0");
    return;
  }
  f.io->record = false;
  const std::int64_t floor = static_cast<std::int64_t>(FilesOfOneReading().size());
  const std::int64_t calls_before = f.io->calls, opens_before = f.io->opens;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.source->PerformanceStatistics(0));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["syscalls"] = static_cast<double>(f.io->calls - calls_before) / n;
  state.counters["floor_syscalls"] = static_cast<double>(floor);
  state.counters["opens"] = static_cast<double>(f.io->opens - opens_before) / n;
}
BENCHMARK(BM_AmdgpuReading);

// The floor: the same files, open, one pread each per reading, nothing parsed.
void BM_FloorPreadPerValue(benchmark::State& state) {
  std::vector<int> fds;
  for (const std::string& path : FilesOfOneReading()) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      state.SkipWithError(("cannot open " + path).c_str());
      return;
    }
    fds.push_back(fd);
  }
  char buf[4096];
  for (auto _ : state) {
    for (const int fd : fds) benchmark::DoNotOptimize(::pread(fd, buf, sizeof buf, 0));
  }
  state.counters["syscalls"] = static_cast<double>(fds.size());
  for (const int fd : fds) ::close(fd);
}
BENCHMARK(BM_FloorPreadPerValue);

// The worst reading: the 5-second clock has run out every time, so each
// reading also walks /proc again (the fixture's /proc holds two processes).
void BM_AmdgpuReadingWithIndexRebuild(benchmark::State& state) {
  Fixture f;
  f.source->PerformanceStatistics(0);
  f.io->record = false;
  const std::int64_t calls_before = f.io->calls;
  for (auto _ : state) {
    f.now += 5000;
    benchmark::DoNotOptimize(f.source->PerformanceStatistics(0));
  }
  state.counters["syscalls"] =
      static_cast<double>(f.io->calls - calls_before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AmdgpuReadingWithIndexRebuild);

}  // namespace

BENCHMARK_MAIN();
