// Network G's worker in the browser, which runs without threads: the jobs due by the loop's clock
// run on the main loop at each posting point, before the posted answers are handed over, so the
// adverts reach the game through the same posted phase as on the desktop.

#include "platform/house_ad_worker.h"

#include <algorithm>

namespace platform {

namespace {
// Real times are sums of frame steps; a job due at the very time a frame reaches is due.
constexpr double kTolerance = 1e-7;
}  // namespace

HouseAdWorker::HouseAdWorker(Pace pace) : pace_(pace) {}

HouseAdWorker::~HouseAdWorker() { jobs_.clear(); }

std::uint64_t HouseAdWorker::At(double due, int tag, std::function<void()> job) {
    const std::uint64_t id = nextId_++;
    jobs_.emplace(Key{due, id}, Job{tag, std::move(job)});
    return id;
}

bool HouseAdWorker::Cancel(std::uint64_t id) {
    const auto it = std::find_if(jobs_.begin(), jobs_.end(), [id](const auto& j) { return j.first.second == id; });
    if (it == jobs_.end()) return false;
    jobs_.erase(it);
    return true;
}

void HouseAdWorker::Reach(double now) {
    reached_ = std::max(reached_, now);
    // A job may give new jobs; those due already run in this pass too, as the thread would run them.
    while (!running_ && !jobs_.empty() && jobs_.begin()->first.first <= reached_ + kTolerance) {
        auto node = jobs_.extract(jobs_.begin());
        running_ = true;
        node.mapped().run();
        running_ = false;
    }
}

int HouseAdWorker::Waiting(int tag) const {
    return static_cast<int>(std::count_if(jobs_.begin(), jobs_.end(), [tag](const auto& j) { return j.second.tag == tag; }));
}

}  // namespace platform
