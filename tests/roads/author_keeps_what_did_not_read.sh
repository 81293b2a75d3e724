#!/usr/bin/env bash
# An author opens an exercise whose variable V1 does not read (a limit of a type no
# variable knows, "gte") and whose field S4 and step Q1 hold words no setting knows
# (commanumber "sometimes", newline "twice"): the builder opens the rest, the author types
# into the text and saves with Ctrl+S, and the saved file still holds V1 as it was
# written, where it stood, and both words as written.
# Then the author opens a file of 3 GB (no data on the disk): the builder says at once
# that it is too large to read, and stays open.
#   author_keeps_what_did_not_read.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
zelplayer="$1"
source_dir="$2"
road_class=zelplayer

exercise="$road_out/exercise.krvex"
sed -e 's|<limit type="ge">3</limit>|<limit type="gte">3</limit>|' -e 's|commanumber="notallowed"|commanumber="sometimes"|' \
  -e 's|<step name="Q1">|<step name="Q1" newline="twice">|' "$source_dir/examples/answer_field.krvex" >"$exercise"
grep -q 'type="gte"' "$exercise" || road_fail "the example no longer holds the limit this road changes"
grep -q 'commanumber="sometimes"' "$exercise" || road_fail "the example no longer holds the setting this road changes"
grep -q 'newline="twice"' "$exercise" || road_fail "the example no longer holds the step this road changes"
unread="$(grep -o '<var name="V1".*</var>' "$exercise")"

road_program_gone() { ! kill -0 "$road_program_pid" 2>/dev/null; }
road_file_holds() { grep -qF -- "$2" "$1" 2>/dev/null; }

road_start_x
road_run zelplayer "$zelplayer" --standalone --source "$exercise"
main="$(road_window zelplayer)"
road_printed zelplayer.out OnActivate
road_grab "$main" opened

road_click "$main" 300 181   # into the exercise's text
road_key End
road_type " Walnut"
road_key ctrl+s
confirm="$(road_window Confirm)"
road_key Return   # Yes, save to the file it came from
road_until "the save" road_file_holds "$exercise" "Walnut"
road_file_holds "$exercise" "$unread" || road_fail "the saved file lost the variable that did not read"
[ "$(grep -o '<var name="V1"' "$exercise" | wc -l)" = 1 ] || road_fail "V1 is not saved once"
road_file_holds "$exercise" 'commanumber="sometimes"' || road_fail "the saved file lost the field's comma word"
road_file_holds "$exercise" '<step name="Q1" newline="twice"' || road_fail "the saved file lost the step's newline word"
road_grab "$main" saved

# A file far larger than any exercise is refused before it is read.
big="$road_out/big.krvex"
truncate -s 3G "$big"
road_click "$main" 70 33   # Open
open="$(road_new_window "$main")"
road_type "$big"
road_key Return
error="$(road_window Error)"
road_grab "$error" too_large
road_key Return   # OK
road_until "the message to close" road_window_gone "$error"
road_program_gone && road_fail "zelplayer ended after the refused file"
rm -f "$big"

xdotool windowactivate --sync "$main"
road_key alt+F4
road_until "zelplayer to quit" road_program_gone
echo "road $road_name passed"
