#!/usr/bin/env bash
# An author opens an exercise whose variable V1 does not read (a limit of a type no
# variable knows, "gte") and whose field S4 and step Q1 hold words no setting knows
# (commanumber "sometimes", newline "twice"): the builder opens the rest, the author types
# into the text and saves with Ctrl+S, and the saved file still holds V1 as it was
# written, where it stood, and both words as written.
# Then the author opens a file of 3 GB (no data on the disk): the builder says at once
# that it is too large to read, and stays open. Last the author opens an exercise whose
# figure holds an element that does not read (a rectangle with a name no element may
# bear) and one of a kind no figure draws (a group): the builder shows the rest of the
# figure, and a save keeps both as they were written, where they stood.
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

road_type_and_save "$main" Walnut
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

figure="$road_out/figure.krvex"
sed -e 's|<rectangle name="Box"|<rectangle name="1 Box"|' \
    -e 's|\(<arc name="Quarter"[^>]*/>\)|\1<group name="G" shiftx="2"><line name="Inner" length="3"/></group>|' \
    "$source_dir/examples/figures.krvex" >"$figure"
unread="$(grep -o '<rectangle name="1 Box"[^>]*/>' "$figure")" ||
  road_fail "the figure example no longer holds the rectangle this road changes"
xdotool windowactivate --sync "$main"
road_click "$main" 70 33   # Open
open="$(road_new_window "$main")"
road_type "$figure"
road_key Return
road_until "the figure exercise to open" road_window_gone "$open"
road_grab "$main" figure_opened
road_type_and_save "$main" Walnut
road_until "the save" road_file_holds "$figure" "Walnut"
road_file_holds "$figure" "$unread" || road_fail "the saved file lost the rectangle that did not read"
road_file_holds "$figure" '<line name="Inner" length="3"/>' || road_fail "the saved file lost the group's line"
# Each element where it stood: the line, the rectangle, the arc, the group, the ellipse.
previous=-1
for element in '<line name="Arrow"' '<rectangle name="1 Box"' '<arc name="Quarter"' '<group name="G" shiftx="2">' \
               '<ellipse name="Turned"'; do
  at="$(grep -bo -- "$element" "$figure" | head -1 | cut -d: -f1)"
  [ -n "$at" ] && [ "$at" -gt "$previous" ] || road_fail "$element is gone from the saved file or out of its place"
  previous="$at"
done
road_grab "$main" figure_saved

xdotool windowactivate --sync "$main"
road_key alt+F4
road_until "zelplayer to quit" road_program_gone
echo "road $road_name passed"
