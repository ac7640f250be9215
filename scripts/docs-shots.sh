#!/usr/bin/env bash
# Redraws the pictures in docs/ from the current code (after a merge, say).
#   scripts/docs-shots.sh [DRAGBIKE]   (default build/release/dragbike)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/dragbike}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cp scripts/inputs/race_win.txt "$dir/win.txt"
cp scripts/inputs/race_lose.txt "$dir/lose.txt"
: > "$dir/menu.txt"
echo "0.2 tap btn_garage" > "$dir/garage.txt"
printf '0.2 tap btn_tuning\n0.5 set tuning_slider 0.8\n' > "$dir/tuning.txt"

shot() {  # out scene script seconds
  "$bin" shot --scene "$2" --inputs "$dir/$3" --at "$4" --out "docs/$1.png" >/dev/null
  echo "docs/$1.png"
}
shot shot_menu MenuGame menu.txt 1
shot shot_garage MenuGame garage.txt 1
shot shot_tuning MenuGame tuning.txt 1
shot shot_race_countdown 2k win.txt 3.2
shot shot_race_midrun 2k win.txt 8.0
shot shot_race_finish 2k win.txt 10.02
shot shot_race_result 2k lose.txt 15
for c in "0 open" "1 original" "2 twostroke"; do
  read -r cls name <<<"$c"
  "$bin" shot --closeup "$cls:0" --out "docs/shot_bike_$name.png" >/dev/null
  echo "docs/shot_bike_$name.png"
done
