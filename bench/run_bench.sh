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
# loop's. Then the cost of the flush before the page's rename, and what the
# Debian package's build costs, its link and its flags apart (the package
# where it can be built). Then whole contests (5 parts of 2,000
# participants and 10 of 3,000, the same participants in every part):
# scoreboard-standings, with and without --pages, beside scoreboard run
# once in each part, in instructions, peak memory and wall and processor
# time. It measures; it asserts nothing.
# Prints two tables.
#
#   bench/run_bench.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tool="$build/scoreboard"
checker="$build/scoreboard-check"
standings="$build/scoreboard-standings"
top=$(cd "$(dirname "$0")/.." && pwd)
make_contest="$build/make_contest"
sync_cost="$build/sync_cost"
floor="$build/bench_floor"
timer="$build/bench_timer"
ranking="$build/bench_ranking"
runs=${BENCH_RUNS:-31}
read -r -a sizes <<<"${BENCH_SIZES:-100 1000 10000 32767}"
read -r -a contests <<<"${BENCH_CONTESTS:-5x2000 10x3000}"  # PARTSxPARTICIPANTS

for need in valgrind /usr/bin/time; do
  command -v "$need" >/dev/null || { echo "bench needs $need" >&2; exit 1; }
done

work=$(mktemp -d "$build/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

instructions_in() {  # instructions_in FOLDER [CALLGRIND-OPTION] -- COMMAND...: user-space instructions
  local folder=$1 option=()
  shift
  [ "$1" != -- ] && { option=("$1"); shift; }
  shift
  (cd "$folder" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "${option[@]}" "$@" \
    2>&1 >/dev/null) | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
instructions() {  # instructions DIR [CALLGRIND-OPTION] -- COMMAND...: instructions_in DIR/work
  local dir=$1
  shift
  instructions_in "$dir/work" "$@"
}

peak_kib_in() {  # peak_kib_in FOLDER COMMAND...: peak resident memory in KiB
  local folder=$1
  shift
  (cd "$folder" && /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1)
}
peak_kib() {  # peak_kib DIR COMMAND...: peak_kib_in DIR/work
  local dir=$1
  shift
  peak_kib_in "$dir/work" "$@"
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
# What the package's build costs, apart: its link (the C library shared), in
# a build of the project's own flags linked so, and its flags (-O2 and the
# hardening Debian's packages are built with), in the package itself, when
# it can be built here.
linked="$build/bench-linked-as-package"
cmake -S "$top" -B "$linked" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSCOREBOARD_LINK=libc \
  >/dev/null && cmake --build "$linked" --target scoreboard >/dev/null
packaged=""
if deb=$("$top/dev/build-package.sh" "$build" 2>/dev/null); then
  dpkg-deb -x "$deb" "$work/package"
  packaged="$work/package/usr/bin/scoreboard"
fi
printf '%-40s %11s %11s\n' "scoreboard's instructions at" "$first" "$last"
printf '%-40s %11s %11s\n' "  static, -O3 (the release build)" "${m[run,$first]}" "${m[run,$last]}"
printf '%-40s %11s %11s\n' "  C library shared, -O3" \
  "$(instructions "$work/c$first" -- "$linked/scoreboard")" \
  "$(instructions "$work/c$last" -- "$linked/scoreboard")"
if [ -n "$packaged" ]; then
  printf '%-40s %11s %11s\n' "  packaged: shared, -O2, hardening" \
    "$(instructions "$work/c$first" -- "$packaged")" "$(instructions "$work/c$last" -- "$packaged")"
else
  printf '%-40s %11s\n' "  packaged" "not built"
fi
# cat's start-up, and so the ratio to it, depends on the locale it sets up.
printf '%-40s %11s\n' "locale of every run" "${LC_ALL:-${LANG:-unset}}"

# Whole contests: the standings beside scoreboard run once in each part.
declare -A w  # w[measure,contest]
for contest in "${contests[@]}"; do
  parts=${contest%x*} count=${contest#*x}
  dir="$work/w$contest"
  mkdir -p "$dir"
  "$make_contest" "$dir" "$count" "$parts"
  each_part=()  # every part's run, one after another, for bench_timer
  w[runs,$contest]=0
  for part in $(seq 1 "$parts"); do
    [ "$part" -gt 1 ] && each_part+=("&&")
    each_part+=("--in=$dir/p$part" "$tool")
    w[runs,$contest]=$((w[runs,$contest] + $(instructions_in "$dir/p$part" -- "$tool")))
  done
  w[standings,$contest]=$(instructions_in "$dir" -- "$standings")
  w[pages,$contest]=$(instructions_in "$dir" -- "$standings" --pages)
  w[run_kib,$contest]=$(peak_kib_in "$dir/p1" "$tool")
  w[standings_kib,$contest]=$(peak_kib_in "$dir" "$standings")
  w[pages_kib,$contest]=$(peak_kib_in "$dir" "$standings" --pages)
  w[rounds,$contest]=$runs
  {
    read -r w[runs_min,$contest] w[runs_median,$contest] w[runs_cpu_min,$contest] \
      w[runs_cpu_median,$contest]
    read -r w[standings_min,$contest] w[standings_median,$contest] w[standings_cpu_min,$contest] \
      w[standings_cpu_median,$contest]
    read -r w[pages_min,$contest] w[pages_median,$contest] w[pages_cpu_min,$contest] \
      w[pages_cpu_median,$contest]
  } < <("$timer" "$runs" "${each_part[@]}" :: "--in=$dir" "$standings" :: \
    "--in=$dir" "$standings" --pages)
done

contest_row() {  # contest_row LABEL MEASURE
  local label=$1 key=$2
  printf '%-40s' "$label"
  for contest in "${contests[@]}"; do printf ' %11s' "${w[$key,$contest]}"; done
  printf '\n'
}
contest_ratio() {  # contest_ratio LABEL A B: A / B for every contest
  local label=$1 a=$2 b=$3
  printf '%-40s' "$label"
  for contest in "${contests[@]}"; do printf ' %11s' "$(ratio "${w[$a,$contest]}" "${w[$b,$contest]}")"; done
  printf '\n'
}
printf '\n%-40s' "whole contest, parts x participants"
for contest in "${contests[@]}"; do printf ' %11s' "$contest"; done
printf '\n'
contest_row "instructions: each part's run, summed" runs
contest_row "instructions: standings" standings
contest_row "instructions: standings --pages" pages
contest_ratio "  standings / parts' runs" standings runs
contest_ratio "  --pages / parts' runs" pages runs
contest_row "peak resident KiB: a part's run" run_kib
contest_row "peak resident KiB: standings" standings_kib
contest_row "peak resident KiB: standings --pages" pages_kib
contest_row "wall us, minimum: parts' runs, summed" runs_min
contest_row "wall us, minimum: standings" standings_min
contest_row "wall us, minimum: standings --pages" pages_min
contest_row "wall us, median: parts' runs, summed" runs_median
contest_row "wall us, median: standings" standings_median
contest_row "wall us, median: standings --pages" pages_median
contest_row "  timed rounds" rounds
contest_ratio "  standings / parts' runs, minimum" standings_min runs_min
contest_ratio "  --pages / parts' runs, minimum" pages_min runs_min
contest_ratio "  standings / parts' runs, median" standings_median runs_median
contest_ratio "  --pages / parts' runs, median" pages_median runs_median
contest_row "processor us, minimum: parts' runs" runs_cpu_min
contest_row "processor us, minimum: standings" standings_cpu_min
contest_row "processor us, minimum: --pages" pages_cpu_min
contest_ratio "  standings / parts' runs, minimum" standings_cpu_min runs_cpu_min
contest_ratio "  --pages / parts' runs, minimum" pages_cpu_min runs_cpu_min
