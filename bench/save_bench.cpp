// The frames of a whole match while another process writes and syncs the disk as hard as it can:
// the default arena for 60 s of play at 60 frames a second of real time with the player on autoplay, the bank changing six times a
// second (more than a match's coin power-ups ever give), the progress store in memory, on disk with
// its saver on a worker (the game), or on disk with the saver on the main loop (a build without
// threads). Each run reports its frames' p50, p99, p99.9 and worst in milliseconds; the goal is a
// worst frame on disk no longer than twice the p99 in memory, which the paired benchmark measures
// with both stores in turn in one process.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sqlite_prefs.h"
#include "flow/the_game_controller.h"
#include "match.h"

namespace {

namespace fs = std::filesystem;

// The cores this process may use (taskset), in order.
std::vector<int> AllowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &set)) cores.push_back(c);
    }
    return cores;
}

// Moves the calling thread to `cores`.
void PinTo(const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int c : cores) CPU_SET(c, &set);
    ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
}

// A child process that rewrites 4 MiB of a 256 MiB file and syncs it, over and over, on the file
// system of `folder` (the profile's), until it is stopped.
class BusyDisk {
public:
    // `core` is where the writer runs (-1: anywhere), away from the frames' core when there are several.
    explicit BusyDisk(const fs::path& folder, int core = -1) : file_(folder / "busy-disk.tmp") {
        // Made before the fork: the child of a process with threads may only make system calls.
        const std::vector<char> block(4 << 20, 'x');
        cpu_set_t set;
        CPU_ZERO(&set);
        if (core >= 0) CPU_SET(core, &set);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_ = ::fork();
        if (pid_ != 0) {
            ::close(fd);
            return;
        }
        if (core >= 0) ::sched_setaffinity(0, sizeof set, &set);
        for (off_t at = 0;; at = (at + static_cast<off_t>(block.size())) % (256 << 20)) {
            if (::pwrite(fd, block.data(), block.size(), at) < 0 || ::fsync(fd) != 0) ::_exit(1);
        }
    }
    ~BusyDisk() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        std::error_code ec;
        fs::remove(file_, ec);
    }
    BusyDisk(const BusyDisk&) = delete;
    BusyDisk& operator=(const BusyDisk&) = delete;

private:
    fs::path file_;
    pid_t pid_ = -1;
};

enum Store { kMemory = 0, kDiskWorker = 1, kDiskMainLoop = 2 };

double At(const std::vector<double>& sorted, double fraction) {
    const auto i = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[i];
}

// The frames of one run of `frames` frames, sorted, in milliseconds, and the worst of those that wrote.
struct Frames {
    std::vector<double> ms;
    double worstWriting = 0;
};

// Plays `frames` frames at the window's pace on whatever store PlayerPrefs uses; `pump` is the store
// to pump after each frame when its saver runs on the main loop.
Frames Play(bench::Match& m, int frames, core::PreferenceStore* pump) {
    Frames out;
    out.ms.reserve(static_cast<std::size_t>(frames));
    // Frames at the window's pace, so the saver, its syncs and the busy disk meet them as in play.
    // A second first, unmeasured, for the busy disk and the caches to settle after the set-up.
    const auto first = std::chrono::steady_clock::now();
    for (int i = -60; i < frames; ++i) {
        std::this_thread::sleep_until(first + std::chrono::microseconds(1000000 * (i + 60) / 60));
        const auto start = std::chrono::steady_clock::now();
        const bool writes = (i + 60) % 10 == 5;
        if (writes) TheGameController::SetTotalCoin(TheGameController::GetTotalCoin() + 5);
        app::KeepPlaying(m.game->engine());
        m.game->Frame(1.0 / 60.0);
        if (pump) pump->Pump();
        if (i < 0) continue;
        out.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (writes) out.worstWriting = std::max(out.worstWriting, out.ms.back());
    }
    std::sort(out.ms.begin(), out.ms.end());
    return out;
}

// A copy of the game's progress in memory, used for the length of a run.
class InMemory {
public:
    explicit InMemory(bench::Match& m) : m_(m), store_(core::PlayerPrefs::Get().All()) {
        core::PlayerPrefs::Use(&store_);
    }
    ~InMemory() { core::PlayerPrefs::Use(&m_.game->prefs()); }
    InMemory(const InMemory&) = delete;
    InMemory& operator=(const InMemory&) = delete;

private:
    bench::Match& m_;
    core::PreferenceStore store_;
};

