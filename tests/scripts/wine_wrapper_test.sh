#!/usr/bin/env bash
# The Wine test wrapper keeps a program's own verdict when Wine dies at exit after it, fails
# every crash that comes before one, and names the case a program was in when it ended without
# a verdict. A stand-in `wine` on PATH plays each case.
set -euo pipefail
wrapper=$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-test-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/.pelkaron-ready"
cat >"$work/wine" <<'FAKE'
#!/usr/bin/env bash
tries=$(( $(cat "$FAKE_DIR/tries" 2>/dev/null || echo 0) + 1 ))
echo "$tries" >"$FAKE_DIR/tries"
case "$FAKE_CASE" in
passed-then-crash) printf '[==========] 1 test ran.\r\n[  PASSED  ] 1 test.\r\n'; kill -SEGV $$ ;;
failed-then-crash) printf '[  FAILED  ] A.B\r\n[  PASSED  ] 0 tests.\r\n'; kill -SEGV $$ ;;
crash-mid-test) printf '[ RUN      ] A.B\r\n[       OK ] A.B (1 ms)\r\n[ RUN      ] A.C\r\n'; kill -SEGV $$ ;;
failed) printf '[ RUN      ] A.B\r\n[  FAILED  ] A.B (1 ms)\r\n'; exit 1 ;;
listing-crashes-once) printf 'A.\r\n  B\r\n'; [ "$tries" -gt 1 ] || kill -SEGV $$ ;;
esac
FAKE
chmod +x "$work/wine"

failures=0
expect() {  # case, expected exit code, expected tries, program arguments...
    local name=$1 want=$2 wantTries=$3
    shift 3
    rm -f "$work/tries"
    set +e
    FAKE_CASE=$name FAKE_DIR=$work PATH="$work:$PATH" bash "$wrapper" "$work" prog.exe "$@" >/dev/null 2>&1
    local rc=$?
    set -e
    local tries
    tries=$(cat "$work/tries")
    if [ "$rc" -ne "$want" ] || [ "$tries" -ne "$wantTries" ]; then
        echo "FAIL $name: exit $rc after $tries run(s), expected $want after $wantTries"
        failures=$((failures + 1))
    else
        echo "ok   $name: exit $rc after $tries run(s)"
    fi
}
expect passed-then-crash 0 1
expect failed-then-crash 139 1
expect crash-mid-test 139 1
expect failed 1 1
expect listing-crashes-once 0 2 --gtest_list_tests

says() {  # case, "holds" or "lacks", a whole line of the wrapper's output
    local name=$1 want=$2 line=$3 out got=lacks
    out=$(FAKE_CASE=$name FAKE_DIR=$work PATH="$work:$PATH" bash "$wrapper" "$work" prog.exe 2>&1) || true
    grep -qxF -- "$line" <<<"$out" && got=holds
    if [ "$got" != "$want" ]; then
        echo "FAIL $name: output $got \"$line\""
        failures=$((failures + 1))
    else
        echo "ok   $name: output $got \"$line\""
    fi
}
says crash-mid-test holds "[ RUN      ] A.C"
says crash-mid-test holds "note: the program ended (status 139) during A.C, which gave no verdict"
says failed holds "[  FAILED  ] A.B (1 ms)"
says failed lacks "note: the program ended (status 1) during A.B, which gave no verdict"
[ "$failures" -eq 0 ]
