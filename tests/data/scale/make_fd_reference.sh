#!/usr/bin/env bash
# Regenerates fd_reference.txt, point scale factors and convergences from
# finite differences of PROJ's forward projection (libproj, Debian package
# libproj-dev), for the grad, non-Greenwich and east-west oblique Mercator
# systems and the LDPs near 180 degrees of tst_scaledispatch. Run from
# anywhere:
#   bash tests/data/scale/make_fd_reference.sh
# The command that made the committed table:
#   cc -O2 -o "$tmp/make_fd_reference" make_fd_reference.c -lproj -lm
#   PROJ_DATA=/usr/share/proj PROJ_NETWORK=OFF "$tmp/make_fd_reference" > fd_reference.txt
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cc -O2 -o "$tmp/make_fd_reference" "$here/make_fd_reference.c" -lproj -lm
PROJ_DATA=/usr/share/proj PROJ_NETWORK=OFF "$tmp/make_fd_reference" > "$here/fd_reference.txt"
echo "wrote $here/fd_reference.txt ($(grep -vc '^#' "$here/fd_reference.txt") points)"
