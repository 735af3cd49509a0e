# Sourced by the tests of the project's own checks: runs a check on a case and counts the cases
# whose exit status or output is not what they should be, in `failures`.
failures=0

expect() {  # NAME WANTED-STATUS WANTED-LINE COMMAND...
    local name=$1 wanted=$2 line=$3 status=0 out
    shift 3
    out=$("$@" 2>&1) || status=$?
    if [ "$status" -ne "$wanted" ] || ! grep -qF -- "$line" <<<"$out"; then
        echo "FAILED: $name: status $status, output:"
        echo "$out"
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
}
