#!/usr/bin/env bash
# Tab out of a long text and back, as a student and as an author. A student in the
# preview of one step of 300 fill-ins: Shift+Tab from the first fill-in leaves the text
# for the check box before it and Tab comes back by the text itself; Tab and Shift+Tab between two fill-ins come back to the same
# picture. An author in the builder's text of the same exercise: Ctrl+Tab and
# Ctrl+Shift+Tab from the caret find no other stop in the window, so the caret stays and a
# letter typed next lands in the text (author_after_ctrl_tab.png, ..._ctrl_shift_tab.png).
#   student_and_author_tab_out_of_a_long_text.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
zelplayer="$1"
road_class=zelplayer

exercise="$road_out/fill_ins.krvex"
{
  echo '<?xml version="1.0" encoding="UTF-8"?><krv version="1.0"><objects>'
  for ((i = 1; i <= 300; i++)); do
    echo "<fillin name=\"F$i\" correct=\"1\"><choice value=\"one\"/><choice value=\"two\"/></fillin>"
  done
  echo '</objects><windows><window name="Question"><step name="Q1"><rvxml><document stringtags="0">'
  for ((i = 1; i <= 300; i++)); do
    echo "<text>Line $i of the question, with its fill-in </text><control name=\"F$i\" br=\"0\"/><text br=\"0\"> here.</text>"
  done
  echo '</document></rvxml></step></window><window name="Feedback"/></windows><layout type="full"><frame window="Question"/></layout>'
  echo '<controller><display step="Q1"/></controller></krv>'
} >"$exercise"

road_start_preview "$exercise"
sleep 1
road_grab "$preview" student_first   # the keys start at the first fill-in
road_key Tab Tab
sleep 0.5
road_grab "$preview" student_third
road_key shift+Tab
sleep 0.5
road_grab "$preview" student_second
road_key Tab
sleep 0.5
road_grab "$preview" student_third_again
road_same_picture student_third student_third_again || road_fail "Tab after Shift+Tab did not come back to the third fill-in"
road_same_picture student_second student_third && road_fail "Shift+Tab from the third fill-in moved nothing"
road_key shift+Tab shift+Tab
sleep 0.5
road_grab "$preview" student_first_again
road_same_picture student_first student_first_again || road_fail "Shift+Tab did not come back to the first fill-in"
road_key shift+Tab
sleep 0.5
road_grab "$preview" student_out
road_same_picture student_first student_out && road_fail "Shift+Tab from the first fill-in did not leave it"
road_key Tab   # the text itself, a stop of its own
sleep 0.5
road_grab "$preview" student_text
road_same_picture student_out student_text && road_fail "Tab from the check box moved nothing"
road_key Tab
sleep 0.5
road_grab "$preview" student_back
road_same_picture student_first student_back || road_fail "Tab did not come back to the first fill-in"
kill "$road_program_pid"
wait "$road_program_pid" 2>/dev/null || true

road_run zelplayer "$zelplayer" --standalone --source "$exercise"
main="$(road_window zelplayer)"
road_printed zelplayer.out OnActivate
sleep 1
road_click "$main" 300 181   # into the text
road_key ctrl+End
road_type "a"
sleep 0.5
road_grab "$main" author_typed
road_key ctrl+Tab
road_type "b"
sleep 0.5
road_grab "$main" author_after_ctrl_tab
road_click "$main" 300 181
road_key ctrl+shift+Tab
road_type "c"
sleep 0.5
road_grab "$main" author_after_ctrl_shift_tab
echo "road $road_name passed"
