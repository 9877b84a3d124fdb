#include "core/memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#if !defined(SNAKE_PLAIN_HEAP)
#include <memory_resource>
#endif

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace core {

#if defined(SNAKE_PLAIN_HEAP)

void* PoolAllocate(std::size_t size) { return ::operator new(size); }
void PoolFree(void* block, std::size_t size) noexcept { ::operator delete(block, size); }
std::size_t PoolSpanBytes() { return 0; }

#else

namespace {

// Bytes of the spans below in use, for the memory benchmarks: malloc's own count does not see them.
std::size_t spanBytes = 0;

// Hands out whole 2 MiB-aligned spans and asks the kernel to back them with huge pages: a full
// arena's parts then fit in far fewer translation entries, and a walk over them misses less. The
// spans are mapped directly: an aligned malloc of a span maps twice its size to find the alignment.
class LargePageResource : public std::pmr::memory_resource {
    static constexpr std::size_t kSpan = std::size_t{2} << 20;

    void* do_allocate(std::size_t bytes, std::size_t /*alignment*/) override {
        const std::size_t size = (bytes + kSpan - 1) / kSpan * kSpan;
#if defined(__linux__)
        // Over-map by one span and trim both ends to the alignment.
        void* mapped = mmap(nullptr, size + kSpan, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (start + kSpan - 1) / kSpan * kSpan;
        if (aligned > start) munmap(mapped, aligned - start);
        if (const std::size_t tail = start + kSpan - aligned) munmap(reinterpret_cast<void*>(aligned + size), tail);
        void* p = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
        madvise(p, size, MADV_HUGEPAGE);  // a hint: without huge pages the memory works all the same
#endif
#else
        void* p = std::aligned_alloc(kSpan, size);
        if (!p) throw std::bad_alloc();
#endif
        spanBytes += size;
        return p;
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t /*alignment*/) override {
        const std::size_t size = (bytes + kSpan - 1) / kSpan * kSpan;
        spanBytes -= size;
#if defined(__linux__)
        munmap(p, size);
#else
        std::free(p);
#endif
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

// Cuts the pool's chunks out of large-page spans one after the other. A buffer that doubles each
// time it runs out would hold up to twice what the scene uses; here at most the end of one span
// is left over.
class SpanCarver : public std::pmr::memory_resource {
public:
    explicit SpanCarver(std::pmr::memory_resource& spans) : spans_(spans) {}

private:
    static constexpr std::size_t kSpan = std::size_t{2} << 20;

    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        std::size_t at = (used_ + alignment - 1) / alignment * alignment;
        if (!span_ || at + bytes > kSpan) {
            if (bytes > kSpan / 2) return spans_.allocate(bytes, alignment);  // a span of its own
            span_ = static_cast<std::byte*>(spans_.allocate(kSpan, alignment));
            at = 0;
        }
        used_ = at + bytes;
        return span_ + at;
    }
    // The pool returns its chunks only when it is destroyed, which it never is; what it does
    // return is the old copies of its own lists of chunks as they grow, a few kilobytes in all.
    void do_deallocate(void* /*p*/, std::size_t /*bytes*/, std::size_t /*alignment*/) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::pmr::memory_resource& spans_;
    std::byte* span_ = nullptr;
    std::size_t used_ = 0;
};

// Parts larger than this are rare and go to the plain heap.
constexpr std::size_t kLargestPooled = 1024;
// Chunks of at most 256 blocks: one of the largest blocks is an eighth of a span, so little of a
// span is left over when the next chunk does not fit.
constexpr std::size_t kBlocksPerChunk = 256;

// Never destroyed: objects held by other statics may be freed after this file's statics are gone.
// Single-threaded by design: the engine creates and frees scene objects on the main thread only.
std::pmr::unsynchronized_pool_resource& Pool() {
    static auto* pages = new LargePageResource();
    static auto* chunks = new SpanCarver(*pages);
    static auto* pool = new std::pmr::unsynchronized_pool_resource(
        std::pmr::pool_options{kBlocksPerChunk, kLargestPooled}, chunks);
    return *pool;
}

}  // namespace

std::size_t PoolSpanBytes() { return spanBytes; }

void* PoolAllocate(std::size_t size) {
    return size <= kLargestPooled ? Pool().allocate(size) : ::operator new(size);
}

void PoolFree(void* block, std::size_t size) noexcept {
    if (size <= kLargestPooled) Pool().deallocate(block, size);
    else ::operator delete(block, size);
}

#endif

}  // namespace core
