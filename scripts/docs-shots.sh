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
printf '0.2 tap btn_guide\n0.4 tap guide_next\n' > "$dir/guide.txt"
echo "0.2 tap btn_settings" > "$dir/settings.txt"
{ cat "$dir/win.txt"; echo "6.0 tap pause"; } > "$dir/pause.txt"
# The win as the best to beat, and a run a little later off the line and
# through first gear: the best's ghost rides just ahead.
"$bin" run --inputs "$dir/win.txt" --record "$dir/best.replay" >/dev/null
printf '0.2 press clutch\n0.4 press throttle\n3.3 release throttle\n4.22 release clutch\n5.06 tap shift\n' \
  > "$dir/late.txt"
# A player on a free bike (Original 1), and one a championship win away from
# level 2. The race scripts are ridden on Open 1 (a new store file would start
# on Original 1, as the window's first start does).
"$bin" run --scene MenuGame --player 1:0 --store "$dir/own.db" --frames 1 >/dev/null
"$bin" run --mode championship --player 0:0 --store "$dir/champ.db" --inputs "$dir/win.txt" >/dev/null
# The far strip against a quick opponent: every column of the time slip filled,
# against a slower best (its ghost hands the slip the best's figures).
"$bin" run --distance far --difficulty 2 --player 0:0 --store "$dir/far.db" --frames 1 >/dev/null
"$bin" run --distance far --mode solo --inputs "$dir/lose.txt" --record "$dir/far-best.replay" >/dev/null

shot() {  # out scene script seconds [more shot options]
  local out=$1 scene=$2 script=$3 at=$4
  shift 4
  "$bin" shot --scene "$scene" --inputs "$dir/$script" --at "$at" --out "docs/$out.png" "$@" >/dev/null
  echo "docs/$out.png"
}
shot shot_menu MenuGame menu.txt 1 --store "$dir/own.db"
shot shot_guide MenuGame guide.txt 1
shot shot_garage MenuGame garage.txt 1 --store "$dir/own.db"
shot shot_tuning MenuGame tuning.txt 1
shot shot_race_prompt 2k lose.txt 0.3            # REV WITH THROTTLE at the throttle
shot shot_race_countdown 2k win.txt 3.2
shot shot_race_go 2k lose.txt 4.5                # RELEASE! on the go lamp
shot shot_race_midrun 2k win.txt 6.4             # the shift light lit in the window
shot shot_race_shift 2k win.txt 6.9              # PERFECT and SPEED UP
shot shot_race_pause 2k pause.txt 6.3
shot shot_race_ghost 2k late.txt 4.8 --ghost "$dir/best.replay"  # the best's ghost, see-through
shot shot_race_finish 2k win.txt 10.02
shot shot_race_result 2k lose.txt 15             # WINNER's numbers, the player's own time under
shot shot_race_champion 2k win.txt 10.5 --store "$dir/champ.db"
shot shot_race_slip 2k win.txt 17 --store "$dir/far.db" --ghost "$dir/far-best.replay"  # slips, gaps, chart
shot shot_race_portrait 2k win.txt 6.9 --size 540x1170
shot shot_settings MenuGame settings.txt 1
shot shot_race_mirrored 2k win.txt 6.4 --mirrored --mph --feet   # shift on the left, mph, a board in feet
shot shot_race_rear_phone 2k win.txt 2.0 --size 844x390    # the player's bike from behind, on a phone
shot shot_race_launch 2k win.txt 4.5              # tyre smoke and the launches' rubber
shot shot_race_speed 2k win.txt 9.5               # worn asphalt, speed lines, a wider view
shot shot_startup Startup menu.txt 3.8            # the title scene, the tree counting down
shot shot_startup_phone Startup menu.txt 3.8 --size 844x390
shot shot_garage_phone MenuGame garage.txt 2 --size 844x390 --store "$dir/own.db"
# A phone held sideways (844x390 CSS px): the race, the launch's verdict, the
# practice, the guide and the garage as a phone lays them out.
printf '0.2 press clutch\n0.3 press throttle\n1.6 release throttle\n' > "$dir/rev.txt"
phone() {  # out scene script seconds [more shot options]
  local out=$1 scene=$2 script=$3 at=$4
  shift 4
  shot "$out" "$scene" "$script" "$at" --size 844x390 "$@"
}
phone shot_phone_countdown 2k rev.txt 2.2           # the charge full and draining, the lamps, both bikes
phone shot_phone_run 2k win.txt 6.4                 # the shift light lit, the opponent clear of SHIFT
phone shot_phone_verdict 2k win.txt 4.4             # LAUNCH 100 % a moment after the clutch
phone shot_phone_result 2k lose.txt 15              # the result with its slip and shift chart
"$bin" run --mode practice --store "$dir/practice.db" --frames 1 >/dev/null
phone shot_phone_practice 2k win.txt 5.6 --store "$dir/practice.db"  # how the start went, to 60 ft
printf '0.2 tap btn_guide\n0.4 tap guide_next\n' > "$dir/guide2.txt"
phone shot_phone_guide MenuGame guide2.txt 1        # the tree's cadence, this bike's charge, touch
phone shot_phone_garage MenuGame garage.txt 1.2 --store "$dir/own.db"
closeup() {  # out closeup [more shot options]
  local out=$1 what=$2
  shift 2
  "$bin" shot --closeup "$what" --out "docs/$out.png" "$@" >/dev/null
  echo "docs/$out.png"
}
for c in "0 open" "1 original" "2 twostroke"; do
  read -r cls name <<<"$c"
  closeup "shot_bike_$name" "$cls:0"
  # Neighbours in the garage: two bikes side by side in the catalogue.
  closeup "shot_bikes_${name}_4" "$cls:3" --size 640x360
  closeup "shot_bikes_${name}_5" "$cls:4" --size 640x360
done
# The rider in every pose, side on, and riding seen from behind.
for pose in idle ready rev launch ride shift lie; do
  closeup "shot_rider_$pose" "0:0:1:$pose" --angle 90 --size 640x360
done
closeup shot_rider_behind "0:19:0:ride" --angle 160 --size 640x360
