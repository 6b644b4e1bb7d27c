#pragma once

// Where the objects of prepared pages lie. A run of a thousand invoices keeps some fifteen megabytes of
// page objects; taken from the heap they were touched in four thousand page faults, which cost the
// preparation more than making the objects. Arrays of page objects therefore lie in 2 MiB blocks that the
// kernel may back with huge pages (Linux; elsewhere plain aligned blocks). A block goes back when the last
// array in it is freed; the newest block is kept for the next run.
#include <cstddef>

namespace reportkit {

namespace pagememory {
void* Allocate(std::size_t bytes);
void Free(void* memory, std::size_t bytes) noexcept;
// The blocks held now (for tests).
std::size_t BlocksHeld();

// A buffer that grows to megabytes (the PDF writer's document) in whole blocks advised for huge pages;
// growing moves the mapping instead of copying the bytes. Returns the buffer with its bytes kept, or
// nullptr (the old buffer then stays) when no memory is left. A null buffer of capacity 0 starts one.
void* GrowBuffer(void* buffer, std::size_t capacity, std::size_t newCapacity);
void FreeBuffer(void* buffer, std::size_t capacity) noexcept;
// The capacity GrowBuffer gives for at least that many bytes.
std::size_t BufferCapacity(std::size_t bytes);
} // namespace pagememory

template <class T> class PageObjectAllocator
{
public:
    using value_type = T;

    PageObjectAllocator() noexcept = default;
    template <class U> PageObjectAllocator(const PageObjectAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(pagememory::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pagememory::Free(p, n * sizeof(T)); }

    template <class U> bool operator==(const PageObjectAllocator<U>&) const noexcept { return true; }
};

} // namespace reportkit
