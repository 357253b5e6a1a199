#!/bin/sh
# Runs the program headless on one of the committed scripts, in an empty working directory with a
# fresh data directory, and checks what the run must show.
#   headless-run.sh PROGRAM debug-panel | debug-panel-off | test-bed
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
run=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
cd "$work" || exit 1
out="$work/out.txt"
case $run in
debug-panel | debug-panel-off)
    flag=--debug-panel
    [ "$run" = debug-panel-off ] && flag=
    BATTLEGAME_DATA_DIR="$work/data" "$program" --headless --realtime $flag \
        --script "$here/debug-panel.script" >"$out" 2>&1
    rc=$?
    if [ "$run" = debug-panel ]; then
        [ $rc -eq 0 ] || { cat "$out"; echo "exit $rc"; exit 1; }
        grep -qx '\[I\] AllStageSuccess Done\.' "$out" && grep -qx '\[I\] Game Save Data Reset Done\.' "$out" ||
            { cat "$out"; exit 1; }
    else
        # Nothing shows the panel, so its first click fails.
        [ $rc -ne 0 ] || { cat "$out"; echo "the panel was usable without --debug-panel"; exit 1; }
        grep -q 'script: line [0-9]* failed: "/AppMain/Canvas/DebugPanel/AllStageSuccess"' "$out" ||
            { cat "$out"; exit 1; }
        ! grep -q 'AllStageSuccess Done\.' "$out" || { cat "$out"; exit 1; }
    fi
    ;;
test-bed)
    BATTLEGAME_DATA_DIR="$work/data" "$program" --headless --scene DevTestBed \
        --script "$here/test-bed.script" >"$out" 2>&1
    rc=$?
    [ $rc -eq 0 ] || { cat "$out"; echo "exit $rc"; exit 1; }
    grep -q 'Test battle already running; start ignored' "$out" || { cat "$out"; exit 1; }
    results=$(grep -cx '\[I\] \(플레이어\|적\) 승리!!!' "$out")
    [ "$results" -eq 1 ] || { cat "$out"; echo "$results results logged"; exit 1; }
    ;;
*)
    echo "unknown run: $run" >&2
    exit 2
    ;;
esac
grep -x '\[I\] .*\(Done\.\|승리!!!\|start ignored\)' "$out"
exit 0
