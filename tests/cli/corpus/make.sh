#!/usr/bin/env bash
# Writes a corpus of what the game prints and draws into OUT: traces of bot and
# scripted races on several bikes, distances, modes and options, their
# recordings played back, ghosts, stores, sound, the simulator and pictures of
# every screen. Two builds that behave alike write the same bytes.
# Usage: make.sh <dragbike> <source dir> <out dir>
set -euo pipefail
bin="$(realpath "$1")"
src="$(realpath "$2")"
out="$3"
mkdir -p "$out"
out="$(realpath "$out")"
cd "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

run() {  # name, then the run's arguments: trace, stderr and status
  local name=$1
  shift
  local rc=0
  "$bin" run "$@" > "$name.jsonl" 2> "$name.err" || rc=$?
  echo "$rc" > "$name.rc"
}

# Bots of three skills on bikes of every class, both strips.
for bikes in 0:0,0:1 1:3,2:4 2:8,0:19 0:12,1:9; do
  p=${bikes%,*} o=${bikes#*,}
  for skill in 0 0.5 1; do
    for d in near far; do
      run "bot-${p/:/_}-${o/:/_}-$skill-$d" --player "$p" --opponent "$o" --bot "$skill" \
        --distance "$d" --seed 7 --trace-all --dump-store
    done
  done
done
for diff in 0 1 2 3; do
  run "difficulty-$diff" --bot 0.7 --difficulty "$diff" --seed "$((diff + 11))" --trace-all
done
run solo --bot 0.9 --mode solo --player 2:5 --trace-all --dump-store
run championship --bot 1 --mode championship --trace-all --dump-store
run tuning-one --bot 1 --player 0:4 --tuning 0.2 --trace-all
run tuning-each --bot 1 --player 1:1 --tuning 0.1,0.9,0.5,0.3,0.7,1 --distance far --trace-all
run units --bot 0.6 --mph --feet --mirrored --no-ghost --trace-all
run tick --bot 1 --tick 0.01 --trace
run frames --bot 1 --frames 500 --trace-all
run tail --bot 1 --tail 4 --trace

# The scripted races, with and without a pause, recorded for playback.
for script in "$src"/scripts/inputs/*.txt; do
  name=$(basename "$script" .txt)
  for d in near far; do
    run "script-$name-$d" --inputs "$script" --distance "$d" --trace-all --dump-store \
      --record "script-$name-$d.replay"
  done
done
cat > paused.txt <<'S'
0.2   press    clutch
0.3   press    throttle
3.6   release  throttle
4.30  release  clutch
4.31  press    shift
4.45  release  shift
4.47  press    shift
5.15  release  shift
7.5   tap      pause
8.5   tap      resume
S
run paused --inputs paused.txt --player 0:19 --opponent 1:0 --seed 3 --trace-all \
  --record paused.replay
run bot-recorded --bot 0.8 --player 2:2 --opponent 2:3 --distance far --trace-all \
  --record bot-recorded.replay
# Menus and start-up headless: what they write to the store.
cat > menu.txt <<'S'
0.2 tap btn_garage
0.6 tap garage_next
1.0 tap garage_use
1.4 tap btn_back
1.8 tap btn_tuning
2.2 set tuning_slider 0.8
2.6 tap tuning_back
3.0 tap btn_race
3.4 tap level_hard
3.8 tap dist_far
S
run menu --scene MenuGame --inputs menu.txt --frames 600 --trace --dump-store
run startup --scene Startup --frames 700 --trace --dump-store

# Ghosts: a run rides along with a recording of the same strip.
run ghost-near --bot 0.5 --seed 5 --ghost script-race_win-near.replay --trace-all
run ghost-far --bot 0.5 --seed 5 --distance far --ghost script-race_win-far.replay --trace-all
run ghost-misfit --bot 0.5 --distance far --frames 20 --ghost script-race_win-near.replay

# A store file that lives on through a championship win and a restart.
run store-1 --store progress.db --bot 1 --mode championship --trace --dump-store
run store-2 --store progress.db --bot 1 --mode championship --trace --dump-store
"$bin" save export progress.txt --store progress.db > save-export.out 2>&1 || true

# Sound, rendered and measured.
run wav --bot 1 --player 0:7 --trace --wav race.wav
"$bin" measure race.wav --trace wav.jsonl > measure.out 2>&1 || true

# The recordings played back by this build.
for r in *.replay; do
  "$bin" replay "$r" --trace > "replay-$r.jsonl" 2>&1 || true
  "$bin" replay "$r" --trace-all > "replay-all-$r.jsonl" 2>&1 || true
done

"$bin" bikes > bikes.out 2>&1 || true
"$bin" sim --classes 2 --difficulty 1,3 --distance both --seeds 2 --jobs 2 --ladder no \
  --csv sim.csv --races sim-races.csv 2>&1 | grep -v '/s' > sim.out || true
"$bin" sim --classes 1 --difficulty 2 --distance near --seeds 1 --jobs 2 --rider best \
  --plans plans 2>&1 | grep -v '/s' | sed -E 's/ in [0-9.]+ s;/ in (time);/' > sim-best.out || true

# Pictures of every screen, when the build has a window front end.
if "$bin" --help | grep -q '^  shot '; then
  printf '0.2 tap btn_garage\n' > garage.txt
  printf '0.2 tap btn_tuning\n0.5 set tuning_slider 0.8\n' > tuning.txt
  printf '0.2 tap btn_race\n' > raceset.txt
  printf '0.2 tap btn_championship\n' > champ.txt
  printf '0.2 tap btn_rider\n' > rider.txt
  printf '0.2 tap btn_guide\n0.5 tap guide_next\n' > guide.txt
  printf '0.2 tap btn_settings\n' > settings.txt
  printf '0.2 tap btn_reset\n' > reset.txt
  : > none.txt
  { cat "$src/scripts/inputs/race_lose.txt"; echo "6.0 tap pause"; } > pause.txt
  shot() {  # name scene seconds inputs [more]
    local name=$1 scene=$2 at=$3 inputs=$4
    shift 4
    "$bin" shot --scene "$scene" --inputs "$inputs" --at "$at" --size 640x360 \
      --out "shot-$name.png" "$@" > "shot-$name.out" 2>&1 || echo "failed" >> "shot-$name.out"
  }
  shot startup Startup 1 none.txt
  for m in none garage tuning raceset champ rider guide settings reset; do
    shot "menu-$m" MenuGame 1 "$m.txt"
  done
  shot countdown 2k 2 "$src/scripts/inputs/race_win.txt"
  shot run 2k 6 "$src/scripts/inputs/race_win.txt" --mph
  shot result 2k 14 "$src/scripts/inputs/race_win.txt"
  shot pause 2k 7 pause.txt --mirrored
  shot ghost 2k 6 "$src/scripts/inputs/race_lose.txt" --ghost script-race_win-near.replay
  shot closeup 2k 0 none.txt --closeup 1:2:0:rev
fi
rm -f ./*.db ./*.db-wal ./*.db-shm
