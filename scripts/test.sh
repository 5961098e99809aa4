#!/usr/bin/env bash
# Installs what is missing, builds Quillmere and runs all tests headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${QM_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" "$@"
