#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it with the
# committed .clang-format.
set -u
cd "$(dirname "$0")/.."
scripts/need-package clang-format clang-format
case $? in
  0) ;;
  77) echo "formatting not checked: clang-format is not installed"; exit 0 ;;
  *) exit 1 ;;
esac
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
existing=()
for file in "${files[@]}"; do [ -f "$file" ] && existing+=("$file"); done
clang-format --dry-run -Werror "${existing[@]}" && echo "format: ${#existing[@]} files as clang-format writes them"
