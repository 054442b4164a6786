#!/usr/bin/env bash
# Builds the Debian package in Release (the build type the package ships) in a build of every
# target, tests and benchmarks included, so all of it is kept clean in Release too; checks what
# the package holds, installs it with dpkg, starts the installed program with --demo under the
# X server of $DISPLAY until its window shows, and purges the package again.
#
#   scripts/package-test.sh [build folder]     (default: build-package)
#
# Needs root or password-less sudo for dpkg; without either it builds and checks the package
# and says that it skipped the installation. Exit status 0 only when every step that ran passed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
jobs=$(nproc)
app_id=org.keyloom.Keyloom

fail() {
    echo "package-test: FAILED: $*" >&2
    exit 1
}

echo "== package: Release build in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DKEYLOOM_BUILD_TESTS=ON -DKEYLOOM_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$jobs"
rm -f "$build"/keyloom_*.deb
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack could not build the package"
deb=$(ls "$build"/keyloom_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package was written"
echo "package: $deb"

# What the package holds, in its places.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for path in /usr/bin/keyloom \
            "/usr/lib/*/keyloom/libtessera.so" \
            /usr/share/keyloom/config.ini \
            /usr/share/keyloom/images/bkg.png \
            /usr/share/keyloom/udev/install-udev-rule.sh \
            /usr/lib/udev/rules.d/70-keyloom.rules \
            /usr/share/applications/$app_id.desktop \
            /usr/share/metainfo/$app_id.metainfo.xml \
            /usr/share/icons/hicolor/48x48/apps/$app_id.png \
            /usr/share/icons/hicolor/128x128/apps/$app_id.png; do
    # shellcheck disable=SC2053
    grep -qx -- "$(sed 's/\*/[^\/]*/' <<<"$path")" <<<"$contents" || fail "the package lacks $path"
done
control=$(dpkg-deb -f "$deb")
grep -q '^Depends:.*fonts-tlwg-loma-otf' <<<"$control" || fail "the package does not depend on its fonts"
grep -q '^Depends:.*libgtk-3-0' <<<"$control" || fail "the package's library dependencies are missing"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./postinst | grep -q 'udevadm control --reload-rules' ||
    fail "the post-install step does not reload the udev rules"
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$build/share/metainfo/$app_id.metainfo.xml" >/dev/null ||
        fail "the AppStream metadata does not validate"
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "res/linux/$app_id.desktop" || fail "the desktop entry does not validate"
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then
        as_root=(sudo -n)
    else
        echo "package-test: not root and no password-less sudo: the package was built and checked, not installed"
        exit 0
    fi
fi

echo "== package: dpkg -i"
"${as_root[@]}" dpkg -i "$deb" >/dev/null || fail "dpkg could not install the package"
home=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-package.XXXXXX")
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    "${as_root[@]}" dpkg --purge keyloom >/dev/null 2>&1 || true
    rm -rf "$home"
}
trap cleanup EXIT
dpkg-query -W -f='${Status}\n' keyloom | grep -q 'install ok installed' || fail "keyloom is not installed"
ldd /usr/bin/keyloom | grep -q 'not found' && fail "the installed program misses a library: $(ldd /usr/bin/keyloom | grep 'not found')"

echo "== package: the installed program with --demo on $DISPLAY"
[ -n "${DISPLAY:-}" ] || fail "no X server (DISPLAY is not set)"
# A home, settings and runtime folder of its own: the user's are not touched, and a running
# instance elsewhere does not hold the single-instance lock.
mkdir -p "$home/config" "$home/runtime"
chmod 700 "$home/runtime"
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" GDK_BACKEND=x11 \
    /usr/bin/keyloom --demo >"$home/keyloom.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
        cat "$home/keyloom.log" >&2
        fail "the installed program ended before its window showed"
    fi
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    cat "$home/keyloom.log" >&2
    fail "no window of the installed program showed within 30 s"
fi
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
echo "package-test: the installed keyloom shows its window ($geometry)"
if command -v import >/dev/null 2>&1; then
    mkdir -p "$build/screenshots"
    import -window "$window" "$build/screenshots/installed-keyloom.png" 2>/dev/null || true
fi
echo "package-test: passed"
