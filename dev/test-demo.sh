#!/usr/bin/env bash
# make demo, as a newcomer runs it: without a browser it lays out the whole
# contest, its standings with awards and chart and each part's page, and
# says that it skipped the pictures; with Chromium it takes them too; and
# every preview page it points to shows its table and no stray text in
# Chromium (dev/test-preview.py).
#
#   dev/test-demo.sh BUILD_DIR
set -u
. "$(dirname "$0")/lib.sh"
test_name="demo test"
build=$(cd "$1" && pwd)
demo=$build/demo

said=$(CHROMIUM='' "$top/dev/demo.sh" "$build" 2>&1) || fail "make demo without a browser: $said"
grep -q '^pictures skipped: ' <<<"$said" || fail "without a browser, make demo did not say it skipped the pictures: $said"
[ ! -e "$demo/pictures" ] || fail "without a browser, make demo left pictures"
for file in contest/db.dat contest/standings.htm contest/standings.svg contest/stats.htm contest/stats.svg \
  www/index.html www/screen.html www/standings.htm; do
  [ -s "$demo/$file" ] || fail "make demo wrote no $file"
done
for award in gold silver bronze; do
  grep -q "<tr class=\"$award\">" "$demo/contest/standings.htm" || fail "the demo's standings give no $award"
done
previews=("$demo/www/index.html=$demo/contest/standings.htm")
for part in $(cut -f 1 "$demo/contest/contest.tsv" | grep -v '^#'); do
  cmp -s "$demo/contest/$part/index.htm" "$demo/www/$part/table.htm" || fail "the site's $part/table.htm"
  previews+=("$demo/www/$part/index.html=$demo/contest/$part/index.htm")
done
for preview in "${previews[@]}"; do
  grep -qF " ${preview%%=*}" <<<"$said" || fail "make demo does not point to ${preview%%=*}: $said"
done
[ "${#previews[@]}" -ge 3 ] || fail "the demo has fewer than two parts"
echo "demo: without a browser, ${#previews[@]} pages and the standings with each award and the chart; the pictures skipped"

need_or_skip "demo pictures and preview test" python3 python3
need_or_skip "demo pictures and preview test" chromium chromium
said=$("$top/dev/demo.sh" "$build" 2>&1) || fail "make demo: $said"
for picture in standings screen; do
  [ "$(head -c 8 "$demo/pictures/$picture.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
    fail "make demo took no picture $picture.png: $said"
done
echo "demo: the pictures of the standings page and of the projector page"
"$top/dev/test-preview.py" "${previews[@]}"
