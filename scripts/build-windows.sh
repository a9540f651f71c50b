#!/usr/bin/env bash
# Cross-builds the three tools and their tests for Windows with Debian's
# mingw-w64 into BUILD_DIR, and packs scoreboard-windows.zip there: the three
# .exe files, the README and the licence.
#
#   scripts/build-windows.sh BUILD_DIR
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSCOREBOARD_WERROR=ON -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
build=$(cd "$build" && pwd)
stage="$build/scoreboard-windows"
rm -rf "$stage" "$build/scoreboard-windows.zip"
mkdir -p "$stage"
cp "$build"/scoreboard.exe "$build"/scoreboard-check.exe "$build"/scoreboard-directory.exe "$stage/"
cp "$top/README.md" "$stage/README.md"
cp "$top/LICENSE" "$stage/LICENSE.txt"
(cd "$build" && cmake -E tar cf scoreboard-windows.zip --format=zip scoreboard-windows)
echo "$build/scoreboard-windows.zip"
