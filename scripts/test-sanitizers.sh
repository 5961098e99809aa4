#!/usr/bin/env bash
# The checking run: builds the libraries below the tools and the tests of
# core, config and databases with clang's AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (or $QM_SANITIZE_BUILD_DIR) and
# runs those tests, then runs each fuzz driver of tests/fuzz/ for a bounded
# time (QM_FUZZ_SECONDS, 30 by default) from a fixed seed and its committed
# seed inputs. Any report of a sanitizer or a fuzz driver fails the run; the
# input that caused it is kept under <build>/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

BUILD_DIR="${QM_SANITIZE_BUILD_DIR:-build-asan}"
FUZZ_SECONDS="${QM_FUZZ_SECONDS:-30}"
JOBS="$(nproc)"

CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON >/dev/null
cmake --build "$BUILD_DIR" --parallel "$JOBS"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

# The web engine's test stays out: its one report lies inside the engine.
ctest --test-dir "$BUILD_DIR" --label-exclude webengine --output-on-failure \
  --parallel "$JOBS" --timeout 900

fuzz_dir="$BUILD_DIR/fuzz"
rm -rf "$fuzz_dir/work" "$fuzz_dir/findings" "$fuzz_dir/logs"
mkdir -p "$fuzz_dir/findings" "$fuzz_dir/logs"
drivers=()
for src in tests/fuzz/fuzz_*.cpp; do
  drivers+=("$(basename "$src" .cpp)")
done

run_driver() {
  local driver="$1" name="${1#fuzz_}"
  local seeds="tests/fuzz/corpus/$name"
  mkdir -p "$fuzz_dir/work/$name"
  # New inputs go to the work folder; the committed seeds are only read.
  if "$fuzz_dir/$driver" -seed=1 -max_total_time="$FUZZ_SECONDS" -close_fd_mask=1 -print_final_stats=1 \
       -rss_limit_mb=4096 -timeout=25 -artifact_prefix="$fuzz_dir/findings/$name-" \
       "$fuzz_dir/work/$name" "$seeds" >"$fuzz_dir/logs/$name.log" 2>&1; then
    echo "fuzz $name: nothing found ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$fuzz_dir/logs/$name.log" | grep -o '[0-9]*$' || echo '?') runs)"
  else
    echo "fuzz $name: FINDING" >&2
    tail -n 60 "$fuzz_dir/logs/$name.log" >&2
    return 1
  fi
}
export -f run_driver
export fuzz_dir FUZZ_SECONDS

# The drivers run side by side, one per core.
status=0
printf '%s\n' "${drivers[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_driver "$@"' _ {} || status=1
if [ "$status" -ne 0 ]; then
  echo "The fuzz drivers found faults; the inputs are in $fuzz_dir/findings/." >&2
  exit 1
fi
echo "Sanitizer tests and fuzz drivers: nothing found."
