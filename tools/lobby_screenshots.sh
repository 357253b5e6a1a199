#!/usr/bin/env bash
# Writes the lobby's screenshots: docs/screenshots/lobby-stage-map.png, lobby-statues.png,
# lobby-unit-detail.png and lobby-settings.png, each from its script in tools/shots/.
#
#   tools/lobby_screenshots.sh [OUT_DIR]        (default docs/screenshots)
#
#   BATTLEGAME_BIN   the program (default build/desktop/battlegame)
#   PLAY_COUNT       stages played for the save's progress (default 5: chapter 1 and the first of 2)
#   KEEP_DATA        set: keep the data directory and say where it is
#
# It builds a data directory of its own (terms and tutorial read, offline) and gives it a
# player's progress by playing the first stages through headless, then runs each script under
# Xvfb at 1280x720. Needs xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."

BIN=${BATTLEGAME_BIN:-build/desktop/battlegame}
OUT=${1:-docs/screenshots}
PLAY_COUNT=${PLAY_COUNT:-5}

# name  frames (the start-up, the script, then the menu's tweens settled)
SHOTS=(
  "stage-map 400"
  "statues 400"
  "unit-detail 480"
  "settings 400"
)

if [[ ! -x "$BIN" ]]; then
  echo "lobby_screenshots: no program at $BIN (build it, or set BATTLEGAME_BIN)" >&2
  exit 2
fi
command -v xvfb-run >/dev/null || { echo "lobby_screenshots: xvfb-run is missing" >&2; exit 2; }
mkdir -p "$OUT"

DATA=$(mktemp -d "${TMPDIR:-/tmp}/lobby-shots.XXXXXX")
if [[ -n "${KEEP_DATA:-}" ]]; then
  echo "lobby_screenshots: data directory $DATA"
else
  trap 'rm -rf "$DATA"' EXIT
fi
export BATTLEGAME_DATA_DIR=$DATA
cat >"$DATA/prefs.json" <<'JSON'
{"int": {"nembra_term_is_read": 1, "tutorial_isread_main": 1}}
JSON
echo '{"reachability": "none"}' >"$DATA/network.json"

# A player's progress, saved by the game itself: the deployment tip confirmed once through the
# screens, then stages won in a row from the first.
cat >"$DATA/tip.script" <<'SCRIPT'
until Button_BeginBattle
tap Button_BeginBattle
wait 30
tap /Canvas/StageMenu/StageInfo/BeginBattle
until Button_Confirm 900
wait 30
tap Button_Confirm
wait 10
SCRIPT
log="$DATA/tip.log"
if ! "$BIN" --headless --script "$DATA/tip.script" >"$log" 2>&1; then
  echo "lobby_screenshots: confirming the deployment tip failed; see below" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
log="$DATA/play-stage.log"
if ! "$BIN" --headless --play-stage 1 --play-count "$PLAY_COUNT" >"$log" 2>&1; then
  echo "lobby_screenshots: the play-through for the save did not win every stage; see below" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
status=0
for entry in "${SHOTS[@]}"; do
  read -r name frames <<<"$entry"
  png="$OUT/lobby-$name.png"
  script="tools/shots/lobby-$name.script"
  log="$DATA/$name.log"
  if xvfb-run -a -s "-screen 0 1280x720x24" "$BIN" --screenshot "$png" --frames "$frames" \
      --script "$script" >"$log" 2>&1 && [[ -s "$png" ]]; then
    echo "lobby_screenshots: wrote $png"
  else
    echo "lobby_screenshots: $png failed; the run's last lines:" >&2
    tail -n 20 "$log" >&2
    status=1
  fi
done
exit $status
