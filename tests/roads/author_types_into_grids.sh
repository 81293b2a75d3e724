#!/usr/bin/env bash
# An author types answers into the answer dialog's solutions grid, each ended with Enter,
# and every one is kept: Enter posts the row and moves to the empty row below. A new
# graph's points are typed row by row, x Tab y Enter: each row keeps its point, and a row
# left without its y is said at Save with its row, not dropped. Then, in the Algorithmic
# Values List, a variable deleted by mistake comes back with Undo.
#   author_types_into_grids.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

exercise="$road_out/exercise.krvex"
cp "$source_dir/tests/roads/data/errors_that_say_why.krvex" "$exercise"
chmod u+w "$exercise"

road_start_builder --standalone --seed 3 --source "$exercise"

# The text answer S1 holds "red"; two more answers are typed below it, each with Enter.
road_double_click "$main" 407 128
dialog="$(road_window 'Edit Answer Definition')"
road_click "$dialog" 60 105    # Step 2. Define Answers
road_grab "$dialog" solutions_before
road_click "$dialog" 300 234   # the empty row under "red"
road_type '"compound"'
road_key Return
road_type '"compound interest"'
road_key Return
road_grab "$dialog" solutions_typed
road_click "$dialog" 357 534   # Save
road_until "the answer dialog to close" road_window_gone "$dialog"

road_key ctrl+s
confirm="$(road_window Confirm)"
road_key Return   # Yes, save to the file it came from
road_until "the save" grep -q "compound interest" "$exercise"
for answer in red compound "compound interest"; do
  grep -q "<expr>&quot;$answer&quot;</expr>\|<expr>\"$answer\"</expr>\|<expr>$answer</expr>" "$exercise" ||
    road_fail "the answer $answer was not kept"
done
grep -o "<field name=\"S1\".*</field>" "$exercise" >"$road_out/field.txt" || true

# A new graph's points, typed row by row; the fourth row's y is forgotten at first.
road_click "$main" 81 158      # Graph
graph="$(road_window 'Edit Graph')"
road_click "$graph" 217 24     # Plots
road_click "$graph" 60 173     # Add
menu="$(road_new_window "$main" "$graph")"
road_click "$menu" 45 76       # Points
road_click "$graph" 100 240    # x of the empty row
road_type 1; road_key Tab; road_type '~n'; road_key Return
road_type 2; road_key Tab; road_type '~n+1'; road_key Return
road_type 3; road_key Tab; road_type '~n+2'; road_key Return
road_type 4; road_key Return
road_grab "$graph" points_typed
road_click "$graph" 534 566    # Next: the last page
road_click "$graph" 534 566    # Save
missing="$(road_new_window "$main" "$graph")"
road_grab "$missing" points_row_without_y
road_key Return                # OK: the row's empty y cell is shown
road_until "the message to close" road_window_gone "$missing"
road_grab "$graph" points_row_shown
road_type '~n+3'
road_key Return
road_grab "$graph" points_complete
road_click "$graph" 534 566    # Save
road_until "the graph dialog to close" road_window_gone "$graph"
road_key ctrl+s
confirm="$(road_window Confirm)"
road_key Return
road_until "the save" grep -q 'y="~n+3"' "$exercise"
for point in 'x="1" y="~n"' 'x="2" y="~n+1"' 'x="3" y="~n+2"' 'x="4" y="~n+3"'; do
  grep -q "<pt $point/>" "$exercise" || road_fail "the point $point was not kept in its row"
done

# The values list: n deleted by mistake, and Undo Delete brings it back.
road_click "$main" 68 92       # Algorithmic Values
road_click "$main" 256 115     # Manage/View Algorithmic Values
list="$(road_window 'Algorithmic Values List')"
road_grab "$list" values_list
road_click "$list" 490 207     # n's row
road_key ctrl+Delete
confirm="$(road_new_window "$main" "$list")"
road_grab "$confirm" delete_asks
road_key Return               # OK
road_until "the question to close" road_window_gone "$confirm"
road_grab "$list" values_deleted
road_click "$list" 238 18      # Undo Delete
road_grab "$list" values_undone
road_click "$list" 729 464     # Close
road_until "the list to close" road_window_gone "$list"
road_key ctrl+s
confirm="$(road_window Confirm)"
road_key Return
road_until "the save" grep -q "<var name=\"n\"" "$exercise"
grep -q "<var name=\"n\" type=\"int\"><constraint><incl><expr>-3</expr>" "$exercise" ||
  road_fail "n did not come back as it was"

xdotool windowactivate --sync "$main"
road_key alt+F4
road_until "zelplayer to quit" road_program_gone
echo "road $road_name passed"
