#pragma once

#include <gtest/gtest.h>

// Calls runAt(k) for k = 1, 2, ... while it reports that its fault hit the
// kth platform call, or the kth allocation, that is, until k passes the
// number of calls or allocations a run makes.
// Returns how many calls were swept; a sweep that goes on past limit means a
// run that never ends, and fails the test.
template <typename RunAt>
int sweepCalls(int limit, RunAt runAt) {
  for (int k = 1; k <= limit; ++k) {
    if (!runAt(k)) return k - 1;
  }
  ADD_FAILURE() << "the sweep went on past " << limit << " calls";
  return limit;
}
