#!/usr/bin/env bash
# An author copies a graph that plots ~a from one exercise into another, open in a second
# zelplayer, that has a number line named X1 and an "a" of its own. The graph arrives as
# X2 with a copy of its variable (a1), the number line stays; the second exercise, saved,
# holds both. The second exercise has no feedback window: the line of an answer field
# whose wrong answers get a feedback step arrives with the step, in a feedback window
# the paste gives the exercise, and a wrong answer gets that step; Undo takes both out,
# Redo brings them back. Cut from the first exercise, the graph arrives once more as X3.
#   author_pastes_between_exercises.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"
krvtool="$(dirname "$zelplayer")/../krvtool"

first="$road_out/first.krvex"
second="$road_out/second.krvex"
cat >"$first" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <objects><var name="a" type="int"><constraint><incl><expr>3</expr></incl></constraint></var><xygraph name="X1" grid="1" title="y = ~a x"><xaxis min="-6" max="6" tickspacing="1" labelspacing="2"/><yaxis min="-6" max="6" tickspacing="1" labelspacing="2"/><plot type="function" fx="~a*x" linecolor="clBlue"/></xygraph><field name="S1" rule="anyform"><solution><expr>4</expr></solution><defmsgwrong cw="50" ch="0"><display step="S1_wrong"/></defmsgwrong></field></objects>
  <windows><window name="Question"><step name="Q1"><rvxml><document stringtags="0"><text>The graph:</text><control name="X1"/><text>Answer: </text><control name="S1" br="0"/></document></rvxml></step></window><window name="Feedback"><step name="S1_wrong"><rvxml><document stringtags="0"><text>Count the sides again.</text></document></rvxml></step></window></windows>
  <layout type="full"><frame window="Question"/></layout>
  <controller><display step="Q1"/></controller>
</krv>
XML
sed -e 's|<objects>.*</objects>|<objects><var name="a" type="int"><constraint><incl><expr>40</expr></incl></constraint></var><numberline name="X1"><axis min="0" max="9" tickspacing="1"/></numberline></objects>|' \
    -e 's|<text>The graph:</text><control name="X1"/><text>Answer: </text><control name="S1" br="0"/>|<text>Second exercise:</text><control name="X1"/><text>Paste here: </text>|' \
    -e 's|<window name="Feedback">.*</window></windows>|</windows>|' "$first" >"$second"
grep -q '<window name="Feedback"' "$second" && road_fail "the second exercise was to have no feedback window"

road_start_two_builders "$first" "$second" --standalone

# road_take_graph KEY: selects the first exercise's graph and copies (c) or cuts (x) it.
road_take_graph() {
  xdotool windowactivate --sync "$one"
  road_click "$one" 400 176   # just right of the graph
  road_key shift+Home ctrl+"$1"
}
# road_paste_at_end: pastes at the end of the second exercise's text.
road_paste_at_end() {
  xdotool windowactivate --sync "$two"
  road_click "$two" 450 165
  road_key ctrl+End ctrl+v
}

road_take_graph c
road_paste_at_end
road_grab "$two" pasted
road_key ctrl+s
confirm="$(road_window Confirm)"
road_key Return
road_until "the confirmation to close" road_window_gone "$confirm"
road_until "the second exercise to be saved" grep -q '<xygraph name="X2"' "$second"
grep -q 'fx="~a1\*x"' "$second" || road_fail "the pasted graph does not plot its own variable"
grep -q '<var name="a1".*<expr>3</expr>' "$second" || road_fail "the graph's variable did not come along"
grep -qi '<numberline name="X1"' "$second" || road_fail "the number line X1 was lost"

# road_save_second WHAT: saves the second exercise and waits for the file to hold WHAT.
road_save_second() {
  xdotool windowactivate --sync "$two"
  road_key ctrl+s
  confirm="$(road_window Confirm)"
  road_key Return
  road_until "the confirmation to close" road_window_gone "$confirm"
  road_until "the second exercise to be saved $2" grep -q "$1" "$second"
}

# The answer field's line, pasted into the exercise without a feedback window.
xdotool windowactivate --sync "$one"
road_click "$one" 400 176
road_key ctrl+End shift+Home ctrl+c
road_paste_at_end
road_grab "$two" pasted_field
road_save_second '<step name="S1_wrong"' "with the field's feedback"
grep -q '<window name="Feedback"><step name="S1_wrong">' "$second" ||
  road_fail "the feedback step is not in a feedback window"
grep -q '<display step="S1_wrong"/>' "$second" || road_fail "the pasted field's message shows no step"
"$krvtool" play "$second" --answer S1=5 --press check >"$road_out/play.out" 2>&1
grep -q "Count the sides again." "$road_out/play.out" || road_fail "a wrong answer does not get the feedback step"
grep -q "Please try again." "$road_out/play.out" && road_fail "a wrong answer gets the generic feedback"
xdotool windowactivate --sync "$two"
road_key ctrl+z
road_grab "$two" pasted_field_undone
road_save_second '<controller>' "after Undo"
road_until "the undone paste to be saved" sh -c "! grep -q '<field name=\"S1\"' '$second'"
grep -q '<window name="Feedback"' "$second" && road_fail "Undo left the feedback window behind"
grep -q 'S1_wrong' "$second" && road_fail "Undo left the feedback step behind"
road_key ctrl+y
road_save_second '<step name="S1_wrong"' "after Redo"

road_take_graph x
road_grab "$one" cut
road_paste_at_end
road_grab "$two" pasted_again
road_key ctrl+s
confirm="$(road_window Confirm)"
road_key Return
road_until "the second exercise to be saved again" grep -q '<xygraph name="X3"' "$second"
grep -c '<var name="a1"' "$second" | grep -qx 1 || road_fail "the variable came twice"
echo "road $road_name passed"
