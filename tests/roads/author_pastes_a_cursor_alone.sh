#!/usr/bin/env bash
# An author selects only the line that holds a point answer ("Point: " and its cursor) in
# point_answer, copies it and pastes it into a copy of xygraph open in a second builder.
# The cursor's graph comes along into the text (its name clashes, so it arrives renamed),
# the preview shows the graph with the point, and the point moved by the arrow keys to (-1, 4) is
# judged correct.
#   author_pastes_a_cursor_alone.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

first="$road_out/point_answer.krvex"
second="$road_out/xygraph.krvex"
cp "$source_dir/examples/point_answer.krvex" "$first"
cp "$source_dir/examples/xygraph.krvex" "$second"

road_start_two_builders "$first" "$second" --standalone --seed 3

# The last line of the question, "Point: " and the cursor, alone.
xdotool windowactivate --sync "$one"
road_click "$one" 450 165
road_key ctrl+End shift+Home
road_grab "$one" cursor_line_selected
road_key ctrl+c

xdotool windowactivate --sync "$two"
road_click "$two" 450 165
road_key ctrl+End Return ctrl+v
sleep 1
road_grab "$two" cursor_pasted
# The graph stands in the text with the cursor: no box said it was left behind.
road_no_new_window "$one" "$two"

road_click "$two" 898 62   # Preview Exercise
preview="$(road_window Preview)"
sleep 1
road_grab "$preview" cursor_preview
road_key Left Up Up Up Up   # the point to (-1, 4), on the parabola, one unit a key
sleep 0.5
road_grab "$preview" cursor_moved
road_click "$preview" 133 400   # Check Answer
road_shows "$preview" cursor_checked '#00642B' 1000 "the green Correct! popup"
road_key Return
sleep 0.5
road_key Escape
road_until "the preview to close" road_window_gone "$preview"
for id in "$one" "$two"; do
  xdotool windowactivate --sync "$id"
  road_key alt+F4
  sleep 1
  # The pasted exercise asks to be saved: not this time.
  if ! road_window_gone "$id"; then
    asked="$(road_new_window "$one" "$two")"
    xdotool windowactivate --sync "$asked"
    road_key n
    road_until "the builder to close" road_window_gone "$id"
  fi
done
