#include "platform/replacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/system_error.h"

namespace {

// Every platform names its temporary files by the one rule, with its own
// random source and its own code for a name already taken.
TEST(TemporaryNameTest, ANameAlreadyTakenIsTriedAgainUpToTheLimit) {
  const Error taken = systemError(EEXIST);
  const Error full = systemError(ENOSPC);
  struct Case {
    int takenFirst;  // how many tries find their name taken before one is free
    Error other;     // then this, or kSuccess
    int tries;
    int number;
  };
  const int most = static_cast<int>(kMostNameAttempts) + 1;
  for (const Case& c : {Case{0, kSuccess, 1, kNoError}, Case{3, kSuccess, 4, kNoError},
                        Case{1, full, 2, full.number}, Case{most, kSuccess, most, taken.number}}) {
    std::set<std::string> names;
    int tries = 0;
    EntryName name;
    // A random source that never changes: the attempt alone must give a new name.
    Error error = withFreshName(
        &name, EEXIST, [] { return uint64_t{42}; },
        [&](const EntryName& fresh) {
          names.insert(fresh.bytes);
          return ++tries <= c.takenFirst ? taken : c.other;
        });
    EXPECT_EQ(error.number, c.number) << c.takenFirst;
    EXPECT_EQ(tries, c.tries) << c.takenFirst;
    EXPECT_EQ(static_cast<int>(names.size()), tries) << "a name was tried twice";
    for (const std::string& tried : names) {
      EXPECT_TRUE(isTemporaryName(tried)) << tried;
      EXPECT_TRUE(tried.ends_with(kTemporarySuffix)) << tried;
      EXPECT_EQ(tried.size(), kTemporaryPrefix.size() + 6 + kTemporarySuffix.size()) << tried;
    }
  }
  EXPECT_FALSE(isTemporaryName("index.htm"));
  EXPECT_FALSE(isTemporaryName("scoreboard-ab12cd.tmp.TXT"));
}

}  // namespace
