#!/usr/bin/env bash
# make demo: lays out a small whole contest in BUILD_DIR/demo with the
# build's tools, as its service would write it, with no root and nothing
# installed: three parts (apples is the example contest), the participant
# directory, the standings with awards and their chart, and each part's
# page, and the jury's view of each test; then the site as the contest's
# web server would serve it, in www/, with each including page's includes
# in place, so that a browser opens it from the disk. Where Chromium is, it also takes the pictures of
# the standings page and of the projector page (dev/demo-pictures.py); the
# CHROMIUM variable names another browser, or none when empty.
#
#   dev/demo.sh BUILD_DIR
set -eu
. "$(dirname "$0")/lib.sh"
build=$(cd "$1" && pwd)
demo=$build/demo
contest=$demo/contest
www=$demo/www
parts=(apples pears plums)
rm -rf "$demo"
for part in "${parts[@]}"; do mkdir -p "$contest/$part" "$www/$part"; done

# apples is the example contest; pears (12 tests) and plums (5) read the
# first lines of some of its result files, and Zoe, who has no line in the
# directory and keeps her file's name, took part in them alone.
cp "$top"/examples/contest/*.TXT "$contest/apples/"
for name in ALICE BOB CAROL EVE; do cp "$top/examples/contest/$name.TXT" "$contest/pears/"; done
for name in BOB DAVE EVE; do cp "$top/examples/contest/$name.TXT" "$contest/plums/"; done
printf '%s\n' '1 300 0' '1 200 0' '0 900 -1' '1 200 0' '1 100 0' '0 400 1' '1 100 0' '1 100 0' '0 700 0' \
  '1 100 0' '1 100 0' '1 100 0' >"$contest/pears/ZOE.TXT"
head -n 5 "$contest/pears/ZOE.TXT" >"$contest/plums/ZOE.TXT"
printf '# folder\ttitle\targuments\napples\tApples\t\npears\tPears\t12 6 3 7\nplums\tPlums\t5 5 10 20\n' \
  >"$contest/contest.tsv"
"$build/scoreboard-directory" build "$top/examples/directory.tsv" "$contest/db.dat" >/dev/null
# Each part's title goes where one stands, as the setup lays it out.
for part in "${parts[@]}"; do : >"$contest/$part/title.htm"; done
(cd "$contest" && "$build/scoreboard-standings" --pages --awards=fractions --chart --stats)

# The site: the pages with their tables in place, and beside them the
# files the web server serves as they are (the chart, the tables the
# projector page fetches, the projector page).
"$top/dev/preview-page.sh" "$top/publish/standings.html" standings.htm="$contest/standings.htm" >"$www/index.html"
cp "$contest/standings.htm" "$contest/standings.svg" "$top/publish/screen.html" "$www/"
for part in "${parts[@]}"; do
  "$top/dev/preview-page.sh" "$top/publish/part.html" table.htm="$contest/$part/index.htm" \
    title.htm="$contest/$part/title.htm" >"$www/$part/index.html"
  cp "$contest/$part/index.htm" "$www/$part/table.htm"
done

echo "the contest:          $contest"
echo "its standings:        $www/index.html   (open it in a browser)"
for part in "${parts[@]}"; do
  printf 'the page of %-8s  %s\n' "$part:" "$www/$part/index.html"
done
# A fresh Debian has no python3 to serve the page with.
serve_hint=""
command -v python3 >/dev/null || serve_hint=" (Debian package python3)"
echo "the projector page:   python3 -m http.server -d $www$serve_hint, then http://localhost:8000/screen.html"
echo "the jury's view:      $contest/stats.htm"
chromium=${CHROMIUM-$(command -v chromium || true)}
if [ -z "$chromium" ] || ! command -v python3 >/dev/null; then
  echo "pictures skipped: they need chromium and python3 (Debian packages chromium, python3)"
else
  "$top/dev/demo-pictures.py" "$chromium" "$www" "$demo/pictures"
fi
