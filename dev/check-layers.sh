#!/usr/bin/env bash
# Fails on an include that points up the layers the file `layers` states,
# naming the include and the rule it breaks, or on folders that include each
# other in a circle.
set -u
cd "$(dirname "$0")/.."

# The file read by the build's own reader, so that the two cannot differ.
parsed=$(cmake -P cmake/layers.cmake) || exit 1
declare -A stands_on=()
order=()
while IFS= read -r line; do
  folder=${line%%:*}
  stands_on[$folder]=${line#*:}
  order+=("$folder")
done <<<"$parsed"

# Every folder below one, through the folders it stands on.
below() {
  local seen=" " queue=(${stands_on[$1]}) next
  while [ ${#queue[@]} -gt 0 ]; do
    next=${queue[0]}
    queue=("${queue[@]:1}")
    case "$seen" in *" $next "*) continue ;; esac
    seen="$seen$next "
    queue+=(${stands_on[$next]})
  done
  echo "$seen"
}

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for folder in "${order[@]}"; do
  [ -d "$folder" ] || continue
  allowed_below=$(below "$folder")
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -e "$file" ] || continue
    allowed=" $folder$allowed_below"
    # A folder's tests stand above it, beside test_support/.
    node=$folder
    case "$file" in *_test.cpp | *_test.h) allowed="$allowed test_support "; node="$folder-tests" ;; esac
    while IFS=: read -r line target; do
      echo "$node $target" >>"$edges"
      case "$allowed" in
        *" $target "*) ;;
        *)
          if [ -z "${stands_on[$target]+set}" ]; then
            echo "$file:$line: includes $target/, which is no layer in the file layers"
          else
            echo "$file:$line: includes $target/, but $folder/ stands on only:${allowed_below% } (file layers)"
          fi
          status=1
          ;;
      esac
    done < <(grep -n -o -E '^#include "[a-z_/-]+/' "$file" | sed -E 's|^([0-9]+):#include "([a-z_/-]+)/$|\1:\2|')
  done
done
# A circle among the folders, whatever the file says.
if ! sort -u "$edges" | awk '$1 != $2' | tsort >/dev/null 2>&1; then
  echo "the folders include each other in a circle:"
  sort -u "$edges" | awk '$1 != $2' | tsort 2>&1 >/dev/null | sed 's/^/  /'
  status=1
fi
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
