#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 10) from its seed corpus.
# New inputs go to a temporary folder, so the seed corpora in fuzz/corpus/ stay as committed; a crash
# leaves its input in build/fuzz/findings/. Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
shift || true
if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is not installed; the fuzzers are skipped"
    exit 0
fi
build=build/fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTANKS_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build"
targets=("$@")
if ((${#targets[@]} == 0)); then
    for f in "$build"/fuzz/fuzz_*; do
        [ -x "$f" ] && targets+=("$(basename "$f" | sed 's/^fuzz_//')")
    done
fi
mkdir -p "$build/findings"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in "${targets[@]}"; do
    scratch=$(mktemp -d)
    echo "fuzz: $t for ${seconds}s"
    if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=0 \
        -artifact_prefix="$build/findings/$t-" "$scratch" "fuzz/corpus/$t" >"$build/findings/$t.log" 2>&1; then
        echo "fuzz: $t FAILED; see $build/findings/$t.log"
        tail -40 "$build/findings/$t.log"
        status=1
    fi
    rm -rf "$scratch"
done
exit $status
