#!/usr/bin/env bash
# An author adds a multiple choice to a new exercise's text and types its choices with
# Tab between them: each Tab goes to the next choice, past the last into the text after
# the choices; Tab in the text types a tab. The focus never lands on a tool bar button, so
# a Space typed next opens no menu. Saved, the exercise holds every choice as typed.
#   author_tabs_through_choices.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
zelplayer="$1"
road_class=zelplayer

exercise="$road_out/exercise.krvex"
cat >"$exercise" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <meta name="title" value="Colours"/>
  <meta name="problemtype" value="exercise"/>
  <objects/>
  <windows>
    <window name="Question">
      <step name="Q1">
        <rvxml>
          <document stringtags="0">
            <text>Which colour is warm?</text>
          </document>
        </rvxml>
      </step>
    </window>
    <window name="Feedback"/>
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

road_click "$main" 600 108   # the end of the question
road_key End Return
road_click "$main" 81 312    # Multiple-choice: the caret stands in choice A
options="$(road_window 'Multiple Choice Options')"
known="$(road_program_windows | tr '\n' ' ')"
# road_no_menu WHAT: no window opened since the choices were placed (a tool bar's menu).
road_no_menu() {
  sleep 1
  for id in $(road_program_windows); do
    [[ " $known " == *" $id "* ]] && continue
    road_grab "$id" unexpected_window
    road_fail "$1 opened a window"
  done
}

road_type red
road_key Tab
road_type " blue"   # a Space first: it presses no tool bar button
road_key Tab
road_type green
road_key Tab
road_type grey
road_grab "$main" choices_typed
road_no_menu "typing with Tab between the choices"
road_key shift+Tab shift+Tab shift+Tab   # back to C, B, then A
road_type " hue"   # at the end of A
road_key Tab Tab Tab Tab   # past the last choice, into the text after the choices
road_type "a"
road_key Tab
road_type "b"
road_key shift+Tab   # types nothing
road_type " c"
road_grab "$main" text_after_the_choices
road_no_menu "Tab past the last choice"

road_key ctrl+s
confirm="$(road_window Confirm)"
road_key Return   # Yes, save to the file it came from
road_until "the confirmation to close" road_window_gone "$confirm"
road_until "the exercise to be saved" grep -q "grey" "$exercise"
for choice in "red hue" " blue" green grey; do
  grep -q "<text>$choice</text>" "$exercise" || road_fail "the choice \"$choice\" was not kept as typed"
done
grep -q "a$(printf '\t')b c\|a&#9;b c" "$exercise" || road_fail "Tab in the text after the choices did not type a tab"

xdotool windowactivate --sync "$main"
road_key alt+F4
road_until "zelplayer to quit" road_program_gone
echo "road $road_name passed"
