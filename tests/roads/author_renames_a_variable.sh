#!/usr/bin/env bash
# An author renames the variable a to len in the Algorithmic Values List, with the keys,
# while a solution (2*~a) and a graph's title, plot and region use it. The preview still
# plots y = 3 x over its small region and takes 6 as right; the saved file names len
# everywhere and a nowhere. The list's Undo Rename (Ctrl+Z) gives a its name back.
#   author_renames_a_variable.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

exercise="$road_out/exercise.krvex"
cat >"$exercise" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <objects><var name="a" type="int"><constraint><incl><expr>3</expr></incl></constraint></var><field name="S1" rule="anyform"><solution><expr>2*~a</expr></solution></field><xygraph name="X1" grid="1" title="y = ~a x"><xaxis min="-6" max="6" tickspacing="1" labelspacing="2"/><yaxis min="-6" max="6" tickspacing="1" labelspacing="2"/><plot type="function" fx="~a*x" linecolor="clBlue"/><region x="~a" y="-3" color="$00C0FFC0"/></xygraph></objects>
  <windows>
    <window name="Question"><step name="Q1"><rvxml><document stringtags="0"><text>Twice </text><control name="a" br="0"/><text br="0"> is </text><control name="S1" br="0"/><control name="X1"/></document></rvxml></step></window>
    <window name="Feedback"/>
  </windows>
  <layout type="full"><frame window="Question"/></layout>
  <controller><display step="Q1"/></controller>
</krv>
XML

# road_open_list: opens the Algorithmic Values List; sets $list.
road_open_list() {
  road_click "$main" 61 92      # Algorithmic Values
  road_new_window "$main" >/dev/null
  road_click "$main" 239 115    # Manage/View Algorithmic Values
  list="$(road_window 'Algorithmic Values List')"
}

road_start_builder --standalone --source "$exercise"

road_open_list
road_key F2 ctrl+a   # the first row's name
road_type len
road_grab "$list" renaming
road_key Return      # takes the name, and closes the list
road_until "the list to close" road_window_gone "$list"

road_click "$main" 890 62   # Preview Exercise
preview="$(road_window Preview)"
# The region stays the small one right of x = 3 (the whole grid were some 7000 pixels).
road_shows "$preview" preview '#C0FFC0' 500 "the graph's region"
[ "$(road_count_colour preview '#C0FFC0')" -le 3000 ] || road_fail "the region floods the graph ($road_out/preview.png)"
road_type 6
road_click "$preview" 132 399   # Check Answer
popup="$(road_new_window "$main" "$preview")"
# A praise in white on a coloured badge, never the dark red "not correct".
road_shows "$popup" right '#FFFFFF' 500 "that 6 is right"
[ "$(road_count_colour right '#B21B1B')" -eq 0 ] || road_fail "6 was taken as wrong ($road_out/right.png)"
road_key Return
road_until "the popup to close" road_window_gone "$popup"
xdotool windowactivate --sync "$preview"
road_key alt+F4
road_until "the preview to close" road_window_gone "$preview"

xdotool windowactivate --sync "$main"
road_click "$main" 600 110   # back into the text, after its first line
road_key ctrl+s
confirm="$(road_window Confirm)"
road_key Return   # Yes, save to the file it came from
road_until "the confirmation to close" road_window_gone "$confirm"
road_until "the exercise to be saved" grep -q '~len' "$exercise"
grep -q '<expr>2\*~len</expr>' "$exercise" || road_fail "the solution does not follow the rename"
grep -q 'fx="~len\*x"' "$exercise" || road_fail "the plot does not follow the rename"
grep -q 'region x="~len"' "$exercise" || road_fail "the region does not follow the rename"
grep -q '~a\b' "$exercise" && road_fail "the saved exercise still refers to ~a"

# Undo Rename in the list gives the variable its name back everywhere.
road_open_list
road_key ctrl+z
road_grab "$list" undone
road_key Escape
road_until "the list to close" road_window_gone "$list"
xdotool windowactivate --sync "$main"
road_click "$main" 600 110
road_key ctrl+s
sleep 1
confirm="$(xdotool search --onlyvisible --name '^Confirm$' 2>/dev/null | head -1 || true)"
[ -n "$confirm" ] && road_key Return
road_until "the exercise to be saved again" grep -q 'fx="~a\*x"' "$exercise"
grep -q '~len' "$exercise" && road_fail "Undo Rename left references to len"

road_key alt+F4
road_until "zelplayer to quit" road_program_gone
echo "road $road_name passed"
