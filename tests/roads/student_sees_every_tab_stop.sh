#!/usr/bin/env bash
# A student walks the Tab ring of an exercise forwards and back and sees where the keys
# are at every stop: each stop of the ring looks different from every other (a stop
# with no mark would look like another). The ring is walked in the multiple choice,
# the drawing grapher (graph, palette's tools) and the XY graphs example (graphs that
# are only shown). Then a detour opened by Need Help has the keys on its first
# question: the arrow key moves the detour's number-line point at once, with no click
# into the text.
#   student_sees_every_tab_stop.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
zelplayer="$1"
source_dir="$2"
road_class=zelplayer

# walk_ring NAME KEY COUNT: presses KEY COUNT times, grabbing NAME_KEY_i.png at each stop;
# fails when two stops before the ring comes round look the same.
walk_ring() {
  local name="$1" key="$2" count="$3" i j ring="$3"
  for ((i = 1; i <= count; i++)); do
    road_key "$key"
    sleep 0.5
    road_grab "$preview" "${name}_${key}_$i"
  done
  # The ring's length: the first stop that looks as the first did.
  for ((i = 2; i <= count; i++)); do
    if road_same_picture "${name}_${key}_1" "${name}_${key}_$i"; then ring=$((i - 1)); break; fi
  done
  [ "$ring" -ge 3 ] || road_fail "$name: the ring by $key has $ring stops"
  for ((i = 1; i <= ring; i++)); do
    for ((j = i + 1; j <= ring; j++)); do
      road_same_picture "${name}_${key}_$i" "${name}_${key}_$j" &&
        road_fail "$name: stops $i and $j by $key look the same: one shows no mark ($road_out/${name}_${key}_$j.png)"
    done
  done
  echo "$name: $ring stops by $key, each marked"
}

quit() {
  kill "$road_program_pid"
  wait "$road_program_pid" 2>/dev/null || true
}

road_start_x
for walk in multiple_choice:8 drawing_grapher:14 xygraph:7; do
  example="${walk%:*}" stops="${walk#*:}"
  road_run zelplayer "$zelplayer" --preview --seed 3 --source "$source_dir/examples/$example.krvex"
  main="$(road_window zelplayer)"
  preview="$(road_window Preview)"
  road_printed zelplayer.out OnCreate
  sleep 1
  walk_ring "$example" shift+Tab "$stops"
  walk_ring "$example" Tab "$stops"
  quit
done

# Need Help in the try-again popup: the detour's number line has the keys.
road_run zelplayer "$zelplayer" --preview --seed 3 --source "$source_dir/tests/roads/data/detour_three_questions.krvgs"
main="$(road_window zelplayer)"
preview="$(road_window Preview)"
road_printed zelplayer.out OnCreate
road_type 30
road_key Return   # checks
popup="$(road_new_window "$main" "$preview")"
road_shows "$popup" try_again '#93500D' 50 "the Need Help button"
read -r x y < <(road_colour_middle try_again '#93500D')
road_click "$popup" "$x" "$y"   # Need Help
road_until "the popup to close" road_window_gone "$popup"
sleep 1
road_grab "$preview" detour_open
road_key Right
sleep 0.5
road_grab "$preview" detour_point_moved
road_same_picture detour_open detour_point_moved && road_fail "the arrow key did not move the detour's point"
echo "road $road_name passed"
