#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite
# once, then builds and runs it again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the tests of the run's threads under
# ThreadSanitizer (skip both with --no-sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."

sanitizers=1
[ "${1:-}" = "--no-sanitizers" ] && sanitizers=0

bash scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest -j"$jobs" --output-on-failure)

if [ "$sanitizers" = 1 ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTELMORA_SANITIZE=ON
  cmake --build build-sanitize -j"$jobs"
  # Leak detection stays off: LeakSanitizer's tracer crashes at process exit
  # while the embedded Firebird engine's threads are still alive.
  (cd build-sanitize && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest -j"$jobs" --output-on-failure)
fi

if [ "$sanitizers" = 1 ]; then
  # The threads of a run (the writer behind, the reader ahead, two runs at
  # once in one process) under ThreadSanitizer. Its deadlock detector is off:
  # the embedded Firebird engine holds more locks at once than it can follow.
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELMORA_TOOLS=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
  cmake --build build-tsan -j"$jobs" --target test_firebird_layer test_execucoes
  supp="$PWD/tests/tsan.supp"  # read from inside build-tsan below
  # Without address randomisation where the machine allows it: with it, the
  # tool at times cannot place its shadow of a mapping the engine makes, and
  # stops the test ("failed to allocate ... errno: 12").
  fixo=()
  if setarch "$(uname -m)" -R true 2>/dev/null; then fixo=(setarch "$(uname -m)" -R); fi
  # One at a time: two of these processes side by side on a small machine
  # make the tool's failure to place its shadow likelier still. A test
  # stopped by that failure alone (no race reported) runs again, up to three
  # times; a race is never run again.
  tsan_log=$(mktemp)
  tsan() {
    (cd build-tsan && TSAN_OPTIONS="detect_deadlocks=0:halt_on_error=1:suppressions=$supp" \
       "${fixo[@]}" ctest -j1 --output-on-failure "$@") 2>&1 | tee "$tsan_log"
    return "${PIPESTATUS[0]}"
  }
  if ! tsan -R '^(WriteBehind|Execucoes)\.'; then
    for vez in 1 2 3; do
      if ! grep -q "ThreadSanitizer failed to allocate" "$tsan_log" || grep -q "WARNING: ThreadSanitizer" "$tsan_log"; then
        rm -f "$tsan_log"
        exit 1
      fi
      echo "ThreadSanitizer could not place its shadow memory (no race reported): running the failed tests again ($vez of 3)"
      if tsan --rerun-failed; then
        break
      fi
      if [ "$vez" = 3 ]; then
        rm -f "$tsan_log"
        exit 1
      fi
    done
  fi
  rm -f "$tsan_log"
fi
