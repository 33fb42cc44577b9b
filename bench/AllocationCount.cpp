/*
 * Replaces the global allocation operators so that allocations made through them raise one shared
 * counter, which benchmarks read before and after a run and subtract.
 */
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Relaxed ordering suffices because the counter guards no other data.
std::atomic<std::uint64_t> count{0};

void* Allocate(std::size_t size) {
    count.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for zero bytes, which would look like a failure here, so one byte is
    // requested.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace bench {
std::uint64_t Allocations() {
    return count.load(std::memory_order_relaxed);
}
}  // namespace bench

// The aligned forms are left to the library: nothing measured here over-aligns.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Allocate reports failure by throwing; this form must return null instead.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
