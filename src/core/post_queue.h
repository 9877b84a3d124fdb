#pragma once
// Work handed to the main loop from anywhere: a worker thread's continuation or a platform callback
// never touches game state itself, it posts a task here and the frame runs it at its Posted phase.
// This queue's mutex is the only lock over game state. The other locks guard no game state and
// never call into the game while held:
// - PreferenceStore's mutex (core/prefs.h), with its two condition variables, covers what the
//   saver thread shares with the main loop: the changes waiting to be saved, the save status and
//   the lines for the report. Where the main loop saves (a build without threads), no one contends.
// - HouseAdWorker's mutex (platform/house_ad_worker.h), with its two condition variables, covers
//   network G's thread's job list and clock; network G calls back from that thread, as a real
//   network's library does. The browser build has no such thread.
// - Atomic flags, no locks: the house networks' loaded/destroyed/enabled/initialised flags, which
//   network G's thread reads, and the analytics check's finished flags, set on its worker thread.
// - Between processes: the profile lock (an flock beside the store, taken by its SQLite backend)
//   keeps a second copy of the game from saving into the same profile; SQLite locks its own files.

#include <functional>
#include <mutex>
#include <vector>

namespace core {

class PostQueue {
public:
    // Safe from any thread. The task runs on the main loop in the next Posted phase, after every
    // task posted before it; if the engine goes first, it is dropped unrun.
    void Post(std::function<void()> task);
    // Main loop only: runs the tasks posted so far, in order. Tasks they post wait for the next drain.
    void Drain();
    // Drops every waiting task unrun (the engine is going away).
    void Discard();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace core
