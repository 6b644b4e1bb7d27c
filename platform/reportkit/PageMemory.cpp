#include "platform/reportkit/PageMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace reportkit::pagememory {

namespace {

constexpr std::size_t kBlock = 2 * 1024 * 1024;
// Each block starts with its count of live arrays; arrays start on cache lines.
constexpr std::size_t kHeader = 64;
// Arrays of a few objects stay on the heap, as do those too large to share a block.
constexpr std::size_t kSmallest = 2 * 1024;
constexpr std::size_t kLargest = kBlock / 8;

bool InBlocks(std::size_t bytes)
{
    return bytes >= kSmallest && bytes <= kLargest;
}

std::size_t& LiveCount(unsigned char* block)
{
    return *reinterpret_cast<std::size_t*>(block);
}

unsigned char* NewBlock()
{
#if defined(__linux__)
    // twice the size mapped, then cut to the aligned block inside: huge pages need the alignment
    void* mapped = ::mmap(nullptr, 2 * kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kBlock - 1) & ~std::uintptr_t(kBlock - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + 2 * kBlock;
    if (end > aligned + kBlock) ::munmap(reinterpret_cast<void*>(aligned + kBlock), end - aligned - kBlock);
    auto* block = reinterpret_cast<unsigned char*>(aligned);
    ::madvise(block, kBlock, MADV_HUGEPAGE);
#else
    auto* block = static_cast<unsigned char*>(std::aligned_alloc(kBlock, kBlock));
    if (!block) throw std::bad_alloc();
#endif
    LiveCount(block) = 0;
    return block;
}

void FreeBlock(unsigned char* block)
{
#if defined(__linux__)
    ::munmap(block, kBlock);
#else
    std::free(block);
#endif
}

struct Arena
{
    std::mutex mutex;
    unsigned char* current = nullptr; // the block new arrays go into
    std::size_t used = 0;             // bytes of it given out, header included
    std::size_t blocks = 0;
};

Arena& TheArena()
{
    // never destroyed: page objects of static prepared reports may be freed after it
    static Arena* arena = new Arena;
    return *arena;
}

} // namespace

void* Allocate(std::size_t bytes)
{
    if (!InBlocks(bytes)) return ::operator new(bytes);
    const std::size_t size = (bytes + 63) & ~std::size_t(63);
    Arena& a = TheArena();
    const std::lock_guard lock(a.mutex);
    if (!a.current || a.used + size > kBlock) {
        // a full block stays until its last array goes (an empty current block was reset on the spot)
        a.current = NewBlock();
        ++a.blocks;
        a.used = kHeader;
    }
    unsigned char* memory = a.current + a.used;
    a.used += size;
    ++LiveCount(a.current);
    return memory;
}

void Free(void* memory, std::size_t bytes) noexcept
{
    if (!memory) return;
    if (!InBlocks(bytes)) {
        ::operator delete(memory);
        return;
    }
    auto* block = reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(memory) &
                                                   ~std::uintptr_t(kBlock - 1));
    Arena& a = TheArena();
    const std::lock_guard lock(a.mutex);
    if (--LiveCount(block) > 0) return;
    if (block == a.current) {
        a.used = kHeader; // empty again: the next arrays fill it from the start
    } else {
        FreeBlock(block);
        --a.blocks;
    }
}

std::size_t BufferCapacity(std::size_t bytes)
{
    return std::max(kBlock, (bytes + kBlock - 1) & ~std::size_t(kBlock - 1));
}

void* GrowBuffer(void* buffer, std::size_t capacity, std::size_t newCapacity)
{
#if defined(__linux__)
    void* grown = nullptr;
    if (!buffer) {
        try {
            grown = NewBlock();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (newCapacity > kBlock) {
            void* larger = ::mremap(grown, kBlock, newCapacity, MREMAP_MAYMOVE);
            if (larger == MAP_FAILED) {
                FreeBlock(static_cast<unsigned char*>(grown));
                return nullptr;
            }
            grown = larger;
        }
    } else {
        grown = ::mremap(buffer, capacity, newCapacity, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED) return nullptr;
    }
    ::madvise(grown, newCapacity, MADV_HUGEPAGE);
    return grown;
#else
    (void)capacity;
    return std::realloc(buffer, newCapacity);
#endif
}

void FreeBuffer(void* buffer, std::size_t capacity) noexcept
{
    if (!buffer) return;
#if defined(__linux__)
    ::munmap(buffer, capacity);
#else
    (void)capacity;
    std::free(buffer);
#endif
}

std::size_t BlocksHeld()
{
    Arena& a = TheArena();
    const std::lock_guard lock(a.mutex);
    return a.blocks;
}

} // namespace reportkit::pagememory
