/*
 * Keeps one shared count that arm starts afresh and failsNow advances.
 */
#include "test_support/allocation_faults.h"

namespace allocation_faults {

namespace {

bool armed = false;
long failingFrom = 0;
long counted = 0;
bool uncounted = false;

}  // namespace

void arm(long nth) {
  failingFrom = nth;
  counted = 0;
  armed = true;
}

bool disarm() {
  armed = false;
  return counted >= failingFrom;
}

// Keeping the earlier value lets scopes nest: the inner one's end leaves the outer one in force.
Uncounted::Uncounted() : before_(uncounted) { uncounted = true; }

Uncounted::~Uncounted() { uncounted = before_; }

bool failsNow() {
  if (!armed || uncounted) return false;
  return ++counted >= failingFrom;
}

}  // namespace allocation_faults
