#pragma once

// A system out of memory, for the code under test: in a test binary built
// with test_support/failing_new.cpp, every allocation is counted while a
// test has armed the count, and from the armed one on each fails with
// std::bad_alloc, as memory that has run out stays out. What a test
// platform allocates for its own books is neither counted nor failed: it
// stands for the system, which a run's stop need not cover.
namespace allocation_faults {

// From the nth allocation from now on (1 for the next), every one fails.
void arm(long nth);
// Stops counting and failing; whether the armed allocation was reached.
bool disarm();

// While one lives, allocations are neither counted nor failed.
class Uncounted {
 public:
  Uncounted();
  ~Uncounted();
  Uncounted(const Uncounted&) = delete;
  Uncounted& operator=(const Uncounted&) = delete;

 private:
  bool before_;
};

// For failing_new.cpp: whether the allocation being made fails.
bool failsNow();

}  // namespace allocation_faults
