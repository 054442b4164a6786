#!/usr/bin/env bash
# Builds the third-party libraries of the Windows build (SQLite, pugixml, KissFFT, GoogleTest)
# with the mingw-w64 toolchain from Debian's own source packages (apt-get source; the deb-src
# entries come from scripts/install-windows-deps.sh).
#
#   scripts/windows-third-party.sh CACHE_FOLDER
#
# Each library is installed into CACHE_FOLDER/<package>-<version>/ (version of the source
# package and of the cross-compiler): a later run with the same versions builds nothing.
# Prints the install prefixes, ';'-joined, as its only output on stdout; the builds' output
# goes to a log beside each prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cache=$(mkdir -p "$1" && cd "$1" && pwd)
toolchain=$root/cmake/toolchains/x86_64-w64-mingw32.cmake
jobs=$(nproc)
triplet=x86_64-w64-mingw32

compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)

# The version apt-get source would fetch, from the name of its .dsc file.
source_version() {
    apt-get source --print-uris "$1" 2>/dev/null |
        sed -n -E "s/^'[^']*' ${1}_([^ ]*)\.dsc .*/\1/p" | head -n 1
}

# Fetches and unpacks the source package into an empty work folder; prints the tree's path.
fetch_source() {
    local package=$1 version=$2 work=$3
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get source -qq "$package=$version") >&2
    find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

cmake_build() {  # SOURCE_TREE PREFIX [cmake options...]
    local tree=$1 prefix=$2; shift 2
    cmake -S "$tree" -B "$tree/build-windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$tree/build-windows" -j"$jobs"
    cmake --install "$tree/build-windows"
}

build_sqlite3() {  # SOURCE_TREE PREFIX VERSION
    local tree=$1 prefix=$2
    # The amalgamation is generated from the source tree by host tools (configure builds
    # them; tclsh runs the scripts that join the files).
    mkdir -p "$tree/amalgamation"
    (cd "$tree/amalgamation" && ../configure --disable-tcl && make -j"$jobs" sqlite3.c)
    mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
    # The compile-time options of Debian's libsqlite3 that change behaviour, so the store
    # meets the same SQLite on both systems.
    "$triplet-gcc-posix" -O2 -c "$tree/amalgamation/sqlite3.c" -o "$tree/amalgamation/sqlite3.o" \
        -DSQLITE_THREADSAFE=1 -DSQLITE_SECURE_DELETE -DSQLITE_USE_URI=1 \
        -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_MAX_SCHEMA_RETRY=25 \
        -DSQLITE_MAX_VARIABLE_NUMBER=250000 -DSQLITE_ENABLE_COLUMN_METADATA \
        -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_JSON1 -DSQLITE_OMIT_LOAD_EXTENSION
    rm -f "$prefix/lib/libsqlite3.a"
    "$triplet-ar" rcs "$prefix/lib/libsqlite3.a" "$tree/amalgamation/sqlite3.o"
    cp "$tree/amalgamation/sqlite3.h" "$prefix/include/"
    cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (amalgamation built with mingw-w64)
Version: ${3%%-*}
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
}

build_pugixml() {
    cmake_build "$1" "$2" -DPUGIXML_BUILD_TESTS=OFF
}

build_kissfft() {
    # Its CMake file includes GNUInstallDirs only on UNIX: the folders are given here.
    cmake_build "$1" "$2" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include \
        -DCMAKE_INSTALL_BINDIR=bin -DKISSFFT_DATATYPE=float -DKISSFFT_STATIC=ON -DKISSFFT_TEST=OFF \
        -DKISSFFT_TOOLS=OFF -DKISSFFT_OPENMP=OFF -DKISSFFT_PKGCONFIG=ON
}

build_googletest() {
    cmake_build "$1" "$2" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

prefixes=()
mapfile -t packages < <(grep -v -E '^\s*(#|$)' deps/windows-source-packages.txt)
for package in "${packages[@]}"; do
    version=$(source_version "$package")
    if [ -z "$version" ]; then
        echo "windows-third-party: apt-get source does not know $package (no deb-src entry?)" >&2
        exit 1
    fi
    key="$package-$version-mingw$compiler_version"
    prefix=$cache/$key
    if [ ! -f "$prefix/.complete" ]; then
        echo "== third party: $package $version for Windows" >&2
        rm -rf "$prefix"
        mkdir -p "$prefix"
        log=$prefix.log
        work=$cache/work/$package
        if ! {
            tree=$(fetch_source "$package" "$version" "$work")
            "build_$package" "$tree" "$prefix" "$version"
        } >"$log" 2>&1; then
            tail -n 40 "$log" >&2
            echo "windows-third-party: building $package failed (log: $log)" >&2
            exit 1
        fi
        rm -rf "$work"
        touch "$prefix/.complete"
    fi
    prefixes+=("$prefix")
done
(IFS=';'; echo "${prefixes[*]}")
