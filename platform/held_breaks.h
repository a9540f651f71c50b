#pragma once

#include "platform/platform.h"

// While it lives, no call of the platform notices a break: a replacement
// holds breaks from the start of its rename until it is done, since a run
// that has begun to put the new file in place ends with it, so that a
// break's status always means the old file. Once they are let go, a break
// that arrived meanwhile ends the run at its next call, before a second
// replacement could begin. Holders nest: a set of replacements holds breaks
// from its first rename until its last file is done (replacement_set.h),
// and each replacement's own holder then lets go of nothing. Breaks held
// through a platform are held through every platform that wraps it or that
// it wraps.
class HeldBreaks {
 public:
  explicit HeldBreaks(Platform& platform)
      : platform_(platform.innermost()), before_(platform_.breaksHeld_) {
    platform_.breaksHeld_ = true;
  }
  ~HeldBreaks() { platform_.breaksHeld_ = before_; }
  HeldBreaks(const HeldBreaks&) = delete;
  HeldBreaks& operator=(const HeldBreaks&) = delete;

 private:
  Platform& platform_;
  bool before_;
};
