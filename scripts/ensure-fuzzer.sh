#!/usr/bin/env bash
# Makes sure clang can build libFuzzer targets, installing Debian's clang
# runtime when it is missing and we may. Exits 1 when fuzzing is impossible here.
set -u
probe() {
  local dir
  dir=$(mktemp -d) || return 1
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    > "$dir/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1
  local status=$?
  rm -rf "$dir"
  return $status
}
command -v clang++ >/dev/null 2>&1 || { echo "fuzzing needs clang++, which is not installed" >&2; exit 1; }
probe && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "installing libclang-rt-14-dev for libFuzzer" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q libclang-rt-14-dev >/dev/null 2>&1 || true
  probe && exit 0
fi
echo "clang++ cannot link libFuzzer targets (Debian package libclang-rt-14-dev)" >&2
exit 1
