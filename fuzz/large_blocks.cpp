// The fuzz targets' operator new and delete: they keep the last large block
// that is freed for the next allocation of the same size.
//
// Every file reader fills a working copy of the tables (`MemImage`, over
// half a megabyte) and drops it again, once for every input. The address
// checker's allocator maps a block that large afresh each time and unmaps it
// when it leaves the quarantine, so each input would fault in and clear the
// pages anew, which costs a file reader's target about a third of its
// speed. The block kept waiting is marked as freed for the address checker,
// so a use of a dropped object is still reported.
//
// The plain forms (with and without size, the `nothrow` forms) are replaced
// together, over malloc and free, so that every object they make is freed by
// their own delete; the array and aligned forms stay the address checker's,
// which pairs them itself.
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KYV_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KYV_FUZZ_ASAN 1
#endif
#ifdef KYV_FUZZ_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Blocks from this size on are kept; a working copy of the tables is one.
constexpr std::size_t kLargeBlock = 256 * 1024;

struct Spare {
    void* block = nullptr;
    std::size_t size = 0;
};

std::mutex& spare_lock() {
    static std::mutex m;
    return m;
}
Spare& spare() {
    static Spare s;
    return s;
}

void mark_freed([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#ifdef KYV_FUZZ_ASAN
    __asan_poison_memory_region(block, size);
#endif
}

void mark_in_use([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#ifdef KYV_FUZZ_ASAN
    __asan_unpoison_memory_region(block, size);
#endif
}

void* allocate(std::size_t size) noexcept {
    if (size >= kLargeBlock) {
        std::lock_guard<std::mutex> hold(spare_lock());
        Spare& s = spare();
        if (s.block && s.size == size) {
            void* block = s.block;
            s = {};
            mark_in_use(block, size);
            return block;
        }
    }
    return std::malloc(size == 0 ? 1 : size);
}

void release(void* block) noexcept {
    if (!block) return;
    const std::size_t size = malloc_usable_size(block);
    if (size >= kLargeBlock) {
        std::lock_guard<std::mutex> hold(spare_lock());
        Spare& s = spare();
        // The block waits in place of the one kept before, which goes.
        const Spare old = s;
        s = {block, size};
        mark_freed(block, size);
        if (!old.block) return;
        mark_in_use(old.block, old.size);
        block = old.block;
    }
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}

void operator delete(void* block) noexcept {
    release(block);
}

void operator delete(void* block, std::size_t) noexcept {
    release(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
    release(block);
}
