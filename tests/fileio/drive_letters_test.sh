#!/usr/bin/env bash
# The medium query through the system, on drive letters of every type that Wine gives a
# letter: maps four letters of a copy of the test prefix to folders of their own (the letter's
# link in the prefix's dosdevices folder, its type in HKLM\Software\Wine\Drives in both
# registry views, the prefix's server restarted so that Wine's mount manager reads them), runs
# MediumQuery.DISABLED_DriveLettersOfEachType on them, and takes the letters away again with
# the copy.
#   drive_letters_test.sh TEMPLATE PREFIX FILEIO-TESTS-EXE
# PREFIX is that copy of the test prefix TEMPLATE: the script restarts its server, so no other
# test may run in it.
set -euo pipefail

template=$1
prefix=$2
exe=$3
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
# Letters that nothing else in the test prefix uses, each with Wine's type and the type the
# system is to give it.
drives=("m|floppy|removable" "n|cdrom|cdrom" "o|network|remote" "p|hd|fixed")

run() { "$scripts/wine-test-run.sh" "$prefix" "$@"; }
restart() {
    "$scripts/wine-prefix.sh" "$prefix" stop
    "$scripts/wine-prefix.sh" "$prefix" setup "$template"
}

"$scripts/wine-prefix.sh" "$prefix" make "$template" </dev/null >/dev/null 2>&1
work=$(mktemp -d)
# The copy is this test's alone: it goes with the letters, and the next run copies the test
# prefix again, which is quicker than taking each letter out of both registry views.
clean_up() {
    set +e
    "$scripts/wine-prefix.sh" "$prefix" stop
    [ -f "$prefix/.pelkaron-ready" ] && rm -rf "$prefix"
    rm -rf "$work"
}
trap clean_up EXIT

expected=""
for drive in "${drives[@]}"; do
    IFS='|' read -r letter wine_type type <<<"$drive"
    if [ -e "$prefix/dosdevices/$letter:" ]; then
        echo "drive $letter: is already in use in $prefix" >&2
        exit 1
    fi
    mkdir "$work/$letter"
    printf 'some bytes' >"$work/$letter/file.bin"
    ln -s "$work/$letter" "$prefix/dosdevices/$letter:"
    # A 32-bit reg writes the 32-bit view, which the mount manager of a 64-bit prefix never
    # reads: both views get the type.
    for view in /reg:32 /reg:64; do
        run reg add 'HKLM\Software\Wine\Drives' /v "$letter:" /d "$wine_type" /f "$view" >/dev/null
    done
    expected+="${letter^^}:$type "
done
# The mount manager reads the drives when the prefix's server starts.
restart
PELKARON_TEST_DRIVES=$expected run "$exe" --gtest_also_run_disabled_tests \
    --gtest_filter='MediumQuery.DISABLED_DriveLettersOfEachType'
