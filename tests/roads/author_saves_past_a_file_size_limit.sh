#!/usr/bin/env bash
# An author whose files may not grow past 2 KB ("ulimit -f 2") edits a copy of an example
# and saves with Ctrl+S: the builder says the file cannot be written and stays open with
# the typed words; the file keeps its old bytes. Closing then asks about the unsaved work.
#   author_saves_past_a_file_size_limit.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

exercise="$road_out/exercise.krvex"
cp "$source_dir/examples/answer_field.krvex" "$exercise"
chmod u+w "$exercise"
cp "$exercise" "$road_out/original.krvex"

road_start_x
# Only the program runs under the limit, as it would from a shell that set it.
road_run zelplayer bash -c 'ulimit -f 2; exec "$@"' limited "$zelplayer" --standalone --source "$exercise"
main="$(road_window zelplayer)"
road_printed zelplayer.out OnActivate

road_type_and_save "$main" Walnut
error="$(road_window Error)"
road_grab "$error" error
road_key Return   # OK
road_until "the message to close" road_window_gone "$error"
road_program_gone && road_fail "zelplayer ended while it saved"
road_grab "$main" kept
cmp -s "$exercise" "$road_out/original.krvex" || road_fail "the failed save changed the file"

# The typed words are unsaved work: closing asks, and No discards them.
xdotool windowactivate --sync "$main"
road_key alt+F4
question="$(road_new_window "$main")"
road_key alt+n   # No: discard
road_until "zelplayer to quit" road_program_gone
echo "road $road_name passed"
