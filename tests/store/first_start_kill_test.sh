#!/bin/sh
# First starts cut short: killed with SIGKILL at random points, stopped by a file-size limit.
# Whatever happened, the next start must find a usable database with all nine tables.
#   first_start_kill_test.sh <probe> [rounds]
set -u
probe="$1"
rounds="${2:-20}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
usable=0

# A random delay of 0..max microseconds, as a fraction of a second for sleep.
delay() {
    micro=$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')
    micro=$((micro % $1))
    printf '0.%06d' "$micro"
}

i=0
while [ "$i" -lt "$rounds" ]; do
    i=$((i + 1))
    data="$work/round$i"
    mkdir -p "$data/db"
    # Half the rounds in the first milliseconds, half anywhere in the start.
    if [ $((i % 2)) -eq 0 ]; then max=3000; else max=30000; fi
    "$probe" "$data" >/dev/null 2>&1 &
    pid=$!
    sleep "$(delay $max)"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if answer=$("$probe" "$data") && [ "$answer" != "${answer%% 9}" ]; then
        usable=$((usable + 1))
    else
        echo "FAIL: round $i: after a kill the next start found: $answer"
        failed=1
    fi
done
echo "first starts killed at random: $usable of $rounds left a usable database"

# File-size limits (a full disk behaves alike) that cut the first start at different points:
# that start fails, and the next one completes the database.
for limit in 8 16 24 40 64 100; do
    data="$work/limited$limit"
    mkdir -p "$data/db"
    answer=$( (trap '' XFSZ; ulimit -f "$limit"; "$probe" "$data") 2>/dev/null)
    case "$answer" in
        created*|opened*|completed*)
            echo "FAIL: a start over a limit of $limit blocks reported \"$answer\""; failed=1 ;;
    esac
    answer=$("$probe" "$data")
    if [ $? -ne 0 ] || [ "$answer" = "${answer%% 9}" ]; then
        echo "FAIL: the start after a limit of $limit blocks found: $answer"; failed=1
    fi
done

[ $failed -eq 0 ] && echo "first-start kills: all checks passed"
exit $failed
