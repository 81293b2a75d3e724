#!/usr/bin/env bash
# A container opens an exercise in the builder control; the author types at once, with no
# click into the text first: the words go into the exercise's first text, so closing the
# window asks about the unsaved work (No discards it).
#   author_types_into_an_opened_exercise.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

road_start_builder --source "$source_dir/examples/sample.krvex" --seed 3

road_key ctrl+End
road_type " Walnut"
road_grab "$main" typed
xdotool windowactivate --sync "$main"
road_key alt+F4
question="$(road_new_window "$main")"
road_grab "$question" question
road_key alt+n   # No: discard
road_until "zelplayer to quit" road_program_gone
echo "road $road_name passed"
