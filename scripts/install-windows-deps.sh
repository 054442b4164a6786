#!/usr/bin/env bash
# Installs what the Windows cross-build needs and is missing: a deb-src entry for each suite
# the system installs from (apt-get source then fetches the third-party libraries of the same
# release), and the packages of deps/windows-packages.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

# Source records come only from deb-src entries; add them in the format of the entries they
# mirror.
if ! apt-cache showsrc sqlite3 >/dev/null 2>&1; then
    sources=()
    shopt -s nullglob
    for file in /etc/apt/sources.list.d/*.sources; do
        grep -qE '^Types:.*\bdeb\b' "$file" && sources+=("$file")
    done
    shopt -u nullglob
    if [ ${#sources[@]} -gt 0 ]; then
        # Each stanza again, with its Types line reduced to deb-src.
        sed -E 's/^Types:.*/Types: deb-src/' "${sources[@]}" |
            "${as_root[@]}" tee /etc/apt/sources.list.d/keyloom-deb-src.sources >/dev/null
    else
        grep -hE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            sed -E 's/^deb /deb-src /' |
            "${as_root[@]}" tee /etc/apt/sources.list.d/keyloom-deb-src.list >/dev/null
    fi
    echo "added deb-src entries under /etc/apt/sources.list.d/"
    "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
fi

scripts/install-deps.sh deps/windows-packages.txt
