#!/usr/bin/env bash
# dev/need-package installs with a policy in /usr/sbin/policy-rc.d that
# keeps a package's service from starting, and takes it away however it
# ends: after an install, and after a kill of it and of apt together. A
# stand-in apt-get, which says whether the policy holds, stands in for
# Debian's, and a scratch /usr/sbin (a file system of its own, mounted in a
# mount namespace of the test's own) for the machine's, whose policy is
# never touched. Needs root (to mount); skipped otherwise.
#
#   dev/test-need-package.sh
set -eu
. "$(dirname "$0")/lib.sh"
test_name="need-package test"
[ "$(id -u)" = 0 ] || skip "need-package test" "needs root, to mount a scratch /usr/sbin"
if [ -z "${SCOREBOARD_SCRATCH_SBIN:-}" ]; then
  unshare --mount true 2>/dev/null || skip "need-package test" "cannot make a mount namespace here"
  exec unshare --mount env SCOREBOARD_SCRATCH_SBIN=yes "$0" "$@"
fi
mount -t tmpfs tmpfs /usr/sbin
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
policy=/usr/sbin/policy-rc.d
# apt-get, as need-package calls it: a list update is done at once; an
# install notes whether the policy refuses every service's start, then
# ends with the status in $scratch/status, or waits to be killed.
cat >"$scratch/apt-get" <<EOF
#!/bin/sh
case " \$* " in *" update "*) exit 0 ;; esac
if [ -x $policy ] && { $policy nginx start; [ \$? = 101 ]; }; then echo held >>$scratch/log; fi
[ -s $scratch/status ] && exit "\$(cat $scratch/status)"
exec sleep 60
EOF
chmod 755 "$scratch/apt-get"
# Under CI a package that cannot be had fails need-package; here that is the stand-in's doing.
need() { CI= PATH="$scratch:$PATH" "$top/dev/need-package" scoreboard-no-such-command scoreboard-no-such-package; }

# An install that ends (here without the command): the policy held during
# it, and is gone after it.
echo 100 >"$scratch/status"
status=0
need 2>/dev/null || status=$?
[ "$status" = 77 ] && [ "$(cat "$scratch/log")" = held ] && [ ! -e "$policy" ] ||
  fail "an install that ended ($status) left the policy: $(ls -l "$policy" 2>&1)"

# apt and need-package killed together, as a Ctrl-C or a test's timeout
# kills them (the signal not ignored, as in a shell's background): the
# policy is gone too.
: >"$scratch/status"
for signal in INT TERM HUP; do
  setsid env --default-signal=INT,QUIT CI= bash -c "PATH='$scratch:$PATH' exec '$top/dev/need-package' scoreboard-no-such-command scoreboard-no-such-package" \
    2>/dev/null &
  killed=$!
  for _ in $(seq 100); do pgrep -s "$killed" -x sleep >/dev/null && break; sleep 0.1; done
  [ -e "$policy" ] || fail "need-package did not install with its policy in place"
  kill -"$signal" -- "-$killed"
  wait "$killed" || true
  [ ! -e "$policy" ] || fail "a kill (SIG$signal) of apt and need-package left $policy"
done
echo "need-package: the policy held during an install and was gone after it, and after a kill of apt" \
  "and need-package by SIGINT, SIGTERM and SIGHUP"
