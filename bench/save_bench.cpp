// The frames of a whole match while another process writes and syncs the disk as hard as it can:
// the default arena for 60 s of play at 60 frames a second of real time with the player on autoplay, the bank changing six times a
// second (more than a match's coin power-ups ever give), the progress store in memory, on disk with
// its saver on a worker (the game), or on disk with the saver on the main loop (a build without
// threads). Each run reports its frames' p50, p99, p99.9 and worst in milliseconds; the goal is a
// worst frame on disk no longer than twice the p99 in memory.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/sqlite_prefs.h"
#include "flow/the_game_controller.h"
#include "match.h"

namespace {

namespace fs = std::filesystem;

// A child process that rewrites 4 MiB of a 256 MiB file and syncs it, over and over, on the file
// system of `folder` (the profile's), until it is stopped.
class BusyDisk {
public:
    explicit BusyDisk(const fs::path& folder) : file_(folder / "busy-disk.tmp") {
        // Made before the fork: the child of a process with threads may only make system calls.
        const std::vector<char> block(4 << 20, 'x');
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_ = ::fork();
        if (pid_ != 0) {
            ::close(fd);
            return;
        }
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

double At(std::vector<double> sorted, double fraction) {
    const auto i = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[i];
}

void BM_MatchWhileTheDiskIsBusy(benchmark::State& state) {
    const auto store = static_cast<Store>(state.range(0));
    const int frames = static_cast<int>(state.range(1)) * 60;
    bench::Match m = bench::StartMatch(1);
    const fs::path folder = m.game->options().profileDir;
    // The game's own store is on disk with its worker; the other two replace it for the match.
    std::unique_ptr<core::PreferenceStore> replaced;
    if (store == kMemory) {
        replaced = std::make_unique<core::PreferenceStore>(core::PlayerPrefs::Get().All());
    } else if (store == kDiskMainLoop) {
        fs::create_directories(folder / "main-loop");
        replaced = platform::OpenPrefsFile(folder / "main-loop" / platform::kPrefsFileName, {}, platform::kProfileWait,
                                           core::SaveMode::Frame).store;
    }
    if (replaced) core::PlayerPrefs::Use(replaced.get());
    BusyDisk busy(folder);
    std::vector<double> ms;
    double worstWriting = 0;  // the worst of the frames that wrote to the store: is a stall the store's?
    ms.reserve(static_cast<std::size_t>(frames));
    for (auto _ : state) {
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
            if (store == kDiskMainLoop) replaced->Pump();
            if (i < 0) continue;
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (writes) worstWriting = std::max(worstWriting, ms.back());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = At(ms, 0.5);
    state.counters["p99_ms"] = At(ms, 0.99);
    state.counters["p999_ms"] = At(ms, 0.999);
    state.counters["worst_ms"] = ms.back();
    state.counters["worst_writing_ms"] = worstWriting;
    core::PlayerPrefs::Use(&m.game->prefs());
}

BENCHMARK(BM_MatchWhileTheDiskIsBusy)->ArgNames({"store", "seconds"})->Args({kMemory, 60})->Args({kDiskWorker, 60})
    ->Args({kDiskMainLoop, 60})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// For the smoke test: a second of it.
BENCHMARK(BM_MatchWhileTheDiskIsBusy)->ArgNames({"store", "seconds"})->Args({kDiskWorker, 1})->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
