#!/bin/sh
# Runs the keyloom program in throw-away home folders: a first start, a second instance while
# the first holds the lock, a start with no config.ini and an unusable home folder, a first
# start stopped by a file-size limit, a home and a program folder named in Latin-1, and a
# Documents folder that leads nowhere.
set -u
program="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() {  # check <description> <text> <file>
    if ! grep -qF "$2" "$3"; then
        echo "FAIL: $1: expected \"$2\" in:"; cat "$3"; failed=1
    fi
}

home="$work/home"
mkdir -p "$home"
HOME="$home" XDG_CONFIG_HOME="" XDG_RUNTIME_DIR="$home" "$program" --windowless >"$work/first.txt" 2>&1
[ $? -eq 0 ] || { echo "FAIL: first start exit code"; failed=1; }
check "first start" "language: 1033 (first start)" "$work/first.txt"
check "first start" "keyboard: VID 3412, PID 7A21" "$work/first.txt"
check "first start" "windowless start-up done." "$work/first.txt"
check "settings stored" "LCID=1033" "$home/.config/Varnel V21 Driver.ini"
[ -f "$home/Ostrel X9 Driver Files/db/kb_data_data_v5.db" ] ||
    { echo "FAIL: database file missing"; failed=1; }

lock="$home/Ostrel X9 Driver Files/db/kb_data.lock"
HOME="$home" XDG_RUNTIME_DIR="$home" flock -n "$lock" "$program" --windowless >"$work/second.txt" 2>&1
[ $? -eq 0 ] || { echo "FAIL: second instance exit code"; failed=1; }
check "second instance" "already running" "$work/second.txt"
if grep -qF "database:" "$work/second.txt"; then
    echo "FAIL: the second instance went on to open the database"; failed=1
fi

mkdir -p "$work/lonely"
cp "$program" "$work/lonely/keyloom"
echo "not a folder" >"$work/file_home"
HOME="$work/file_home" XDG_CONFIG_HOME="$work/file_home/cfg" XDG_RUNTIME_DIR="$work" \
    "$work/lonely/keyloom" --windowless >"$work/broken.txt" 2>&1
[ $? -eq 0 ] || { echo "FAIL: unusable folders exit code"; cat "$work/broken.txt"; failed=1; }
check "unusable folders" "language: 2052" "$work/broken.txt"
check "unusable folders" "database: could not be opened" "$work/broken.txt"
check "unusable folders" "is missing; no keyboard is configured." "$work/broken.txt"

# Tables of the database in a data folder ("" when sqlite3 is not installed).
tables() {
    command -v sqlite3 >/dev/null 2>&1 || return 0
    sqlite3 "$1/db/kb_data_data_v5.db" "SELECT count(*) FROM sqlite_master WHERE type='table' AND name LIKE 't_%'"
}

# A first start cut short by a file-size limit; the next start brings the file up to the schema.
home="$work/limited"
mkdir -p "$home"
(trap '' XFSZ; ulimit -f 40; HOME="$home" XDG_CONFIG_HOME="" "$program" --windowless) \
    >"$work/limited1.txt" 2>&1
HOME="$home" XDG_CONFIG_HOME="" "$program" --windowless >"$work/limited2.txt" 2>&1
check "start after a size limit" "database: $home/Ostrel X9 Driver Files/db/kb_data_data_v5.db" \
    "$work/limited2.txt"
count=$(tables "$home/Ostrel X9 Driver Files")
if [ -n "$count" ] && [ "$count" != 9 ]; then
    echo "FAIL: after a start cut short by a size limit the database holds $count tables"; failed=1
fi

# A home and a program folder named in Latin-1: both are used byte for byte.
latin="$work/andr$(printf '\351')"
mkdir -p "$latin/home/Documents" "$latin/bin"
cp "$program" "$latin/bin/keyloom"
cp "$(dirname "$program")/config.ini" "$latin/bin/" 2>/dev/null
[ -d "$(dirname "$program")/../lib" ] && cp -r "$(dirname "$program")/../lib" "$latin/"
HOME="$latin/home" XDG_CONFIG_HOME="" "$latin/bin/keyloom" --windowless >"$work/latin.txt" 2>&1
[ -f "$latin/home/Documents/Ostrel X9 Driver Files/db/kb_data_data_v5.db" ] ||
    { echo "FAIL: no database in the Latin-1 home"; cat "$work/latin.txt"; failed=1; }
if [ -f "$latin/bin/config.ini" ] && grep -qF "config.ini is missing" "$work/latin.txt"; then
    echo "FAIL: config.ini in a Latin-1 program folder was not found"; failed=1
fi
if ls "$work" | grep -q "$(printf '\357\277\275')"; then
    echo "FAIL: a look-alike folder with U+FFFD in its name was made"; failed=1
fi

# Documents is a link to a drive that is not mounted: no second database in the home folder.
home="$work/unmounted"
mkdir -p "$home"
ln -s "$work/no-such-drive/Documents" "$home/Documents"
HOME="$home" XDG_CONFIG_HOME="" "$program" --windowless >"$work/unmounted.txt" 2>&1
[ $? -eq 0 ] || { echo "FAIL: dangling Documents exit code"; failed=1; }
check "dangling Documents" "database: could not be opened" "$work/unmounted.txt"
if find "$home/" "$work/no-such-drive" -name "Ostrel X9 Driver Files" 2>/dev/null | grep -q .; then
    echo "FAIL: a second data folder was made in place of the unreachable one"; failed=1
fi

# The window needs a display: without one the program says so and fails, it does not crash.
nodisplay="$work/nodisplay"
mkdir -p "$nodisplay"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$nodisplay" XDG_RUNTIME_DIR="$nodisplay" GDK_BACKEND=x11 \
    "$program" --demo >"$work/nodisplay.txt" 2>&1
status=$?
if [ $status -eq 0 ] || [ $status -gt 127 ]; then
    echo "FAIL: start without a display: exit code $status"; cat "$work/nodisplay.txt"; failed=1
fi
check "no display" "no display" "$work/nodisplay.txt"

[ $failed -eq 0 ] && echo "keyloom program: all checks passed"
exit $failed
