#pragma once
// Memory helpers for the per-frame walks over many thousands of scene parts.
//
// Scene objects and components are allocated from one pool of same-size blocks per size, so the
// parts made one after another sit side by side and the per-frame walks stream through memory
// instead of hopping across the heap. Builds with the address sanitizer use the plain heap, so
// a use after removal is still caught there.

#include <cstddef>
#include <new>

namespace core {

void* PoolAllocate(std::size_t size);
void PoolFree(void* block, std::size_t size) noexcept;
// What the pool has taken from the system beside malloc's heap, in bytes.
std::size_t PoolSpanBytes();

// Class-level allocation for a base class; sized deletion hands back the derived type's size.
struct Pooled {
    static void* operator new(std::size_t size) { return PoolAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { PoolFree(block, size); }
};

// Asks for the cache line holding `p` (and the next one) ahead of use: walks that visit each part once
// per frame fetch a few entries ahead, so the memory latency overlaps the work on earlier entries.
inline void Prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + 64);
#else
    (void)p;
#endif
}

// As Prefetch, for something that fits in one cache line.
inline void PrefetchLine(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

}  // namespace core
