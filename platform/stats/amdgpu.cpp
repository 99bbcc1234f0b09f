#include "platform/stats/amdgpu.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/framework/Dictionary.h"
#include "platform/framework/Variant.h"
#include "platform/stats/amdgpu_parse.h"

namespace stats {

namespace {

using amdgpu::SysIo;

constexpr std::int64_t kIndexLifetimeMs = 5000;
// A value file is a line; a pp_dpm list a few hundred bytes.
constexpr std::size_t kValueBufferSize = 4096;
// An fdinfo file of amdgpu is about 1 KB.
constexpr std::size_t kFdinfoBufferSize = 16384;

const char* const kLoad = "Device Utilization %";
const char* const kCoreClock = "Core Clock(MHz)";
const char* const kMemoryClock = "Memory Clock(MHz)";
const char* const kTemperature = "Temperature(C)";
const char* const kPower = "Total Power(W)";
const char* const kFan = "Fan Speed(RPM)";
const char* const kDecoder = "HWChannel UVDDec | Commands Submitted";
const char* const kEncoder = "HWChannel VCELLQ | Commands Submitted";
const char* const kEncoder1 = "HWChannel UVDEncLLQ | Commands Submitted";
const char* const kNotAvailable = "n/a";

std::optional<std::int64_t> ParseCardNumber(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  name.remove_prefix(prefix.size());
  if (name.empty() || name.size() > 9) return std::nullopt;  // fits an int64 with room
  std::int64_t n = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string_view BaseName(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A file kept open for the life of the GPU list; fd < 0 when it is absent.
class KeptFile {
 public:
  KeptFile() = default;
  KeptFile(SysIo* io, int fd) : io_(io), fd_(fd) {}
  KeptFile(KeptFile&& other) noexcept : io_(other.io_), fd_(std::exchange(other.fd_, -1)) {}
  KeptFile& operator=(KeptFile&& other) noexcept {
    if (this != &other) {
      Reset();
      io_ = other.io_;
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;
  ~KeptFile() { Reset(); }

  static KeptFile Open(SysIo& io, const std::string& path) {
    const int fd = io.Open(path);
    return fd < 0 ? KeptFile() : KeptFile(&io, fd);
  }

  bool present() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  void Reset() {
    if (fd_ >= 0) io_->Close(fd_);
    fd_ = -1;
  }
  SysIo* io_ = nullptr;
  int fd_ = -1;
};

// What one pread of a kept file gave.
struct ReadResult {
  enum class Status {
    kText,     // text holds the whole file
    kAbsent,   // the file was not there when the GPU's files were opened
    kRefused,  // EPERM or EAGAIN: the driver will not wake the GPU for it
    kGone,     // ENODEV or ENOENT: sysfs answers so once the device is removed
    kFailed,   // any other error, or more text than a value file can hold
  };
  Status status;
  std::string_view text;
};

ReadResult ReadKept(SysIo& io, const KeptFile& file, char* buf, std::size_t size) {
  using S = ReadResult::Status;
  if (!file.present()) return {S::kAbsent, {}};
  const long n = io.Pread(file.fd(), buf, size);
  if (n == -EPERM || n == -EAGAIN) return {S::kRefused, {}};
  if (n == -ENODEV || n == -ENOENT) return {S::kGone, {}};
  if (n < 0 || static_cast<std::size_t>(n) >= size) return {S::kFailed, {}};
  return {S::kText, std::string_view(buf, static_cast<std::size_t>(n))};
}

// A file read once and closed: used only while looking at the GPU list.
std::optional<std::string> ReadOnce(SysIo& io, const std::string& path) {
  const KeptFile file = KeptFile::Open(io, path);
  std::array<char, kValueBufferSize> buf;
  const ReadResult r = ReadKept(io, file, buf.data(), buf.size());
  if (r.status != ReadResult::Status::kText) return std::nullopt;
  return std::string(r.text);
}

// Whether the GPU's video engine (VCN, hardware id 12 in IP discovery) is
// version 4 or later, which runs decoding and encoding on one unified queue.
// A GPU older than IP discovery has no such file, and one that cannot be read
// counts as not unified. IP discovery is static data that the driver keeps in
// memory: reading it never wakes the GPU, so it is read and closed once when
// the GPU joins the list, as vendor is, even if the GPU is suspended then. It
// is not one of the value files that a reading opens.
bool HasUnifiedVideoEngine(SysIo& io, const std::string& device_dir) {
  const std::optional<std::string> text =
      ReadOnce(io, device_dir + "/ip_discovery/die/0/12/0/major");
  const std::optional<std::int64_t> major = text ? amdgpu::ParseDecimalValue(*text) : std::nullopt;
  return major && *major >= 4;
}

struct EngineTotals {
  std::int64_t dec = 0, enc = 0, enc_1 = 0;
};

struct Gpu {
  std::int64_t card = 0;
  std::string device_dir;  // ROOT/sys/class/drm/cardN/device
  std::string pdev;        // PCI address, as fdinfo's drm-pdev names it
  KeptFile runtime_status;
  // The driver accounts all of a unified video engine's work as enc.
  bool unified_video = false;

  // Opened at the first reading that finds the GPU awake, so that a GPU that
  // stays suspended never has any file but runtime_status opened.
  bool values_opened = false;
  KeptFile busy_percent, freq1, pp_dpm_sclk, freq2, pp_dpm_mclk, temp1, power1_average,
      power1_input, fan1;

  // Each client's counters at the previous reading, by drm-client-id. A
  // client's increase counts only from its second sighting: a client just
  // found may have done its work long ago, and one that went away takes its
  // past with it instead of hiding the others' new work.
  std::map<std::uint64_t, EngineTotals> previous;
  // Its files answered as a removed device's do. Never reused: a device that
  // comes back at the same place has new files to open.
  bool gone = false;
};

// One DRM client of some amdgpu GPU, through one of its fdinfo files.
struct IndexedClient {
  std::uint64_t client_id = 0;
  KeptFile fdinfo;
};

class AmdgpuSource final : public StatisticsSource {
 public:
  AmdgpuSource(std::string root, std::function<std::int64_t()> now_ms,
               std::shared_ptr<SysIo> io)
      : root_(std::move(root)), now_ms_(std::move(now_ms)), io_(std::move(io)) {
    while (!root_.empty() && root_.back() == '/') root_.pop_back();
  }

  std::shared_ptr<Dictionary> PerformanceStatistics(std::int64_t index) override {
    if (index < 0) return nullptr;
    if (list_stale_ || static_cast<std::uint64_t>(index) >= gpus_.size()) LookAtGpuList();
    if (static_cast<std::uint64_t>(index) >= gpus_.size()) return nullptr;
    return Read(*gpus_[static_cast<std::size_t>(index)]);
  }

 private:
  // --- The GPU list -------------------------------------------------------

  struct Candidate {
    std::int64_t card;
    std::string device_dir;
    std::string pdev;
  };

  std::vector<Candidate> FindGpus() {
    std::vector<Candidate> found;
    const std::string drm = root_ + "/sys/class/drm";
    std::vector<std::string> names;
    if (io_->ListDir(drm, names) != 0) return found;
    for (const std::string& name : names) {
      const std::optional<std::int64_t> card = ParseCardNumber(name, "card");
      if (!card) continue;  // card0-DP-1, renderD128, version, ...
      const std::string device = drm + "/" + name + "/device";
      const std::optional<std::string> vendor = ReadOnce(*io_, device + "/vendor");
      if (!vendor || *vendor != "0x1002\n") continue;
      std::string driver;
      if (io_->ReadLink(device + "/driver", driver) != 0 || BaseName(driver) != "amdgpu") continue;
      std::string pci;
      const std::string pdev =
          io_->ReadLink(device, pci) == 0 ? std::string(BaseName(pci)) : std::string();
      found.push_back({*card, device, pdev});
    }
    std::sort(found.begin(), found.end(),
              [](const Candidate& a, const Candidate& b) { return a.card < b.card; });
    return found;
  }

  // Keeps the GPUs that are still there with their open files; opens only
  // the runtime_status of GPUs that are new to the list.
  void LookAtGpuList() {
    std::vector<Candidate> found = FindGpus();
    std::vector<std::unique_ptr<Gpu>> next;
    for (Candidate& c : found) {
      auto same = std::find_if(gpus_.begin(), gpus_.end(), [&c](const std::unique_ptr<Gpu>& g) {
        return g && !g->gone && g->card == c.card && g->pdev == c.pdev &&
               g->device_dir == c.device_dir;
      });
      if (same != gpus_.end()) {
        next.push_back(std::move(*same));
        continue;
      }
      auto gpu = std::make_unique<Gpu>();
      gpu->card = c.card;
      gpu->device_dir = std::move(c.device_dir);
      gpu->pdev = std::move(c.pdev);
      gpu->runtime_status = KeptFile::Open(*io_, gpu->device_dir + "/power/runtime_status");
      gpu->unified_video = HasUnifiedVideoEngine(*io_, gpu->device_dir);
      next.push_back(std::move(gpu));
    }
    gpus_ = std::move(next);
    list_stale_ = false;
    if (gpus_.empty() && !told_none_found_) {
      told_none_found_ = true;
      // Short: the terminal shows it on its help line.
      Notice("no AMD GPU found" + (root_.empty() ? std::string() : " under " + root_) +
             "; --source=replay:FILE replays a trace");
    } else if (!gpus_.empty() && told_none_found_) {
      told_none_found_ = false;  // said again if they go away again
      Notice("");                // no longer true
    }
  }

  std::string FirstHwmon(const std::string& device_dir) {
    std::vector<std::string> names;
    if (io_->ListDir(device_dir + "/hwmon", names) != 0) return {};
    std::optional<std::int64_t> lowest;
    for (const std::string& name : names) {
      const std::optional<std::int64_t> n = ParseCardNumber(name, "hwmon");
      if (n && (!lowest || *n < *lowest)) lowest = n;
    }
    if (!lowest) return {};
    return device_dir + "/hwmon/hwmon" + std::to_string(*lowest);
  }

  void OpenValueFiles(Gpu& g) {
    const std::string& d = g.device_dir;
    g.busy_percent = KeptFile::Open(*io_, d + "/gpu_busy_percent");
    g.pp_dpm_sclk = KeptFile::Open(*io_, d + "/pp_dpm_sclk");
    g.pp_dpm_mclk = KeptFile::Open(*io_, d + "/pp_dpm_mclk");
    const std::string hwmon = FirstHwmon(d);
    if (!hwmon.empty()) {
      g.freq1 = KeptFile::Open(*io_, hwmon + "/freq1_input");
      g.freq2 = KeptFile::Open(*io_, hwmon + "/freq2_input");
      g.temp1 = KeptFile::Open(*io_, hwmon + "/temp1_input");
      g.power1_average = KeptFile::Open(*io_, hwmon + "/power1_average");
      g.power1_input = KeptFile::Open(*io_, hwmon + "/power1_input");
      g.fan1 = KeptFile::Open(*io_, hwmon + "/fan1_input");
    }
    g.values_opened = true;
  }

  // --- One reading --------------------------------------------------------

  // The reads of one reading. Any read the driver refuses with EPERM/EAGAIN
  // means the GPU is asleep; the reading then answers the idle dictionary.
  class Reader {
   public:
    explicit Reader(SysIo& io) : io_(io) {}
    bool refused() const { return refused_; }

    std::optional<std::int64_t> Decimal(const KeptFile& f) {
      const ReadResult r = Read(f);
      return r.status == ReadResult::Status::kText ? amdgpu::ParseDecimalValue(r.text)
                                                   : std::nullopt;
    }
    std::optional<std::int64_t> DpmMhz(const KeptFile& f) {
      const ReadResult r = Read(f);
      return r.status == ReadResult::Status::kText ? amdgpu::ParseDpmCurrentMhz(r.text)
                                                   : std::nullopt;
    }

   private:
    ReadResult Read(const KeptFile& f) {
      // Once refused, nothing more is read: the answer is already decided.
      if (refused_) return {ReadResult::Status::kRefused, {}};
      const ReadResult r = ReadKept(io_, f, buf_.data(), buf_.size());
      if (r.status == ReadResult::Status::kRefused) refused_ = true;
      return r;
    }
    SysIo& io_;
    bool refused_ = false;
    std::array<char, kValueBufferSize> buf_;
  };

  static std::shared_ptr<Dictionary> Idle() {
    auto d = std::make_shared<Dictionary>();
    for (const char* key : {kLoad, kCoreClock, kMemoryClock, kTemperature, kPower, kFan, kDecoder,
                            kEncoder, kEncoder1}) {
      d->Value(Variant(key), Variant(std::int64_t{0}));
    }
    return d;
  }

  static Variant IntegerOr(const std::optional<std::int64_t>& v, const char* otherwise) {
    return v ? Variant(*v) : Variant(otherwise);
  }

  std::shared_ptr<Dictionary> Read(Gpu& g) {
    // runtime_status comes first: a suspended GPU must not be woken, and
    // reading any other of its files could wake it.
    std::array<char, 64> status_buf;
    const ReadResult status = ReadKept(*io_, g.runtime_status, status_buf.data(), status_buf.size());
    switch (status.status) {
      case ReadResult::Status::kGone:
        g.gone = true;
        list_stale_ = true;
        return nullptr;
      case ReadResult::Status::kRefused:
        return Idle();
      case ReadResult::Status::kText:
        if (status.text == "suspended\n") return Idle();
        break;
      case ReadResult::Status::kAbsent:  // no runtime power management: always awake
      case ReadResult::Status::kFailed:  // cannot tell; newer kernels refuse rather than wake
        break;
    }
    if (!g.values_opened) OpenValueFiles(g);

    Reader r(*io_);
    const std::optional<std::int64_t> load = r.Decimal(g.busy_percent);

    std::optional<std::int64_t> core;
    if (const auto hz = r.Decimal(g.freq1)) core = *hz / 1'000'000;
    if (!core) core = r.DpmMhz(g.pp_dpm_sclk);

    std::optional<std::int64_t> memory;
    if (const auto hz = r.Decimal(g.freq2)) memory = *hz / 1'000'000;
    if (!memory) memory = r.DpmMhz(g.pp_dpm_mclk);

    std::optional<std::int64_t> temperature;
    if (const auto millidegrees = r.Decimal(g.temp1)) temperature = *millidegrees / 1000;

    std::optional<std::int64_t> microwatts = r.Decimal(g.power1_average);
    if (!microwatts) microwatts = r.Decimal(g.power1_input);
    std::optional<std::int64_t> watts;
    if (microwatts) watts = RoundedMillionths(*microwatts);

    const std::optional<std::int64_t> fan = r.Decimal(g.fan1);
    if (r.refused()) return Idle();

    const EngineTotals increase = EngineIncrease(g);

    auto d = std::make_shared<Dictionary>();
    d->Value(Variant(kLoad), IntegerOr(load, kNotAvailable));
    // Core clock and temperature are always there on this driver; one that
    // cannot be read is left out rather than made up.
    if (core) d->Value(Variant(kCoreClock), Variant(*core));
    d->Value(Variant(kMemoryClock), IntegerOr(memory, kNotAvailable));
    if (temperature) d->Value(Variant(kTemperature), Variant(*temperature));
    d->Value(Variant(kPower), IntegerOr(watts, kNotAvailable));
    d->Value(Variant(kFan), IntegerOr(fan, kNotAvailable));
    d->Value(Variant(kDecoder), Variant(increase.dec));
    d->Value(Variant(kEncoder), Variant(increase.enc));
    d->Value(Variant(kEncoder1), Variant(increase.enc_1));
    return d;
  }

  // value / 1e6, halves away from zero.
  static std::int64_t RoundedMillionths(std::int64_t value) {
    std::int64_t q = value / 1'000'000;
    const std::int64_t rem = value % 1'000'000;
    if (rem >= 500'000) ++q;
    if (rem <= -500'000) --q;
    return q;
  }

  // --- Engine activity from DRM fdinfo -------------------------------------

  // Adds the growth of one counter to total; a counter that went backwards
  // adds nothing, and a total past the range stays at its largest value.
  static void AddIncrease(std::int64_t& total, std::int64_t now, std::int64_t before) {
    if (now <= before) return;
    std::int64_t sum = 0;
    // Both counters are non-negative, so now - before cannot overflow.
    total = __builtin_add_overflow(total, now - before, &sum)
                ? std::numeric_limits<std::int64_t>::max()
                : sum;
  }

  EngineTotals EngineIncrease(Gpu& g) {
    const std::int64_t now = now_ms_();
    if (!index_built_at_ || now - *index_built_at_ >= kIndexLifetimeMs) RebuildClientIndex(now);

    std::map<std::uint64_t, EngineTotals> seen;
    EngineTotals increase;
    if (auto clients = index_.find(g.pdev); clients != index_.end()) {
      for (const IndexedClient& c : clients->second) {
        const ReadResult r = ReadKept(*io_, c.fdinfo, fdinfo_buf_.data(), fdinfo_buf_.size());
        if (r.status != ReadResult::Status::kText) continue;  // closed since, or exited
        const std::optional<amdgpu::FdinfoClient> client = amdgpu::ParseFdinfo(r.text);
        // The descriptor number may since belong to another file.
        if (!client || client->pdev != g.pdev || client->client_id != c.client_id) continue;
        const EngineTotals counters{client->dec_ns, client->enc_ns, client->enc_1_ns};
        seen[c.client_id] = counters;
        const auto before = g.previous.find(c.client_id);
        if (before == g.previous.end()) continue;
        // On a unified engine any dec time a kernel still reports is work
        // of that same engine, so it adds to the engine's (enc's) growth.
        AddIncrease(g.unified_video ? increase.enc : increase.dec, counters.dec,
                    before->second.dec);
        AddIncrease(increase.enc, counters.enc, before->second.enc);
        AddIncrease(increase.enc_1, counters.enc_1, before->second.enc_1);
      }
    }
    g.previous = std::move(seen);
    // The driver cannot tell decoding from encoding on a unified engine: its
    // growth counts for the decoder and the encoder alike.
    if (g.unified_video) increase.dec = increase.enc;
    return increase;
  }

  // Walks ROOT/proc once: every descriptor open on a /dev/dri node whose
  // fdinfo names a DRM client, one descriptor kept per (device, client).
  // A process whose descriptors cannot be listed or read is skipped.
  void RebuildClientIndex(std::int64_t now) {
    index_.clear();
    index_built_at_ = now;
    const std::string proc = root_ + "/proc";
    std::vector<std::string> pids;
    if (io_->ListDir(proc, pids) != 0) return;
    std::vector<std::string> fds;
    std::string target;
    for (const std::string& pid : pids) {
      if (!ParseCardNumber(pid, "")) continue;  // self, sys, ...
      const std::string dir = proc + "/" + pid;
      if (io_->ListDir(dir + "/fd", fds) != 0) continue;
      for (const std::string& fd : fds) {
        if (io_->ReadLink(dir + "/fd/" + fd, target) != 0) continue;
        if (target.rfind("/dev/dri/", 0) != 0) continue;
        KeptFile fdinfo = KeptFile::Open(*io_, dir + "/fdinfo/" + fd);
        const ReadResult r = ReadKept(*io_, fdinfo, fdinfo_buf_.data(), fdinfo_buf_.size());
        if (r.status != ReadResult::Status::kText) continue;
        const std::optional<amdgpu::FdinfoClient> client = amdgpu::ParseFdinfo(r.text);
        if (!client) continue;
        std::vector<IndexedClient>& of_device = index_[client->pdev];
        const bool known = std::any_of(
            of_device.begin(), of_device.end(),
            [&client](const IndexedClient& c) { return c.client_id == client->client_id; });
        if (!known) of_device.push_back({client->client_id, std::move(fdinfo)});
      }
    }
  }

  std::string root_;
  std::function<std::int64_t()> now_ms_;
  std::shared_ptr<SysIo> io_;

  std::vector<std::unique_ptr<Gpu>> gpus_;
  bool list_stale_ = false;
  bool told_none_found_ = false;

  std::map<std::string, std::vector<IndexedClient>> index_;  // by drm-pdev
  std::optional<std::int64_t> index_built_at_;
  std::array<char, kFdinfoBufferSize> fdinfo_buf_;
};

}  // namespace

std::unique_ptr<StatisticsSource> MakeAmdgpuSource(std::string root,
                                                   std::function<std::int64_t()> now_ms) {
  return MakeAmdgpuSource(std::move(root), std::move(now_ms), amdgpu::RealSysIo());
}

std::unique_ptr<StatisticsSource> MakeAmdgpuSource(std::string root,
                                                   std::function<std::int64_t()> now_ms,
                                                   std::shared_ptr<amdgpu::SysIo> io) {
  return std::make_unique<AmdgpuSource>(std::move(root), std::move(now_ms), std::move(io));
}

}  // namespace stats
