#!/usr/bin/env bash
# Frame time of every view at 1280x720 on SDL's software renderer, one view
# after another and, given two binaries, the two side by side in one run
# (alternating, pinned to one core) so the figure is a ratio.
#
#   scripts/bench-draw.sh NEW_DRAGBIKE [OLD_DRAGBIKE] [FRAMES] [CORE]
#
# Prints a Markdown table: mean and worst milliseconds per view.
set -euo pipefail
new=${1:?usage: bench-draw.sh NEW_DRAGBIKE [OLD_DRAGBIKE] [FRAMES] [CORE]}
old=${2:-}
frames=${3:-300}
core=${4:-3}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

inputs="$(cd "$(dirname "$0")" && pwd)/inputs"
cp "$inputs/race_lose.txt" "$dir/race.txt"
cat > "$dir/pause.txt" <<'S'
0.2 press clutch
0.4 press throttle
4.9 release throttle
5.0 release clutch
6.2 tap pause
S
: > "$dir/menu.txt"
for b in garage tuning rider championship; do echo "0.2 tap btn_$b" > "$dir/$b.txt"; done
echo "0.2 tap btn_race" > "$dir/settings.txt"

# name | scene | script | seconds
views=(
  "race, countdown|2k|race.txt|1.5"
  "race, mid-run|2k|race.txt|6"
  "race, finish and result|2k|race.txt|15"
  "race, paused|2k|pause.txt|7"
  "start-up|Startup|menu.txt|1"
  "main menu|MenuGame|menu.txt|0.5"
  "garage|MenuGame|garage.txt|1"
  "tuning|MenuGame|tuning.txt|1"
  "rider|MenuGame|rider.txt|1"
  "race settings|MenuGame|settings.txt|1"
  "championship|MenuGame|championship.txt|1"
)

run() {  # binary scene script seconds -> "mean worst"
  local out
  out=$(taskset -c "$core" "$1" shot --scene "$2" --inputs "$dir/$3" --at "$4" \
        --out "$dir/frame.png" --bench "$frames" | grep '^bench:')
  echo "$out" | sed -E 's/.*mean ([0-9.]+) ms, worst ([0-9.]+) ms.*/\1 \2/'
}

echo "$frames frames a view, 1280x720, SDL software renderer, core $core ($(nproc) cores here)"
echo
if [ -n "$old" ]; then
  echo "| View | Before mean | Before worst | After mean | After worst | After / before |"
  echo "|---|---|---|---|---|---|"
else
  echo "| View | Mean | Worst |"
  echo "|---|---|---|"
fi
for v in "${views[@]}"; do
  IFS='|' read -r name scene script at <<<"$v"
  if [ -n "$old" ]; then
    read -r om ow <<<"$(run "$old" "$scene" "$script" "$at")"
    read -r nm nw <<<"$(run "$new" "$scene" "$script" "$at")"
    ratio=$(awk -v a="$nm" -v b="$om" 'BEGIN { printf "%.2f", a / b }')
    echo "| $name | $om ms | $ow ms | $nm ms | $nw ms | $ratio |"
  else
    read -r nm nw <<<"$(run "$new" "$scene" "$script" "$at")"
    echo "| $name | $nm ms | $nw ms |"
  fi
done