void BM_MatchWhileTheDiskIsBusy(benchmark::State& state) {
    const auto store = static_cast<Store>(state.range(0));
    const int frames = static_cast<int>(state.range(1)) * 60;
    bench::Match m = bench::StartMatch(1);
    const fs::path folder = m.game->options().profileDir;
    // The game's own store is on disk with its worker; the other two replace it for the match.
    std::optional<InMemory> memory;
    std::unique_ptr<core::PreferenceStore> mainLoop;
    if (store == kMemory) {
        memory.emplace(m);
    } else if (store == kDiskMainLoop) {
        fs::create_directories(folder / "main-loop");
        mainLoop = platform::OpenPrefsFile(folder / "main-loop" / platform::kPrefsFileName, {}, platform::kProfileWait,
                                           core::SaveMode::Frame).store;
        core::PlayerPrefs::Use(mainLoop.get());
    }
    BusyDisk busy(folder);
    Frames run;
    for (auto _ : state) run = Play(m, frames, mainLoop.get());
    state.counters["p50_ms"] = At(run.ms, 0.5);
    state.counters["p99_ms"] = At(run.ms, 0.99);
    state.counters["p999_ms"] = At(run.ms, 0.999);
    state.counters["worst_ms"] = run.ms.back();
    state.counters["worst_writing_ms"] = run.worstWriting;
    memory.reset();
    core::PlayerPrefs::Use(&m.game->prefs());
}

// The median of `values` and its range, as three counters named after `name`.
void Spread(benchmark::State& state, const std::string& name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    state.counters[name] = values[values.size() / 2];
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_max"] = values.back();
}

// The target's own measurement: `pairs` pairs of runs in one process against one busy disk, each pair
// a run with the progress in memory and one with the game's store on disk, in turn first, so the
// machine's load of the moment falls on both alike. Reports the medians of the pairs and their
// ranges, and `ratio`: each pair's worst frame on disk over its p99 in memory (the goal: at most 2).
// Run it pinned to three cores or more (taskset, docs/performance.md): the frames then get the first
// core, the busy disk the last, and the saver's worker whichever the system gives it.
void BM_MatchWhileTheDiskIsBusyPaired(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0)) * 60;
    const int pairs = static_cast<int>(state.range(1));
    bench::Match m = bench::StartMatch(1);
    const std::vector<int> cores = AllowedCores();
    const bool pinned = cores.size() >= 3 && cores.size() < std::thread::hardware_concurrency();
    BusyDisk busy(m.game->options().profileDir, pinned ? cores.back() : -1);
    if (pinned) PinTo({cores.front()});
    std::vector<double> memP99, memWorst, diskP99, diskP999, diskWorst, diskWorstWriting, ratio;
    for (auto _ : state) {
        for (int pair = 0; pair < pairs; ++pair) {
            Frames memoryRun;
            Frames diskRun;
            for (int half = 0; half < 2; ++half) {
                if ((half == 0) == (pair % 2 == 0)) {
                    InMemory memory(m);
                    memoryRun = Play(m, frames, nullptr);
                } else {
                    diskRun = Play(m, frames, nullptr);
                }
            }
            memP99.push_back(At(memoryRun.ms, 0.99));
            memWorst.push_back(memoryRun.ms.back());
            diskP99.push_back(At(diskRun.ms, 0.99));
            diskP999.push_back(At(diskRun.ms, 0.999));
            diskWorst.push_back(diskRun.ms.back());
            diskWorstWriting.push_back(diskRun.worstWriting);
            ratio.push_back(diskRun.ms.back() / memP99.back());
        }
    }
    Spread(state, "memory_p99_ms", memP99);
    Spread(state, "memory_worst_ms", memWorst);
    Spread(state, "disk_p99_ms", diskP99);
    Spread(state, "disk_p999_ms", diskP999);
    Spread(state, "disk_worst_ms", diskWorst);
    Spread(state, "disk_worst_writing_ms", diskWorstWriting);
    Spread(state, "ratio", ratio);
    if (pinned) PinTo(cores);  // the benchmarks after this one get their cores back
    state.counters["pinned"] = pinned ? 1 : 0;
}

BENCHMARK(BM_MatchWhileTheDiskIsBusy)->ArgNames({"store", "seconds"})->Args({kMemory, 60})->Args({kDiskWorker, 60})
    ->Args({kDiskMainLoop, 60})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchWhileTheDiskIsBusyPaired)->ArgNames({"seconds", "pairs"})->Args({60, 5})->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
// For the smoke tests: a second of each.
BENCHMARK(BM_MatchWhileTheDiskIsBusyPaired)->ArgNames({"seconds", "pairs"})->Args({1, 1})->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchWhileTheDiskIsBusy)->ArgNames({"store", "seconds"})->Args({kDiskWorker, 1})->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
