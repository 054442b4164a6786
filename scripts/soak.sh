#!/usr/bin/env bash
# scripts/soak.sh MINUTES [SEED]
# A long soak run: the sanitizer build of the program on the virtual keyboard with its faults
# on, driven by a seeded random walk for MINUTES, then checked (tests/soak/walk.h). A failing
# walk prints its seed and the shortest failing prefix it found, and how to replay it:
#   KEYLOOM_SOAK_SEED=<seed> KEYLOOM_SOAK_STEPS=<steps> build-asan/tests/soak_tests
# The log goes to build-asan/soak/seed-<SEED>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
minutes=${1:?usage: scripts/soak.sh MINUTES [SEED]}
seed=${2:-$(date +%s)}

scripts/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYLOOM_SANITIZE=address \
      -DKEYLOOM_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$(nproc)" --target keyloom soak_tests

export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
export KEYLOOM_SOAK_SECONDS=$((minutes * 60)) KEYLOOM_SOAK_SEED=$seed
# Up to 20 minutes to shorten a failing walk.
export KEYLOOM_SOAK_SHRINK_SECONDS=${KEYLOOM_SOAK_SHRINK_SECONDS:-1200}
mkdir -p build-asan/soak
log=build-asan/soak/seed-$seed.log
echo "soak: $minutes minutes, seed $seed, log $log"
# The walk starts an X server of its own (tests/e2e/keyloom_app.h).
build-asan/tests/soak_tests 2>&1 | tee "$log"
