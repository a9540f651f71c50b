#!/usr/bin/env bash
# Measures scoreboard on contests of 100, 1,000, 10,000 and 32,767
# participants of 20 tests, each with as many directory records, against
# two references on the same files: the floor, a program that makes the
# same system calls and writes the same bytes and does no other work, and
# cat of the same files. For each size: user-space instructions
# (callgrind), the ranking's share of them and the reader's instructions a
# result line, system calls (strace, where it is installed), peak resident
# memory (/usr/bin/time), wall time (the minimum and the median of rounds in
# which the three run in turn, timed by bench_timer in its own process) and
# the processor time of the same rounds, which the machine's other work
# does not lengthen as it does the wall time,
# scoreboard-check's instructions, and whether the ranking is the literal
# loop's. Then the cost of the flush before the page's rename, and the
# Debian package's scoreboard, where the package can be built. It measures;
# it asserts nothing. Prints one table.
#
#   bench/run_bench.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tool="$build/scoreboard"
checker="$build/scoreboard-check"
top=$(cd "$(dirname "$0")/.." && pwd)
make_contest="$build/make_contest"
sync_cost="$build/sync_cost"
floor="$build/bench_floor"
timer="$build/bench_timer"
ranking="$build/bench_ranking"
runs=${BENCH_RUNS:-31}
read -r -a sizes <<<"${BENCH_SIZES:-100 1000 10000 32767}"

for need in valgrind /usr/bin/time; do
  command -v "$need" >/dev/null || { echo "bench needs $need" >&2; exit 1; }
done

