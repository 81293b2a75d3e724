#!/usr/bin/env bash
# Long exercises stay at hand. The builder opens 300 steps of prose with a field each:
# the text shows at once, Ctrl+End goes to its end and the author types there, Ctrl+Home
# and Page Down bring back the fields left behind; Return and a paste at the top leave
# the fields at the end where they stood. A student plays the same exercise in
# the preview, answering step after step with Return; and a step of 300 fields is
# scrolled to its end, where the last field is typed into.
#   author_and_student_walk_long_exercises.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
zelplayer="$1"
road_class=zelplayer

readonly prose="A rectangle is a few cm wide and its length is two more than its width. Write its area."
# The face of an answer field in the builder's text.
readonly field_face="#D2E6FF"

# A guided exercise of $1 steps, each a paragraph and a field S<i> whose answer is i.
guided_exercise() {
  local objects="" steps="" displays="" i
  for ((i = 1; i <= $1; i++)); do
    objects+="<field name=\"S$i\" format=\"#\" rule=\"anyform\"><solution><expr>$i</expr></solution></field>"
    steps+="<step name=\"Q$i\"><rvxml><document stringtags=\"0\"><text>Step $i. $prose Type $i: </text>"
    steps+="<control name=\"S$i\" br=\"0\"/></document></rvxml></step>"
    displays+="<display step=\"Q$i\"/>"
  done
  echo "<krv><objects>$objects</objects><windows><window name=\"Question\">$steps</window></windows>" \
    "<layout type=\"full\"><frame window=\"Question\"/></layout><controller>$displays</controller></krv>"
}

# One step of $1 fields F<i>, each after a line of prose.
fields_exercise() {
  local objects="" text="" i
  for ((i = 1; i <= $1; i++)); do
    objects+="<field name=\"F$i\" format=\"#\" rule=\"anyform\"><solution><expr>$i</expr></solution></field>"
    text+="<text>Field $i. $prose </text><control name=\"F$i\" br=\"0\"/>"
  done
  echo "<krv><objects>$objects</objects><windows><window name=\"Question\"><step name=\"Q1\"><rvxml>" \
    "<document stringtags=\"0\">$text</document></rvxml></step></window></windows>" \
    "<layout type=\"full\"><frame window=\"Question\"/></layout><controller><display step=\"Q1\"/></controller></krv>"
}

# wheel WINDOW NOTCHES BUTTON: turns the wheel over the middle of the window, up with
# button 4 and down with 5.
wheel() {
  local width height
  read -r width height <<<"$(road_window_size "$1")"
  xdotool mousemove --sync --window "$1" $((width / 2)) $((height / 2))
  for _ in $(seq 1 "$2"); do xdotool click --delay 2 "$3"; done
}

# The top row of the fields' face in a picture road_grab made.
field_top() {
  timeout 30 convert "$road_out/$1.png" -depth 8 txt:- | grep -i -- "$field_face" |
    awk -F'[,: ]+' 'NR == 1 || $2 < top {top = $2} END {print top + 0}'
}

# The left end of the bottom row of the lowest field's face in a picture road_grab made.
field_lowest() {
  timeout 30 convert "$road_out/$1.png" -depth 8 txt:- | grep -i -- "$field_face" |
    awk -F'[,: ]+' '$2 > y || ($2 == y && $1 < x) {y = $2; x = $1} END {print x + 0, y + 0}'
}

quit() {
  kill "$road_program_pid"
  wait "$road_program_pid" 2>/dev/null || true
}

guided_exercise 300 >"$road_out/guided.krvex"
fields_exercise 300 >"$road_out/fields.krvex"
road_start_x

