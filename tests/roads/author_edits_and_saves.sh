#!/usr/bin/env bash
# An author edits a copy of the sample in the stand-alone builder: types a word, presses
# Escape and types on, adds a variable through its dialog (its constraint typed with Tab
# between the cells: V2 ≥ 2), adds a = 2 and b = 3*~a (typing "3*" and taking ~a from the
# cell's right-click menu), opens the Equation Editor, types and leaves it with Escape,
# saves with Ctrl+S, types again, then closes the window: asked, Cancel keeps it open;
# closed again and the typing discarded, it quits. The saved file holds the words and the
# variables, no formula, and not the discarded typing.
#   author_edits_and_saves.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

exercise="$road_out/exercise.krvex"
cp "$source_dir/examples/sample.krvex" "$exercise"
chmod u+w "$exercise"

# road_new_variable [NAME]: opens the dialog of a new variable and names it; sets $dialog.
road_new_variable() {
  road_click "$main" 61 92     # Algorithmic Values
  road_new_window "$main" >/dev/null
  road_click "$main" 239 93    # Add New Algorithmic Value
  dialog="$(road_window 'Edit Algorithmic Value')"
  [ $# -eq 0 ] && return
  road_click "$dialog" 316 44  # the name
  road_key ctrl+a
  road_type "$1"
}
# road_save_variable: Next, then Save, and waits for the dialog to close.
road_save_variable() {
  road_click "$dialog" 268 581   # Next
  sleep 1                        # Save takes Next's place: a quicker click were a double click
  road_click "$dialog" 268 581   # Save
  road_until "the variable dialog to close" road_window_gone "$dialog"
}

road_start_builder --standalone --source "$exercise"

road_click "$main" 674 181   # the end of the solution's sentence
road_key End
road_type " Walnut"
road_key Escape
road_type " Maple"
road_new_variable
road_click "$dialog" 58 297  # the first row's operator
road_key Return             # drops its list down
road_key Down Down Return   # "≥"
road_key Tab
road_type 2
road_key Return
road_save_variable

road_new_variable a
road_click "$dialog" 200 297   # the first row's value
road_type 2
road_key Return
road_save_variable

road_new_variable b
road_click "$dialog" 200 297   # the first row's value
road_type "3*"
xdotool mousemove --sync --window "$dialog" 200 297 click 3   # the cell's menu
menu="$(road_new_window "$main" "$dialog")"
road_grab "$menu" grid_menu
road_click "$menu" 83 166     # Algorithmic Values
values="$(road_new_window "$main" "$dialog" "$menu")"
road_grab "$values" grid_menu_values
road_click "$values" 36 34    # ~a
road_grab "$dialog" grid_cell
road_key Return
road_save_variable

# Escape in the Equation Editor, typed into, is its Cancel: nothing is inserted.
road_click "$main" 80 136   # Equation Editor
equation="$(road_window 'Equation Editor')"
road_type "x+1"
road_grab "$equation" equation_editor
road_key Escape
road_until "Escape to close the Equation Editor" road_window_gone "$equation"

road_key ctrl+s
confirm="$(road_window Confirm)"
road_key Return   # Yes, save to the file it came from
road_until "the confirmation to close" road_window_gone "$confirm"
road_until "the exercise to be saved" grep -q "Walnut Maple" "$exercise"
road_type " Oak"   # the keyboard is still in the text

# The close box of the window's frame asks about the unsaved " Oak"; Cancel keeps it open.
read -r x y < <(road_window_box "$main" | awk -F'[x+]' '{print $1 + $3 - 10, $4 - 10}')
xdotool mousemove --sync "$x" "$y" click 1
question="$(road_new_window "$main")"
road_key Escape   # Cancel
road_until "the question to close" road_window_gone "$question"
sleep 1
road_program_windows | grep -qx "$main" || road_fail "Cancel did not keep the window open"

# Closed again with Alt+F4 and the typing discarded, the program quits.
xdotool windowactivate --sync "$main"
road_key alt+F4
question="$(road_new_window "$main")"
road_key alt+n   # No: discard
road_until "zelplayer to quit" road_program_gone
road_printed zelplayer.out OnDestroy

grep -q "Walnut Maple" "$exercise" || road_fail "the saved exercise lacks the typed words"
grep -q '<var name="V2".*<limit type="ge">2</limit>' "$exercise" ||
  road_fail "the saved exercise lacks the new variable V2 ≥ 2"
grep -q '<var name="b".*<expr>3\*~a</expr>' "$exercise" ||
  road_fail "the saved exercise lacks b = 3*~a built with the grid's menu"
grep -q "<formula" "$exercise" && road_fail "the Equation Editor left with Escape inserted a formula"
grep -q "Oak" "$exercise" && road_fail "the exercise was saved without Ctrl+S"
echo "road $road_name passed"
