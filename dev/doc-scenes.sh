# The fixtures the documents' examples run in (dev/check-doc-examples.py):
# each scene_NAME lays out, in the working folder, what an example of the
# README, doc/ or a man page shows the tools' words on. Sourced, never run;
# the build's programs are first on PATH. Bash only.
#
# The scenes named published... are a folder as doc/publishing-by-hand.md
# lays it out, for the account nobody (which the examples that run in them
# run as): results/ root's, table/ nobody's with its page, the link nobody's,
# and the arguments file srv-scoreboard.conf.

. "$SCOREBOARD_TOP/dev/lib.sh"

# lukas.txt's fourth test has a letter for its status.
lukas_txt() {
  printf '1 0 0\r\n1 0 0\r\n1 0 0\r\nO 0 0\r\n' >"$1/lukas.txt"
}

scene_lukas() {
  mkdir results
  lukas_txt results
}

# Two files a run would meet: lukas.txt, which stops it, and ana.txt,
# whose third line lacks its reason code.
scene_slips() {
  scene_lukas
  printf '1 0 0\r\n1 0 0\r\n1 0\r\n0 0 -1\r\n' >results/ana.txt
}

# The example contest, its result files in results/ and db.dat beside it.
scene_example() {
  example_contest results scoreboard-directory
}

# A people's table with two bad lines, 7 and 8, and one saved as UTF-16.
scene_people() {
  printf '# key\tdisplay name\te-mail\nALICE\tAlice\talice@example.org\n\nBOB\tBob\t\n' >people.tsv
  printf 'CAROL\tCarol\tcarol@example.org\nDAVE\tDave\tdave@example.org\n' >>people.tsv
  printf 'ALEXANDRA\tAlexandra\talex@example.org\n' >>people.tsv
  printf 'ZOE\tZo\xc3\xab \xc3\x84\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4 \xc3\x96\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\tzoe@example.org\n' >>people.tsv
  printf '\xff\xfeA\x00N\x00N\x00\n\x00' >unicode.tsv
}

# The whole contest of two parts made from the example: apples, the
# example contest, and pears, three of its participants with 12 tests.
scene_contest() {
  example_whole_contest . scoreboard-directory
}

# The contest, with a status that is not a number in pears/TYPO.TXT.
scene_contest_typo() {
  scene_contest
  printf '1 0 0\nl 0 0\n' >pears/TYPO.TXT
}

scene_published() {
  example_contest results scoreboard-directory
  echo 'SCOREBOARD_ARGUMENTS="20 10 5 10"' >srv-scoreboard.conf
  install -d -o nobody -g nogroup -m 0711 table
  install -o nobody -g nogroup -m 0644 /dev/null table/index.htm
  ln -s ../table/index.htm results/index.htm
  chown -h nobody:nogroup results/index.htm
}

# The link to the page as root made it.
scene_published_root_link() {
  scene_published
  chown -h root:root results/index.htm
}

# The page as a run by root left it: root's.
scene_published_root_page() {
  scene_published
  chown root:root table/index.htm
}

# No link in results/: a run would make its page there.
scene_published_no_link() {
  scene_published
  rm results/index.htm
}

# A page others may not read, as a first run under umask 077 makes it.
scene_published_closed_page() {
  scene_published
  chmod 0600 table/index.htm
}

# A plain page where the link goes, as a run before the link left it.
scene_published_plain_page() {
  scene_published
  rm results/index.htm
  : >results/index.htm
}

# db.dat that root alone may read.
scene_published_closed_directory() {
  scene_published
  chmod 0600 db.dat
}

# The example's ALICE.TXT alone, with the example's db.dat.
scene_alice() {
  mkdir results
  cp "$SCOREBOARD_TOP/examples/contest/ALICE.TXT" results/
  scoreboard-directory build "$SCOREBOARD_TOP/examples/directory.tsv" db.dat
}

# scoreboard-setup as root on this machine, which nothing of it may change:
# the system's paths in setup-root/ (SCOREBOARD_SETUP_ROOT), and a
# systemctl in bin/ that says systemd is not running and notes in the scene
# what "systemctl enable" enabled.
setup_stand_ins() {
  mkdir -p bin setup-root
  cat >bin/systemctl <<'STAND_IN'
#!/bin/sh
enabled=$(dirname "$0")/../enabled
for unit; do :; done
case $1 in
  is-system-running) echo offline; exit 1 ;;
  is-enabled) [ -e "$enabled/$unit" ] ;;
  enable) mkdir -p "$enabled" && touch "$enabled/$unit" ;;
  *) echo "systemctl $*: not in this stand-in" >&2; exit 1 ;;
esac
STAND_IN
  chmod +x bin/systemctl
}

# A whole contest that scoreboard-setup laid out for the account nobody.
scene_setup_contest_done() {
  setup_stand_ins
  PATH=$PWD/bin:$PATH SCOREBOARD_SETUP_ROOT=$PWD/setup-root \
    scoreboard-setup --contest --user nobody "$PWD/contest" >/dev/null
}

# A whole contest's folder where an earlier run left a plain standings.htm.
scene_setup_plain_standings() {
  setup_stand_ins
  mkdir contest
  : >contest/standings.htm
}

# Nothing yet, for scoreboard-setup to lay a folder out.
scene_setup() {
  setup_stand_ins
}
