#!/usr/bin/env bash
# Fails when a C++ file of the project (dev/lib.sh's project_files: a
# build folder's are none) differs from what clang-format makes of it with
# the committed .clang-format.
set -u
. "$(dirname "$0")/lib.sh"
cd "$top"
need_or_skip "formatting check" clang-format clang-format
files=()
while IFS= read -r -d '' file; do
  case "$file" in *.cpp | *.h) files+=("$file") ;; esac
done < <(project_files)
clang-format --dry-run -Werror "${files[@]}" && echo "format: ${#files[@]} files as clang-format writes them"
