#!/usr/bin/env bash
# Makes sure clang can build libFuzzer targets, installing Debian's clang
# runtime when it is missing and we may. Exits 0 when it can, 77 when
# fuzzing is impossible here, and 1 when it is impossible under CI.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/dev/need-package" clang++ clang || exit $?
runtime="$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a"
"$top/dev/need-package" "$runtime" "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev" ||
  exit $?
