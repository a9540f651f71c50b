#!/usr/bin/env bash
# Measures scoreboard against cat of the same input files: user-space
# instructions (callgrind), peak memory (/usr/bin/time) and wall time, on a
# contest at the table limits, plus the marginal cost per participant and the
# price of flushing the page to disk. It also counts the floor: a program
# that makes the same system calls as a run and does no other work (strace
# counts both runs' calls, where it is installed); scoreboard-check on the
# same contest; and the Debian package's scoreboard, linked as the package
# links it, where the package can be built. Prints one table; the last line
# is "instructions ratio: X.XX" (scoreboard / cat).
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
runs=${BENCH_RUNS:-31}

for need in valgrind /usr/bin/time; do
  command -v "$need" >/dev/null || { echo "bench needs $need" >&2; exit 1; }
done

work=$(mktemp -d "$build/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

contest() {  # contest DIR COUNT
  mkdir -p "$1/work"
  "$make_contest" "$1" "$2"
}

instructions() {  # instructions DIR COMMAND...: user-space instructions of one run in DIR/work
  local dir=$1; shift
  (cd "$dir/work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null) |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

peak_kib() {  # peak_kib DIR COMMAND...: peak resident memory in KiB
  local dir=$1; shift
  (cd "$dir/work" && /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1)
}

now_ns() { date +%s%N; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

contest "$work/full" 100
inputs=("$work"/full/work/*.TXT "$work/full/db.dat")
run_tool() { "$tool"; }
run_cat() { cat "${inputs[@]}" >/dev/null; }

tool_instructions=$(instructions "$work/full" "$tool")
page_bytes=$(wc -c <"$work/full/work/index.htm")
cat_instructions=$(instructions "$work/full" cat "${inputs[@]}")
floor_instructions=$(instructions "$work/full" "$floor" "$page_bytes")
check_instructions=$(instructions "$work/full" "$checker")

system_calls() {  # system_calls DIR COMMAND...: the system calls of one run
  local dir=$1; shift
  (cd "$dir/work" && strace -f -c -o "$work/calls" "$@" >/dev/null 2>&1)
  awk '$NF == "total" { print $4 }' "$work/calls"
}
if command -v strace >/dev/null; then
  tool_calls=$(system_calls "$work/full" "$tool")
  floor_calls=$(system_calls "$work/full" "$floor" "$page_bytes")
  check_calls=$(system_calls "$work/full" "$checker")
else
  tool_calls="no strace" floor_calls="" check_calls="no strace"
fi

# The package's binary, from the package itself when it can be built here.
packaged_instructions="not built" packaged_us=""
if deb=$("$top/scripts/build-package.sh" "$build" 2>/dev/null); then
  dpkg-deb -x "$deb" "$work/package"
  packaged="$work/package/usr/bin/scoreboard"
  packaged_instructions=$(instructions "$work/full" "$packaged")
fi
tool_kib=$(peak_kib "$work/full" "$tool")
cat_kib=$(peak_kib "$work/full" cat "${inputs[@]}")

if command -v hyperfine >/dev/null; then
  timer="hyperfine"
  json="$work/times.json"
  (cd "$work/full/work" && hyperfine -N --warmup 3 --runs "$runs" --export-json "$json" \
    "$tool" "cat ${inputs[*]}" ${packaged:+"$packaged"} >/dev/null)
  read -r tool_us cat_us packaged_us < <(awk -F: '/"median"/ { gsub(/[ ,]/, "", $2); printf "%.0f ", $2 * 1e6 }' "$json")
else
  timer="own loop"
  : >"$work/tool.times"
  : >"$work/cat.times"
  : >"$work/packaged.times"
  cd "$work/full/work"
  for ((i = 0; i < runs; i++)); do  # alternating, so that all see the same machine
    t0=$(now_ns); run_tool; t1=$(now_ns); echo $(((t1 - t0) / 1000)) >>"$work/tool.times"
    t0=$(now_ns); run_cat; t1=$(now_ns); echo $(((t1 - t0) / 1000)) >>"$work/cat.times"
    if [ -n "${packaged:-}" ]; then
      t0=$(now_ns); "$packaged"; t1=$(now_ns); echo $(((t1 - t0) / 1000)) >>"$work/packaged.times"
    fi
  done
  cd - >/dev/null
  tool_us=$(median <"$work/tool.times")
  cat_us=$(median <"$work/cat.times")
  [ -n "${packaged:-}" ] && packaged_us=$(median <"$work/packaged.times")
fi

marginal=()
for count in 1 10 100; do
  contest "$work/m$count" "$count"
  marginal+=("$(instructions "$work/m$count" "$tool")")
done
per_participant=$(( (marginal[2] - marginal[1]) / 90 ))

read -r synced unsynced < <("$sync_cost" "$work/full/work" "$page_bytes" "$runs")

printf '%-34s %14s %14s %8s\n' "measure (100 participants)" "scoreboard" "cat" "ratio"
printf '%-34s %14s %14s %8s\n' "user-space instructions" "$tool_instructions" "$cat_instructions" \
  "$(ratio "$tool_instructions" "$cat_instructions")"
printf '%-34s %14s %14s %8s\n' "instructions, scoreboard / floor" "$tool_instructions" "$floor_instructions" \
  "$(ratio "$tool_instructions" "$floor_instructions")"
printf '%-34s %14s %14s\n' "system calls, scoreboard / floor" "$tool_calls" "$floor_calls"
printf '%-34s %14s %14s %8s\n' "peak resident memory, KiB" "$tool_kib" "$cat_kib" "$(ratio "$tool_kib" "$cat_kib")"
printf '%-34s %14s %14s %8s\n' "wall time, median of $runs, us" "$tool_us" "$cat_us" "$(ratio "$tool_us" "$cat_us")"
printf '%-34s %14s\n' "  (timed by)" "$timer"
printf '%-34s %14s %14s %14s\n' "instructions at 1 / 10 / 100" "${marginal[0]}" "${marginal[1]}" "${marginal[2]}"
printf '%-34s %14s\n' "  instructions per participant" "$per_participant"
printf '%-34s %14s %14s\n' "page replace with / without sync, us" "$synced" "$unsynced"
printf '%-34s %14s %14s\n' "packaged scoreboard: instructions, us" "$packaged_instructions" "$packaged_us"
printf '%-34s %14s %14s\n' "scoreboard-check: instructions, calls" "$check_instructions" "$check_calls"
# cat's start-up, and so the ratio, depends on the locale it sets up.
printf '%-34s %14s\n' "locale of both runs" "${LC_ALL:-${LANG:-unset}}"
echo "instructions ratio: $(ratio "$tool_instructions" "$cat_instructions")"
