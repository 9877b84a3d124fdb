#pragma once
// The thread network G's house library calls back from. Jobs fall due at a real time (seconds since
// the app started, the engine's real clock); the worker runs each on its own thread once that time
// has come. Its pace is either the main loop's clock, which the loop hands it at every posting point
// and waits until everything due by then has run (headless and scripted runs repeat exactly), or
// its own steady clock kept in step with the loop's (a player's window, where it runs freely).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

class HouseAdWorker {
public:
    enum class Pace : std::uint8_t { stepped, free };

    explicit HouseAdWorker(Pace pace);
    // Drops the jobs still waiting and joins the thread.
    ~HouseAdWorker();
    HouseAdWorker(const HouseAdWorker&) = delete;
    HouseAdWorker& operator=(const HouseAdWorker&) = delete;

    // Main loop: `job` runs on the worker once real time reaches `due`; jobs due together run in
    // the order they were given. `tag` groups jobs for Waiting. Returns the job's id.
    std::uint64_t At(double due, int tag, std::function<void()> job);
    // Main loop: the job has not run and now never will; false when it has run (or is running).
    bool Cancel(std::uint64_t id);
    // Main loop, at the posting point: real time is now `now`. Stepped, this returns once every job
    // due by then has run; free, it only sets the worker's clock.
    void Reach(double now);
    // Jobs of the tag that have not run yet.
    int Waiting(int tag) const;
    Pace pace() const { return pace_; }

private:
    using Key = std::pair<double, std::uint64_t>;  // due, then giving order
    struct Job {
        int tag;
        std::function<void()> run;
    };

    void Loop();
    bool NextDue(std::unique_lock<std::mutex>& lock);

    const Pace pace_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a job came, the clock moved, or the worker should stop
    std::condition_variable idle_;  // stepped: the worker has run everything due
    std::map<Key, Job> jobs_;
    std::uint64_t nextId_ = 1;
    double reached_ = 0.0;  // the loop's real time at its latest Reach
    std::chrono::steady_clock::time_point reachedAt_ = std::chrono::steady_clock::now();
    bool running_ = false;  // a job is running outside the lock
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform
