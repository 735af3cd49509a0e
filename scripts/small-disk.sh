#!/usr/bin/env bash
# A small file system of the tests' own, for the disk-full tests.
#   small-disk.sh DIR SIZE setup     mount a tmpfs of SIZE (e.g. 8m) at DIR
#   small-disk.sh DIR SIZE cleanup   unmount it and remove DIR
# Mounting needs root. When it cannot be done, setup still succeeds but leaves DIR as a plain
# folder holding not-mounted.txt with the reason, which the tests print when they skip.
set -uo pipefail

dir=$1
size=$2
action=${3:-setup}

case $action in
setup)
    if mountpoint -q "$dir"; then
        umount "$dir" || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir" || exit 1
    if [ "$(id -u)" -ne 0 ]; then
        echo "mounting a tmpfs needs root, and this runs as $(id -un)" >"$dir/not-mounted.txt"
    elif ! why=$(mount -t tmpfs -o "size=$size,mode=0777" pelkaron-small-disk "$dir" 2>&1); then
        echo "mount -t tmpfs failed: $why" >"$dir/not-mounted.txt"
    fi
    [ -f "$dir/not-mounted.txt" ] && cat "$dir/not-mounted.txt"
    exit 0
    ;;
cleanup)
    if mountpoint -q "$dir"; then
        umount "$dir" || exit 1
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 DIR SIZE setup|cleanup" >&2
    exit 2
    ;;
esac
