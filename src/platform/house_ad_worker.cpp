/*
 * Runs timed jobs on one background thread, earliest due first and ties by id. At, Cancel and
 * Waiting touch the job map under one mutex, and Loop takes the first job out before running it
 * unlocked. Reach moves the clock forward and wakes the thread; in the stepped pace it then blocks
 * until nothing due is left or running.
 */
#include "platform/house_ad_worker.h"

#include <algorithm>

namespace platform {

namespace {
// Real times are sums of frame steps; a job due at the very time a frame reaches is due.
constexpr double kTolerance = 1e-7;
}  // namespace

// The thread starts in its own initialiser, so thread_ must stay the last member: Loop uses the
// mutex, the map and the clock at once.
HouseAdWorker::HouseAdWorker(Pace pace) : pace_(pace), thread_([this] { Loop(); }) {}

HouseAdWorker::~HouseAdWorker() {
    std::map<Key, Job> dropped;
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        std::swap(dropped, jobs_);
    }
    wake_.notify_all();
    thread_.join();
}

std::uint64_t HouseAdWorker::At(double due, int tag, std::function<void()> job) {
    std::uint64_t id = 0;
    {
        const std::lock_guard lock(mutex_);
        id = nextId_++;
        jobs_.emplace(Key{due, id}, Job{tag, std::move(job)});
    }
    wake_.notify_all();
    return id;
}

bool HouseAdWorker::Cancel(std::uint64_t id) {
    Job cancelled;
    {
        const std::lock_guard lock(mutex_);
        // The map is ordered by due time first, so finding an id alone takes a walk through all
        // jobs.
        const auto it = std::find_if(jobs_.begin(), jobs_.end(), [id](const auto& j) { return j.first.second == id; });
        if (it == jobs_.end()) return false;
        cancelled = std::move(it->second);
        jobs_.erase(it);
    }
    return true;
}

void HouseAdWorker::Reach(double now) {
    std::unique_lock lock(mutex_);
    // The clock never goes back, even if handed an earlier time.
    reached_ = std::max(reached_, now);
    reachedAt_ = std::chrono::steady_clock::now();
    wake_.notify_all();
    if (pace_ != Pace::stepped) return;
    idle_.wait(lock, [this] {
        return !running_ && (jobs_.empty() || jobs_.begin()->first.first > reached_ + kTolerance);
    });
}

int HouseAdWorker::Waiting(int tag) const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(jobs_.begin(), jobs_.end(), [tag](const auto& j) { return j.second.tag == tag; }));
}

// With the lock held: true when the first job is due by the worker's clock.
bool HouseAdWorker::NextDue(std::unique_lock<std::mutex>&) {
    if (jobs_.empty()) return false;
    double now = reached_;
    if (pace_ == Pace::free) {
        now += std::chrono::duration<double>(std::chrono::steady_clock::now() - reachedAt_).count();
    }
    return jobs_.begin()->first.first <= now + kTolerance;
}

void HouseAdWorker::Loop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (NextDue(lock)) {
            // Out of the map before it runs, the job can no longer be cancelled or counted by
            // Waiting; running_ keeps a stepped Reach waiting for it.
            auto node = jobs_.extract(jobs_.begin());
            running_ = true;
            lock.unlock();
            // The job runs, and its captures go, outside the lock: it posts to the main loop.
            node.mapped().run();
            node = {};
            lock.lock();
            running_ = false;
            continue;
        }
        idle_.notify_all();
        if (pace_ == Pace::free && !jobs_.empty()) {
            const auto wait = std::chrono::duration<double>(jobs_.begin()->first.first - reached_);
            wake_.wait_until(lock, reachedAt_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait));
        } else {
            wake_.wait(lock);
        }
    }
}

}  // namespace platform