# The builder: the first steps show; Ctrl+End reaches the last step, where the typed
# word goes.
road_run zelplayer "$zelplayer" --source "$road_out/guided.krvex" --seed 3
main="$(road_window zelplayer)"
# The builder first warns that it edits the window's steps as one text; Return is its OK.
road_window Warning >/dev/null
road_key Return
road_printed zelplayer.out OnActivate
road_grab "$main" builder_opened
# The wheel brings the next controls into view, each at its place in the text: the
# fields far below waited hidden and show as they come near.
xdotool mousemove --sync --window "$main" 500 250
for _ in $(seq 1 30); do xdotool click --delay 5 5; done
sleep 1
road_shows "$main" builder_scrolled "$field_face" 400 "the fields scrolled into view"
road_key ctrl+End
road_shows "$main" builder_end "$field_face" 400 "the last field at the end of the text"
road_type " Walnut"
sleep 1
road_grab "$main" builder_end_typed
# Back at the top the first fields show again: the view hid them while the text's end
# was on screen, and shows them as they come near once more, each at its place.
road_key ctrl+Home
road_shows "$main" builder_back_home "$field_face" 400 "the first fields again, back at the top"
# Typed at the top, the text and its fields move down a line as Return splits the first
# paragraph, and come back to their places as Backspace joins it again.
first_field_top="$(field_top builder_back_home)"
road_type "At the top "
road_key Return
sleep 1
road_shows "$main" builder_top_split "$field_face" 400 "the fields after a Return at the top"
[ "$(field_top builder_top_split)" -gt "$first_field_top" ] ||
  road_fail "the first field did not move down with its line ($road_out/builder_top_split.png)"
road_key BackSpace
sleep 1
road_shows "$main" builder_top_joined "$field_face" 400 "the fields after the paragraph was joined again"
[ "$(field_top builder_top_joined)" -eq "$first_field_top" ] ||
  road_fail "the first field did not come back to its line ($road_out/builder_top_joined.png)"
road_key Next Next Next
road_shows "$main" builder_paged_down "$field_face" 400 "the fields paged down to"
# Return and a paste of three paragraphs near the top move every field below them down,
# and the fields far below stand at their places when the end of the text is reached:
# where they stood before, at the bottom of the text, and a click there reaches the last.
road_key ctrl+Home
road_type "One"
road_key Return
road_type "Two"
road_key Return
road_type "Three"
road_key Return
road_key ctrl+Home shift+Down shift+Down shift+Down ctrl+c Down Down Down ctrl+v
sleep 1
road_shows "$main" builder_top_pasted "$field_face" 400 "the fields after a Return and a paste at the top"
[ "$(field_top builder_top_pasted)" -gt "$first_field_top" ] ||
  road_fail "the first field did not move down with the pasted lines ($road_out/builder_top_pasted.png)"
road_key ctrl+End
road_shows "$main" builder_end_after_paste "$field_face" 400 "the last fields after the paste at the top"
[ "$(field_top builder_end_after_paste)" -eq "$(field_top builder_end_typed)" ] ||
  road_fail "the fields at the end moved from their places ($road_out/builder_end_after_paste.png)"
read -r last_x last_y <<<"$(field_lowest builder_end_after_paste)"
road_click "$main" $((last_x + 4)) $((last_y - 3))
sleep 1
road_shows "$main" builder_end_field_clicked "$field_face" 400 "the last field clicked"
quit

# The preview shows the steps together: Return after each answer takes the focus to
# the next field.
road_run zelplayer "$zelplayer" --preview --seed 3 --source "$road_out/guided.krvex"
main="$(road_window zelplayer)"
road_window Warning >/dev/null
road_key Return
preview="$(road_window Preview)"
road_printed zelplayer.out OnCreate
for i in 1 2 3 4 5 6 7 8; do
  road_type "$i"
  road_key Return
done
sleep 1
road_grab "$preview" guided_six_answered
# Further on the text scrolls with each step: the field waiting shows at the bottom with
# the marker beside it, and the wheel brings back the answered steps, each field in place.
for i in $(seq 9 40); do
  road_type "$i"
  road_key Return
done
sleep 1
road_grab "$preview" guided_forty_answered
wheel "$preview" 8 4
sleep 1
road_grab "$preview" guided_scrolled_back
quit

# A step of many fields: the wheel takes the text to its end, where the last field is
# clicked and typed into.
road_run zelplayer "$zelplayer" --preview --seed 3 --source "$road_out/fields.krvex"
main="$(road_window zelplayer)"
preview="$(road_window Preview)"
road_printed zelplayer.out OnCreate
road_grab "$preview" fields_opened
wheel "$preview" 500 5
sleep 1
road_grab "$preview" fields_end
# The last field sits on the text's last line, at the bottom of the frame.
road_click "$preview" 183 339
road_type 300
sleep 1
road_grab "$preview" fields_last_typed
echo "road $road_name passed"
