#!/usr/bin/env bash
# Cross-builds the four tools and their tests for Windows with Debian's
# mingw-w64 into BUILD_DIR, and packs scoreboard-windows.zip there: one
# folder, scoreboard-windows, with the four .exe files, the Windows user's
# README (packaging/windows/README.md), the manual pages as HTML in man\
# (rendered by mandoc), the pages a web server shows the tables in
# (publish\index.html, publish\standings.html) and the licence, with CR LF
# line ends, and the example contest in example\results, its directory
# table and the preview of its page, which the Linux tools of
# LINUX_BUILD_DIR write. No name of the folder ends in .txt, which a run in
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
crlf "$top/packaging/windows/README.md" >"$stage/README.md"
# The manual pages of the programs and of their files, each NAME.SECTION.html.
mandoc=$("$top/dev/need-package" --path mandoc mandoc) || {
  echo "the Windows zip's manual needs mandoc (Debian package mandoc)"
  exit 1
}
mkdir -p "$stage/man" "$stage/publish"
for page in "$top"/man/*.1 "$top"/man/*.5; do
  name=${page##*/}
  "$mandoc" -Thtml -Oman=%N.%S.html "$page" | crlf >"$stage/man/$name.html"
done
crlf "$top/publish/index.html" >"$stage/publish/index.html"
crlf "$top/publish/standings.html" >"$stage/publish/standings.html"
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
