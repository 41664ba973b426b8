#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then each
# fuzzer for a few seconds (scripts/fuzz.sh runs them longer).
#   ./test.sh --tsan   builds the servers' tests under ThreadSanitizer instead and runs them once: the relay's
#                      rooms and the backend's requests are served on many threads at once.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
if [ "${1:-}" = "--tsan" ]; then
    build=build/tsan
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # -Wno-tsan: the asio headers' atomic fences, which the sanitizer does not model, are no error here.
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTANKS_BENCH=OFF "${launcher[@]}" \
        -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
    servers=(tests/relay/tanks_relay_tests tests/backend/tanks_backend_tests)
    cmake --build "$build" --target "${servers[@]##*/}"
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    for t in "${servers[@]}"; do
        echo "tsan: $t"
        "$build/$t" --gtest_brief=1
    done
    exit 0
fi
build=build/test
# Line tables only (-g1): the sanitizers' stack traces keep file and line, and the test binaries take a
# fraction of the disk that full debug information needs.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DTANKS_SANITIZE=ON \
    -DTANKS_BENCH=OFF >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
scripts/fuzz.sh 10
