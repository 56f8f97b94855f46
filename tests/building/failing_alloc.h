#pragma once

// The test program's operator new can be told to fail: one chosen
// allocation throws std::bad_alloc, as it would when memory runs out there,
// and every other one succeeds. Only the plain forms are replaced (new,
// new[] and their nothrow forms, with the matching deletes); the aligned
// forms stay the library's.

namespace failing_alloc {

// The allocation after skip more succeed fails once; a negative skip makes
// none fail.
void fail_after(long skip);
// No allocation fails any more.
void off();
// Whether the chosen allocation has failed since the last fail_after.
bool failed();

}  // namespace failing_alloc
