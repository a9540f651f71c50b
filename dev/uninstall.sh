#!/usr/bin/env bash
# Removes every file that installing BUILD_DIR into PREFIX puts in place,
# under $DESTDIR when it is set, as make install put them there; the list is
# the one an install into a scratch folder writes, so that it holds however
# the install changes, and whatever was installed last from BUILD_DIR.
#
#   DESTDIR=... dev/uninstall.sh BUILD_DIR PREFIX
set -eu
build=$1
prefix=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch cmake --install "$build" --prefix "$prefix" >/dev/null
mapfile -t files <"$build/install_manifest.txt"
for file in "${files[@]}"; do
  [ -n "$file" ] || continue
  if [ -e "${DESTDIR:-}$file" ] || [ -L "${DESTDIR:-}$file" ]; then
    rm -f "${DESTDIR:-}$file"
    echo "removed ${DESTDIR:-}$file"
  fi
done
