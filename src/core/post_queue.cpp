#include "core/post_queue.h"

#include <utility>

namespace core {

void PostQueue::Post(std::function<void()> task) {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void PostQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        const std::lock_guard lock(mutex_);
        if (tasks_.empty()) return;
        std::swap(batch, tasks_);
    }
    // Run outside the lock: a task may post again, from this thread or while a worker posts.
    for (auto& task : batch) task();
}

void PostQueue::Discard() {
    std::vector<std::function<void()>> dropped;
    {
        const std::lock_guard lock(mutex_);
        std::swap(dropped, tasks_);
    }
}

}  // namespace core