work=$(mktemp -d "$build/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

instructions() {  # instructions DIR [CALLGRIND-OPTION] -- COMMAND...: user-space instructions in DIR/work
  local dir=$1 option=()
  shift
  [ "$1" != -- ] && { option=("$1"); shift; }
  shift
  (cd "$dir/work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "${option[@]}" "$@" \
    2>&1 >/dev/null) | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

peak_kib() {  # peak_kib DIR COMMAND...: peak resident memory in KiB
  local dir=$1
  shift
  (cd "$dir/work" && /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1)
}

system_calls() {  # system_calls DIR COMMAND...: the system calls of one run
  local dir=$1
  shift
  command -v strace >/dev/null || { echo "-"; return; }
  (cd "$dir/work" && strace -f -c -o "$work/calls" "$@" >/dev/null 2>&1)
  awk '$NF == "total" { print $4 }' "$work/calls"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
difference() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", a - b }'; }
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f%%", 100 * a / b }'; }

declare -A m  # m[measure,size]
for size in "${sizes[@]}"; do
  dir="$work/c$size"
  mkdir -p "$dir/work"
  "$make_contest" "$dir" "$size"
  # Named from the working folder, where every command runs, so that 32,767
  # of them stay within the kernel's limit on a command line.
  mapfile -t inputs < <(cd "$dir/work" && printf '%s\n' *.TXT ../db.dat)
  (cd "$dir/work" && "$tool")
  page_bytes=$(wc -c <"$dir/work/index.htm")
  m[run,$size]=$(instructions "$dir" -- "$tool")
  m[floor,$size]=$(instructions "$dir" -- "$floor" "$page_bytes")
  m[cat,$size]=$(instructions "$dir" -- cat "${inputs[@]}")
  m[ranking,$size]=$(instructions "$dir" "--toggle-collect=*rankedOrder*" -- "$tool")
  m[reading,$size]=$(instructions "$dir" "--toggle-collect=*readTests*" -- "$tool")
  m[check,$size]=$(instructions "$dir" -- "$checker")
  m[run_calls,$size]=$(system_calls "$dir" "$tool")
  m[floor_calls,$size]=$(system_calls "$dir" "$floor" "$page_bytes")
  m[cat_calls,$size]=$(system_calls "$dir" cat "${inputs[@]}")
  m[run_kib,$size]=$(peak_kib "$dir" "$tool")
  m[floor_kib,$size]=$(peak_kib "$dir" "$floor" "$page_bytes")
  m[cat_kib,$size]=$(peak_kib "$dir" cat "${inputs[@]}")
  m[same,$size]=$(cd "$dir/work" && "$ranking" || true)
  # As many rounds of a small contest as take the time of those of 10,000
  # participants, so that a moment's load of the machine, which a run of a
  # few milliseconds meets whole, does not make its minimum.
  m[rounds,$size]=$((size >= 10000 ? runs : runs * 10000 / size))
  {
    read -r m[run_min,$size] m[run_median,$size] m[run_cpu_min,$size] m[run_cpu_median,$size]
    read -r m[floor_min,$size] m[floor_median,$size] m[floor_cpu_min,$size] \
      m[floor_cpu_median,$size]
    read -r m[cat_min,$size] m[cat_median,$size] m[cat_cpu_min,$size] m[cat_cpu_median,$size]
  } < <(cd "$dir/work" && "$timer" "${m[rounds,$size]}" "$tool" :: "$floor" "$page_bytes" :: \
    cat "${inputs[@]}")
done

row() {  # row LABEL MEASURE: one measure at every size
  local label=$1 key=$2
  printf '%-40s' "$label"
  for size in "${sizes[@]}"; do printf ' %11s' "${m[$key,$size]}"; done
  printf '\n'
}
derived() {  # derived LABEL FUNCTION A B: FUNCTION of two measures at every size
  local label=$1 f=$2 a=$3 b=$4
  printf '%-40s' "$label"
  for size in "${sizes[@]}"; do printf ' %11s' "$($f "${m[$a,$size]}" "${m[$b,$size]}")"; done
  printf '\n'
}
for size in "${sizes[@]}"; do m[lines,$size]=$((size * 20)); done
per_line() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

printf '%-40s' "participants"
for size in "${sizes[@]}"; do printf ' %11s' "$size"; done
printf '\n'
row "instructions: scoreboard" run
row "instructions: floor" floor
row "instructions: cat" cat
derived "  scoreboard / cat" ratio run cat
derived "  the ranking's share" percent ranking run
derived "  reading, a result line" per_line reading lines
row "instructions: scoreboard-check" check
derived "  scoreboard-check / scoreboard" ratio check run
row "system calls: scoreboard" run_calls
row "system calls: floor" floor_calls
row "system calls: cat" cat_calls
row "peak resident KiB: scoreboard" run_kib
row "peak resident KiB: floor" floor_kib
row "peak resident KiB: cat" cat_kib
row "wall us, minimum: scoreboard" run_min
row "wall us, minimum: floor" floor_min
row "wall us, minimum: cat" cat_min
row "wall us, median: scoreboard" run_median
row "wall us, median: floor" floor_median
row "wall us, median: cat" cat_median
row "  timed rounds" rounds
derived "  scoreboard / floor, minimum" ratio run_min floor_min
derived "  scoreboard / floor, median" ratio run_median floor_median
derived "  scoreboard / cat, median" ratio run_median cat_median
row "processor us, minimum: scoreboard" run_cpu_min
row "processor us, minimum: floor" floor_cpu_min
row "processor us, median: scoreboard" run_cpu_median
row "processor us, median: floor" floor_cpu_median
derived "  scoreboard - floor, minimum" difference run_cpu_min floor_cpu_min
derived "  scoreboard / floor, minimum" ratio run_cpu_min floor_cpu_min
row "ranking as the literal loop's" same

last=${sizes[${#sizes[@]} - 1]}
if [ "${#sizes[@]}" -ge 2 ]; then
  before=${sizes[${#sizes[@]} - 2]}
  printf '%-40s %11s\n' "instructions at $last / at $before" "$(ratio "${m[run,$last]}" "${m[run,$before]}")"
fi
first=${sizes[0]}
read -r synced unsynced < <("$sync_cost" "$work/c$first/work" "$(wc -c <"$work/c$first/work/index.htm")" "$runs")
printf '%-40s %11s %11s\n' "page replace at $first, with / without sync, us" "$synced" "$unsynced"
# The package's binary, from the package itself when it can be built here.
packaged="not built"
if deb=$("$top/dev/build-package.sh" "$build" 2>/dev/null); then
  dpkg-deb -x "$deb" "$work/package"
  packaged=$(instructions "$work/c$first" -- "$work/package/usr/bin/scoreboard")
fi
printf '%-40s %11s\n' "packaged scoreboard at $first: instructions" "$packaged"
# cat's start-up, and so the ratio to it, depends on the locale it sets up.
printf '%-40s %11s\n' "locale of every run" "${LC_ALL:-${LANG:-unset}}"
