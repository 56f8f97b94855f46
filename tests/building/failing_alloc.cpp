/*
 * Replaces the plain global operator new and delete forms so that one chosen allocation throws
 * std::bad_alloc. fail_after sets a countdown that each allocation steps through, and the nothrow
 * forms turn that throw into a null return. Every delete form frees with std::free, to match the
 * malloc underneath.
 */
#include "failing_alloc.h"

#include <cstdlib>
#include <new>

namespace {

long countdown = -1;
bool hit = false;

void* allocate(std::size_t n) {
  // A negative countdown never fails. fail_after(2) lets two allocations succeed and fails the
  // third; the countdown is then -1, so no later one fails.
  if (countdown >= 0 && countdown-- == 0) {
    hit = true;
    throw std::bad_alloc();
  }
  // A zero size asks for one byte, so that a null from malloc means memory really ran out.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace failing_alloc {

void fail_after(long skip) {
  countdown = skip;
  hit = false;
}

void off() { countdown = -1; }

bool failed() { return hit; }

}  // namespace failing_alloc

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
