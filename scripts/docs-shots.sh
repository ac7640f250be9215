#!/usr/bin/env bash
# Redraws the pictures in docs/ from the current code (after a merge, say).
#   scripts/docs-shots.sh [DRAGBIKE]   (default build/release/dragbike)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/dragbike}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# A race the player wins: a low-rev launch on the go lamp, every shift in the window.
cat > "$dir/win.txt" <<'S'
0.2 press clutch
0.4 press throttle
3.3 release throttle
4.12 release clutch
4.945 tap shift
6.445 tap shift
8.545 tap shift
S
# One the player loses: a late launch and ragged shifts.
cat > "$dir/lose.txt" <<'S'
0.2 press clutch
0.4 press throttle
4.9 release throttle
5.0 release clutch
6.2 tap shift
7.4 tap shift
8.8 tap shift
10.4 tap shift
12.2 tap shift
S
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
