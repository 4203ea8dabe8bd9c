#!/usr/bin/env bash
# Configures, builds and runs every test of the project, on a fresh clone or an
# existing tree:
#   1. default preset (gcc): every suite but the package test;
#   2. sanitize preset (clang, AddressSanitizer + UndefinedBehaviorSanitizer):
#      every suite and the bounded fuzz runs;
#   3. tsan preset (clang, ThreadSanitizer): every suite;
#   4. the install/package test of the default build (label "package").
# It stops at the first failure with a non-zero exit and names the step that
# failed; on success its last line is "test-all: N passed, 0 failed".
#
# Environment: QZ_JOBS sets the parallelism of builds and tests (default: the
# number of cores).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

JOBS="${QZ_JOBS:-$(nproc)}"
if ! [[ "$JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "test-all: QZ_JOBS must be a positive number, not '$JOBS'" >&2
    exit 2
fi

LOG_DIR=build/test-all
mkdir -p "$LOG_DIR"
TOTAL_PASSED=0
STARTED=$SECONDS

fail() {
    echo >&2
    echo "test-all: FAILED: $*" >&2
    echo "test-all: stopped after $((SECONDS - STARTED)) s" >&2
    exit 1
}

# step NAME COMMAND...: runs one command, stopping everything when it fails.
step() {
    local Name=$1
    shift
    echo
    echo "==> $Name"
    local Start=$SECONDS
    if ! "$@"; then
        fail "$Name"
    fi
    echo "<== $Name: ok ($((SECONDS - Start)) s)"
}

# run_tests NAME PRESET [CTEST ARGS...]: runs a test preset and adds its passed
# tests to the total.
run_tests() {
    local Name=$1 Preset=$2
    shift 2
    local Log="$LOG_DIR/${Name%%:*}.log"
    echo
    echo "==> $Name"
    local Start=$SECONDS
    if ! ctest --preset "$Preset" -j "$JOBS" "$@" 2>&1 | tee "$Log"; then
        fail "$Name (log: $Log)"
    fi
    local Count
    Count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9][0-9]*\).*/\1/p' "$Log" | tail -n 1)
    if [[ -z "$Count" ]]; then
        fail "$Name: no test summary in $Log"
    fi
    TOTAL_PASSED=$((TOTAL_PASSED + Count))
    echo "<== $Name: $Count passed ($((SECONDS - Start)) s)"
}

# The tools every step needs. A machine that lacks some gets them from Debian's
# packages when this runs as root; otherwise the run stops and names them.
check_prerequisites() {
    local Missing=()
    local Tool
    for Tool in cmake ninja g++ clang++; do
        command -v "$Tool" >/dev/null || Missing+=("$Tool")
    done
    local Header
    for Header in gtest/gtest.h gmock/gmock.h benchmark/benchmark.h; do
        [[ -e "/usr/include/$Header" ]] || Missing+=("$Header")
    done
    if command -v clang++ >/dev/null; then
        compgen -G "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-*.a" >/dev/null ||
            Missing+=("libFuzzer runtime")
    fi
    if ((${#Missing[@]} == 0)); then
        return 0
    fi
    echo "test-all: missing: ${Missing[*]}"
    if [[ $(id -u) -ne 0 ]] || ! command -v apt-get >/dev/null; then
        echo "test-all: install cmake, ninja-build, g++, clang, libclang-rt-dev, libgtest-dev," \
            "libgmock-dev and libbenchmark-dev" >&2
        return 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q &&
        apt-get install -y -q --no-install-recommends cmake ninja-build g++ clang libclang-rt-dev \
            libgtest-dev libgmock-dev libbenchmark-dev
}

echo "test-all: $JOBS jobs"
step "prerequisites" check_prerequisites

step "default: configure" cmake --preset default
step "default: build" cmake --build --preset default -j "$JOBS"
run_tests "default: test" default --label-exclude package

step "sanitize: configure" cmake --preset sanitize
step "sanitize: build" cmake --build --preset sanitize -j "$JOBS"
run_tests "sanitize: test (ASan, UBSan, fuzz runs)" sanitize

step "tsan: configure" cmake --preset tsan
step "tsan: build" cmake --build --preset tsan -j "$JOBS"
run_tests "tsan: test (ThreadSanitizer)" tsan

run_tests "package: install and consume" default --label-regex package

echo
echo "test-all: every step passed in $((SECONDS - STARTED)) s"
echo "test-all: $TOTAL_PASSED passed, 0 failed"
