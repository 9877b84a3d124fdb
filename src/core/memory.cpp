#include "core/memory.h"

#include <cstdlib>
#include <memory_resource>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace core {

#if defined(SNAKE_PLAIN_HEAP)

void* PoolAllocate(std::size_t size) { return ::operator new(size); }
void PoolFree(void* block, std::size_t size) noexcept { ::operator delete(block, size); }

#else

namespace {

// Hands out whole 2 MiB-aligned spans and asks the kernel to back them with huge pages: a full
// arena's parts then fit in far fewer translation entries, and a walk over them misses less.
class LargePageResource : public std::pmr::memory_resource {
    static constexpr std::size_t kSpan = std::size_t{2} << 20;

    void* do_allocate(std::size_t bytes, std::size_t /*alignment*/) override {
        const std::size_t size = (bytes + kSpan - 1) / kSpan * kSpan;
        void* p = std::aligned_alloc(kSpan, size);
        if (!p) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(p, size, MADV_HUGEPAGE);  // a hint: without huge pages the memory works all the same
#endif
        return p;
    }
    void do_deallocate(void* p, std::size_t /*bytes*/, std::size_t /*alignment*/) override { std::free(p); }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

// Parts larger than this are rare and go to the plain heap.
constexpr std::size_t kLargestPooled = 1024;

// Never destroyed: objects held by other statics may be freed after this file's statics are gone.
// Single-threaded by design: the engine creates and frees scene objects on the main thread only.
// The pool keeps the chunks it takes for its lifetime, so they come from a buffer that only grows,
// carved out of the large pages.
std::pmr::unsynchronized_pool_resource& Pool() {
    static auto* pages = new LargePageResource();
    static auto* chunks = new std::pmr::monotonic_buffer_resource(std::size_t{2} << 20, pages);
    static auto* pool = new std::pmr::unsynchronized_pool_resource(
        std::pmr::pool_options{0, kLargestPooled}, chunks);
    return *pool;
}

}  // namespace

void* PoolAllocate(std::size_t size) {
    return size <= kLargestPooled ? Pool().allocate(size) : ::operator new(size);
}

void PoolFree(void* block, std::size_t size) noexcept {
    if (size <= kLargestPooled) Pool().deallocate(block, size);
    else ::operator delete(block, size);
}

#endif

}  // namespace core
