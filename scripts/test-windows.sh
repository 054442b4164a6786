#!/usr/bin/env bash
# Cross-builds the engine libraries and their tests for Windows with mingw-w64 and runs the
# tests under Wine through ctest. Installs what is missing first (the cross-compiler, Wine,
# tclsh, deb-src entries); the third-party libraries are built from Debian's source packages
# once per version and kept under <build folder>/third_party/.
#
#   scripts/test-windows.sh [build folder]     (default: build-windows)
#
# Ends with the line "tests: N passed, N failed" (a stage that breaks before the tests counts
# as one failure); exit status 0 only when nothing failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-windows}
jobs=$(nproc)
# Debian keeps the 64-bit loader and server off PATH.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

passed=0
failed=0
finish() {
    echo "tests: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
stage_failed() {
    echo "test-windows: FAILED: $*" >&2
    failed=$((failed + 1))
    finish || true
    exit 1
}
started=$SECONDS
lap=$SECONDS
timed() {
    echo "test-windows: $1 took $((SECONDS - lap)) s"
    lap=$SECONDS
}

scripts/install-windows-deps.sh || stage_failed "the packages could not be installed"
timed "installing"

prefixes=$(scripts/windows-third-party.sh "$build/third_party") ||
    stage_failed "the third-party libraries could not be built"
timed "the third-party libraries"

echo "== Windows: cross-build in $build"
cmake -S . -B "$build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" \
      -DKEYLOOM_THIRD_PARTY_PREFIXES="$prefixes" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" \
      -DCMAKE_BUILD_TYPE=Release -DKEYLOOM_BUILD_BENCHMARKS=OFF >/dev/null ||
    stage_failed "cmake could not configure the cross-build"
cmake --build "$build" -j"$jobs" || stage_failed "the cross-build failed"
timed "the cross-build"

echo "== Windows: tests under Wine"
# A Wine prefix of the build's own, made once; no Mono or Gecko installers asked for. The
# tests need no display, and a display would make the answers depend on its keyboard map.
export WINEPREFIX="$root/$build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# The first Wine program of a session starts Wine's own services, which inherit its output:
# started by a test, they would hold ctest's pipe open and the test would run into its
# time-out. So the session is started here, silenced, and kept until the end.
mkdir -p "$WINEPREFIX"
"$wineserver" -p || stage_failed "wineserver could not start"
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1 || stage_failed "wineboot could not start $WINEPREFIX"

log="$build/ctest.log"
ctest --test-dir "$build" --output-on-failure --timeout 300 -j"$jobs" 2>&1 | tee "$log" || true
summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
if [ -n "$summary" ]; then
    all=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$summary")
    failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")
    passed=$((all - failed))
else
    failed=1
fi
timed "the tests"
echo "test-windows: the whole stage took $((SECONDS - started)) s"
finish
