#!/usr/bin/env bash
# An author cuts the graph of a point answer and pastes it below the answer: the graph
# keeps its name X1 and the answer still names it, so the preview shows the cursor on
# the graph, the arrow keys take it to (2, 3) and Check Answer takes that as right.
# Then the author copies the whole text into a second builder, whose exercise has a
# number line X1 of its own: the graph comes in as X2 and the pasted answer names X2,
# so the second preview plays the same way; both files, saved, say so, and the second,
# opened again, plays the same way with the point dragged there by the mouse.
#   author_moves_a_point_answer.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

first="$road_out/first.krvex"
second="$road_out/second.krvex"
cat >"$first" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <objects><xygraph name="X1" grid="1" size="small" title=""><xaxis labelspacing="2" title="x" min="-5" max="5" tickspacing="1"/><yaxis labelspacing="2" title="y" min="-5" max="5" tickspacing="1"/><plot linecolor="clBlue" type="function" fx="5+x/3-2*x^2/3"/></xygraph><xycursor name="XC1" graph="X1" maxtries="3" startx="0" starty="0" clear="1" show="1"><points><pt x="2" y="3"/><pt x="-1" y="4"/></points></xycursor></objects>
  <windows>
    <window name="Question"><step name="Ask"><rvxml><document stringtags="0"><text>Plot a point of the parabola with y = 3 or 4.</text><control name="X1"/><text>Point: </text><control name="XC1" br="0"/><text>Below the point.</text></document></rvxml></step></window>
    <window name="Feedback"/>
  </windows>
  <layout type="full"><frame window="Question"/></layout>
  <controller><display step="Ask"/></controller>
</krv>
XML
sed -e 's|<objects>.*</objects>|<objects><numberline name="X1"><axis min="0" max="9" tickspacing="1"/></numberline></objects>|' \
    -e 's|<text>Plot a point.*</document>|<text>Second exercise:</text><control name="X1"/><text>Paste here: </text></document>|' "$first" >"$second"

# road_save ID FILE PATTERN: saves the builder's exercise and waits until FILE holds PATTERN.
road_save() {
  xdotool windowactivate --sync "$1"
  road_key ctrl+s
  local confirm
  confirm="$(road_window Confirm)"
  road_key Return   # Yes, save to the file it came from
  road_until "the confirmation to close" road_window_gone "$confirm"
  road_until "$2 to be saved" grep -q -- "$3" "$2"
}

# road_point_at NAME: where the focused point answer (its amber ring) stands in NAME.png.
road_point_at() {
  local at
  at="$(road_colour_middle "$1" '#FFCB5A')"
  [ -n "$at" ] || road_fail "no focused point in $road_out/$1.png"
  echo "$at"
}

# road_drag_point PREVIEW NAME: drags the point answer from (0, 0) to (2, 3) with the mouse;
# the length of a unit is found by moving the point one to the right with a key and back.
road_drag_point() {
  local preview="$1" name="$2" x y right unit
  read -r x y <<<"$(road_point_at "$name")"
  road_key Right
  sleep 0.5
  road_grab "$preview" "${name}_one_right"
  read -r right _ <<<"$(road_point_at "${name}_one_right")"
  unit=$((right - x))
  [ "$unit" -gt 4 ] || road_fail "the point did not move right with the key ($road_out/${name}_one_right.png)"
  road_key Left
  sleep 0.5
  road_drag "$preview" "$x" "$y" $((x + 2 * unit)) $((y - 3 * unit))
  sleep 0.5
  road_grab "$preview" "${name}_dragged"
  read -r right _ <<<"$(road_point_at "${name}_dragged")"
  # Where the mouse let go, give or take the snap to the grid's whole units.
  [ $((right - x - 2 * unit)) -ge -2 ] && [ $((right - x - 2 * unit)) -le 2 ] ||
    road_fail "the dragged point did not follow the mouse ($road_out/${name}_dragged.png)"
}

# road_play_in PREVIEW NAME HOW KNOWN...: moves the point answer from (0, 0) to (2, 3) with
# the arrow keys (HOW keys) or the mouse (HOW drag) and checks it: the praise must come.
# KNOWN are the other windows shown.
road_play_in() {
  local preview="$1" name="$2" how="$3" popup
  shift 3
  xdotool windowactivate --sync "$preview"
  # A preview opened on its own may still be laying the exercise out when it is created.
  road_shows "$preview" "$name" '#FFCB5A' 4 "the focused point answer"
  if [ "$how" = drag ]; then road_drag_point "$preview" "$name"; else road_key Right Right Up Up Up; fi
  road_click "$preview" 132 399   # Check Answer
  popup="$(road_new_window "$@" "$preview")"
  # A praise in white on a coloured badge, never the dark red "not correct".
  road_shows "$popup" "${name}_right" '#FFFFFF' 500 "that (2, 3) is right"
  [ "$(road_count_colour "${name}_right" '#B21B1B')" -eq 0 ] || road_fail "(2, 3) was taken as wrong ($road_out/${name}_right.png)"
  road_key Return
  road_until "the popup to close" road_window_gone "$popup"
}

# road_play_preview ID NAME: previews the builder's exercise and plays it.
road_play_preview() {
  xdotool windowactivate --sync "$1"
  road_click "$1" 898 62   # Preview Exercise
  local preview
  preview="$(road_window Preview)"
  road_play_in "$preview" "$2" keys "$one" "$two"
  xdotool windowactivate --sync "$preview"
  road_key alt+F4
  road_until "the preview to close" road_window_gone "$preview"
}

road_start_x
road_run first "$zelplayer" --standalone --source "$first"
one="$(road_window zelplayer)"
road_printed first.out OnActivate
two=""
xdotool windowsize --sync "$one" 1000 700 windowmove --sync "$one" 0 0
sleep 1

road_click "$one" 450 200   # just right of the graph
road_key shift+Home ctrl+x
road_key ctrl+End Return ctrl+v
road_grab "$one" moved
road_play_preview "$one" first_preview
road_save "$one" "$first" '<meta name="saved"'
grep -A1 '<text>Below the point.</text>' "$first" | grep -q '<control name="X1"/>' || road_fail "the graph was not moved"
grep -q '<xycursor name="XC1"[^>]* graph="X1"' "$first" || road_fail "the point answer lost its graph"
grep -q 'name="X2"' "$first" && road_fail "the moved graph was renamed"

road_run second "$zelplayer" --standalone --source "$second"
two="$(road_new_window "$one")"
road_printed second.out OnActivate
xdotool windowsize --sync "$two" 1000 700 windowmove --sync "$two" 0 0
sleep 1
xdotool windowactivate --sync "$one"
road_click "$one" 450 130
road_key ctrl+a ctrl+c
xdotool windowactivate --sync "$two"
road_click "$two" 450 130
road_key ctrl+End ctrl+v
road_grab "$two" pasted
road_play_preview "$two" second_preview
road_save "$two" "$second" '<meta name="saved"'
grep -q '<xygraph name="X2"' "$second" || road_fail "the pasted graph did not come in as X2"
grep -q '<xycursor name="XC1"[^>]* graph="X2"' "$second" || road_fail "the pasted point answer does not name the pasted graph"
grep -qi '<numberline name="X1"' "$second" || road_fail "the number line X1 was lost"

# The saved second exercise, opened again in a preview of its own, plays the same way.
road_run reopened "$zelplayer" --preview --seed 3 --source "$second"
three="$(road_new_window "$one" "$two")"
road_printed reopened.out OnCreate
road_play_in "$(road_window Preview)" reopened drag "$one" "$two" "$three"
echo "road $road_name passed"
