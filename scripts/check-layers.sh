#!/usr/bin/env bash
# Fails on an include that points up the layers, or on folders that include
# each other in a circle. A folder's code may include its own headers and
# those of the folders below it; its tests may also include testing/. The
# top-level folders (tests, fuzz, bench) may include anything.
set -u
cd "$(dirname "$0")/.."

declare -A below=(
  [base]=""
  [platform]="base"
  [results]="base platform"
  [directory]="base platform"
  [report]="base platform results directory"
  [run]="base platform results directory report"
  [directory_tool]="base platform directory"
  [testing]="base platform"
)

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for folder in "${!below[@]}"; do
  [ -d "$folder" ] || continue
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -e "$file" ] || continue
    allowed=" $folder ${below[$folder]} "
    # A folder's tests stand above it, beside testing/, and not in its layer.
    node=$folder
    case "$file" in *_test.cpp) allowed="$allowed testing "; node="$folder-tests" ;; esac
    while IFS=: read -r line target; do
      echo "$node $target" >>"$edges"
      case "$allowed" in
        *" $target "*) ;;
        *) echo "$file:$line: includes $target/, which is not below $folder/"; status=1 ;;
      esac
    done < <(grep -n -o -E '^#include "[a-z_]+/' "$file" | sed -E 's|^([0-9]+):#include "([a-z_]+)/|\1:\2|')
  done
done
# A circle among the folders, whatever the table above says.
if ! sort -u "$edges" | awk '$1 != $2' | tsort >/dev/null 2>&1; then
  echo "the folders include each other in a circle:"
  sort -u "$edges" | awk '$1 != $2' | tsort 2>&1 >/dev/null | sed 's/^/  /'
  status=1
fi
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
