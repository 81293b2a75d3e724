#!/usr/bin/env bash
# An author edits a copy of an example whose name, while it is open, comes to stand for a
# pipe (a named FIFO) that another program reads. Ctrl+S writes the exercise into the pipe,
# which stays a pipe: the reader gets the exercise with the typed words. Saved again with
# nothing reading, the builder says so and stays open; the pipe is still a pipe, and closing
# then asks nothing: the failed save left the exercise as the reader got it.
#   author_saves_onto_a_pipe.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

exercise="$road_out/exercise.krvex"
cp "$source_dir/examples/answer_field.krvex" "$exercise"
chmod u+w "$exercise"

road_file_holds() { grep -q "$2" "$1" 2>/dev/null; }

road_start_builder --standalone --source "$exercise"

road_click "$main" 300 181   # into the exercise's text
road_key End
road_type " Walnut"

rm "$exercise"
mkfifo "$exercise"
cat "$exercise" >"$road_out/received.krvex" &
reader=$!
road_pids+=($reader)

road_key ctrl+s
confirm="$(road_window Confirm)"
road_grab "$confirm" confirm
road_key Return   # Yes, save to the file it came from
road_until "the reader to get the exercise" road_file_holds "$road_out/received.krvex" "</krv>"
wait "$reader" || road_fail "the reader of the pipe failed"
grep -q "Walnut" "$road_out/received.krvex" || road_fail "the reader did not get the typed words"
[ -p "$exercise" ] || road_fail "the save replaced the pipe"
road_program_gone && road_fail "zelplayer ended while it saved"
road_grab "$main" saved

# Nothing reads the pipe now: the save cannot be made, and the builder says why.
road_key ctrl+s
confirm="$(road_window Confirm)"
road_key Return
error="$(road_window Error)"
road_grab "$error" no_reader
road_key Return   # OK
road_until "the message to close" road_window_gone "$error"
[ -p "$exercise" ] || road_fail "the failed save replaced the pipe"
road_program_gone && road_fail "zelplayer ended while it saved"

# The failed save changed nothing: what the reader got is the exercise as it stands, so
# closing asks nothing, however long the saves took.
xdotool windowactivate --sync "$main"
road_key alt+F4
road_until "zelplayer to quit" road_program_gone
echo "road $road_name passed"
