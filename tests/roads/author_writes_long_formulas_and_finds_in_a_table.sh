#!/usr/bin/env bash
# An author in the stand-alone builder clicks into a table cell and asks Find for a word
# that stands below the table: it is found and selected, no "not found", and the dialog
# stays open: Enter again searches on (past the end, said) and never types over the word.
# Replace All of a word in a cell and below the table is taken back by one Undo. Then the author
# opens the Equation Editor, types a long sum, presses Home and End, types a deep power,
# and leaves with OK: the editor follows the caret, and the formula placed in the text is
# the one typed (not "!!ERROR"). The exercise saved with Ctrl+S holds the formula.
#   author_writes_long_formulas_and_finds_in_a_table.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
zelplayer="$1"
road_class=zelplayer

exercise="$road_out/exercise.krvex"
cat >"$exercise" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <meta name="title" value="Trees"/>
  <meta name="problemtype" value="exercise"/>
  <objects/>
  <windows>
    <window name="Question">
      <step name="Q1">
        <rvxml>
          <document stringtags="0">
            <text>Trees of the park:</text>
            <table rows="2" cols="2" borderwidth="1" cellborderwidth="1" cellpadding="4">
              <row><cell><text>oak</text></cell><cell><text>elm</text></cell></row>
              <row><cell><text>ash</text></cell><cell><text>pine</text></cell></row>
            </table>
            <text>The walnut stands below the oak table.</text>
          </document>
        </rvxml>
      </step>
    </window>
  </windows>
  <layout type="topbottom">
    <frame window="Question"/>
  </layout>
  <controller>
    <display step="Q1"/>
  </controller>
</krv>
XML

road_program_gone() { ! kill -0 "$road_program_pid" 2>/dev/null; }

road_start_x
road_run zelplayer "$zelplayer" --standalone --source "$exercise"
main="$(road_window zelplayer)"
road_printed zelplayer.out OnActivate

# Find from inside the first cell finds the word below the table: Find Next selects the
# word and the dialog stays open; no message says "not found".
road_click "$main" 267 132   # into "oak"
road_key F3
find="$(road_window Find)"
road_type walnut
road_key Return      # Find Next
sleep 1
road_grab "$main" found_from_a_cell
road_window_gone "$find" && road_fail "Find Next closed the Find dialog"
for other in $(road_program_windows); do
  [ "$other" = "$main" ] || [ "$other" = "$find" ] && continue
  road_grab "$other" unexpected_window
  road_fail "Find from a cell showed another window (\"not found\"?)"
done
road_grab "$find" find_stays_open
# Enter again is Find Next again: the search goes on from the top to the same word.
road_key Return
wrapped="$(road_new_window "$main" "$find")"
road_grab "$wrapped" find_went_on_from_the_top
road_key Return   # OK
road_until "the message to close" road_window_gone "$wrapped"
road_window_gone "$find" && road_fail "the Find dialog closed after the second Find Next"
road_key Escape
road_until "Escape to close the Find dialog" road_window_gone "$find"

# Replace All of "oak" (a cell and the text below the table), then one Undo.
road_key ctrl+h
replace="$(road_window Replace)"
road_type oak
road_key Tab
road_type maple
road_key alt+a       # Replace All
replaced="$(road_new_window "$main" "$replace")"
road_grab "$replaced" replaced_all_says
road_key Return      # OK
road_until "the message to close" road_window_gone "$replaced"
road_grab "$main" replaced_all
road_window_gone "$replace" && road_fail "Replace All closed the Replace dialog"
road_key Escape
road_until "Escape to close the Replace dialog" road_window_gone "$replace"
road_key ctrl+z      # one Undo takes back every replacement
sleep 1
road_grab "$main" replace_all_undone
road_click "$main" 440 190   # the end of the line below the table
road_key End   # the caret after the found word's line, nothing selected

# The Equation Editor follows the caret through a long sum and a deep power.
road_click "$main" 80 136   # Equation Editor
equation="$(road_window 'Equation Editor')"
sum="1"
for i in $(seq 2 60); do sum="$sum+$i"; done
road_type "$sum"
road_grab "$equation" long_sum_typed
road_key Home
road_grab "$equation" long_sum_home
road_key End
road_grab "$equation" long_sum_end
power=""
for i in $(seq 1 30); do power="${power}x^"; done
road_type "+${power}9"
road_grab "$equation" deep_power
road_key Return   # OK
road_until "OK to close the Equation Editor" road_window_gone "$equation"
road_grab "$main" formula_placed

road_key ctrl+s
confirm="$(road_window Confirm)"
road_key Return
road_until "the confirmation to close" road_window_gone "$confirm"
road_until "the exercise to be saved" grep -q "<formula" "$exercise"
grep -q "+60+x@Sup{x@Sup{x@Sup{" "$exercise" || road_fail "the saved formula is not the one typed"
grep -q "ERROR" "$exercise" && road_fail "the saved exercise holds an error"
grep -q "The walnut stands below the oak table." "$exercise" || road_fail "the text below the table was changed"
grep -q "maple" "$exercise" && road_fail "one Undo left a replacement of Replace All"
grep -q "<text>oak</text>" "$exercise" || road_fail "the cell's oak did not come back with Undo"

xdotool windowactivate --sync "$main"
road_key alt+F4
road_until "zelplayer to quit" road_program_gone
echo "road $road_name passed"
