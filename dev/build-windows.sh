#!/usr/bin/env bash
# Cross-builds the four tools and their tests for Windows with Debian's
# mingw-w64 into BUILD_DIR, and packs scoreboard-windows.zip there: one
# folder, scoreboard-windows, with the four .exe files, the Windows README
# (packaging/windows/README.md, then the README less its overview and its Windows
# section) and the licence with CR LF line ends, and the example contest in
# example\results, its directory table and the preview of its page, which
# the Linux tools of LINUX_BUILD_DIR write. No name of the folder ends in .txt, which a run in
# it would read as a participant's.
#
#   dev/build-windows.sh BUILD_DIR LINUX_BUILD_DIR
set -eu
. "$(dirname "$0")/lib.sh"
build=$1
linux=$(cd "$2" && pwd)
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSCOREBOARD_WERROR=ON -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
build=$(cd "$build" && pwd)
stage="$build/scoreboard-windows"
rm -rf "$stage" "$build/scoreboard-windows.zip" "$build/example-run"
mkdir -p "$stage/example/results"
crlf() { sed 's/\r*$/\r/' "$@"; }

for program in $(programs_of "$build"); do cp "$build/$program.exe" "$stage/"; done
# The README's title and overview, which name its Windows section and
# DEVELOPMENT.md, are the Windows README's own there; a link to
# DEVELOPMENT.md, which the zip does not hold, names the file in the sources.
{
  cat "$top/packaging/windows/README.md"
  awk 'BEGIN { skipping = 1 } /^## / { skipping = $0 == "## Windows" } !skipping' "$top/README.md" |
    sed -E 's/\[DEVELOPMENT\.md\]\(DEVELOPMENT\.md\)/DEVELOPMENT.md in the sources/g;
      s/\[([^]]*)\]\(DEVELOPMENT\.md#[^)]*\)/"\1" in DEVELOPMENT.md in the sources/g'
} | crlf >"$stage/README.md"
crlf "$top/LICENSE" >"$stage/LICENSE"
cp "$top"/examples/contest/*.TXT "$stage/example/results/"
crlf "$top/examples/directory.tsv" >"$stage/example/directory.tsv"

# The example's page, as the zip's steps make it, in a page around it.
example_contest "$build/example-run/results" "$linux/scoreboard-directory"
(cd "$build/example-run/results" && "$linux/scoreboard")
"$top/dev/preview-page.sh" "$top/publish/index.html" table.htm="$build/example-run/results/index.htm" \
  >"$stage/example/preview.html"
rm -rf "$build/example-run"

(cd "$build" && cmake -E tar cf scoreboard-windows.zip --format=zip scoreboard-windows)
echo "$build/scoreboard-windows.zip"
