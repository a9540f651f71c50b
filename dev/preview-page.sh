#!/usr/bin/env bash
# Prints an including page as a web server would send it: each of its
# includes (<!--#include virtual="NAME" -->) in place of the file given
# for NAME, and every other byte as it is, so that a browser shows it right
# without a server (make demo, the Windows zip). Comments stay comments.
#
#   dev/preview-page.sh PAGE NAME=FILE... >preview.html
#
# e.g. dev/preview-page.sh publish/index.html table.htm=results/index.htm
set -eu
[ $# -ge 2 ] || { echo "usage: preview-page.sh PAGE NAME=FILE..." >&2; exit 2; }
page=$1
shift
for pair in "$@"; do
  case $pair in *=*) ;; *) echo "usage: preview-page.sh PAGE NAME=FILE..." >&2; exit 2 ;; esac
  [ -f "${pair#*=}" ] || { echo "preview-page.sh: no file ${pair#*=} for ${pair%%=*}" >&2; exit 1; }
done
awk '
  BEGIN {
    for (i = 1; i < ARGC - 1; i++) {
      equals = index(ARGV[i], "=")
      files[substr(ARGV[i], 1, equals - 1)] = substr(ARGV[i], equals + 1)
      delete ARGV[i]
    }
    opening = "<!--#include virtual=\""
  }
  {
    line = $0
    included = 0
    while ((start = index(line, opening)) > 0) {
      rest = substr(line, start + length(opening))
      quote = index(rest, "\"")
      end = index(rest, "-->")
      name = substr(rest, 1, quote - 1)
      if (quote == 0 || end == 0 || !(name in files)) {
        print "preview-page.sh: " FILENAME ":" FNR ": an include of no file given: " line > "/dev/stderr"
        exit 1
      }
      printf "%s", substr(line, 1, start - 1)
      while ((getline text < files[name]) > 0) print text
      close(files[name])
      line = substr(rest, end + 3)
      included = 1
    }
    # The line of an include alone gives the included lines alone.
    if (!included || line != "") print line
  }' "$@" "$page"
