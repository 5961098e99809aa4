#!/usr/bin/env bash
# Regenerates reference.txt, the point scale factors and convergences that
# PROJ itself computes (proj_factors of libproj, Debian package libproj-dev)
# for the systems and LDPs of tst_scaledispatch. Run from anywhere:
#   bash tests/data/scale/make_reference.sh
# The command that made the committed table:
#   cc -O2 -o "$tmp/make_reference" make_reference.c -lproj -lm
#   PROJ_DATA=/usr/share/proj PROJ_NETWORK=OFF "$tmp/make_reference" > reference.txt
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cc -O2 -o "$tmp/make_reference" "$here/make_reference.c" -lproj -lm
PROJ_DATA=/usr/share/proj PROJ_NETWORK=OFF "$tmp/make_reference" > "$here/reference.txt"
echo "wrote $here/reference.txt ($(grep -vc '^#' "$here/reference.txt") points)"
