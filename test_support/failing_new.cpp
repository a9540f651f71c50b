// The global allocation functions of a test binary that sweeps failing
// allocations (test_support/allocation_faults.h): the C library's memory,
// with the failures the sweep arms. Only the binaries that sweep link this
// file, so that the others keep the sanitizers' own operator new.

#include <cstdlib>
#include <new>

#include "test_support/allocation_faults.h"

void* operator new(std::size_t size) {
  if (allocation_faults::failsNow()) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (allocation_faults::failsNow()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
