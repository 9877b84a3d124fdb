#pragma once
// Work handed to the main loop from anywhere: a worker thread's continuation or a platform callback
// never touches game state itself, it posts a task here and the frame runs it at its Posted phase.
// This queue's mutex is the only lock in the game.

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
