#!/usr/bin/env bash
# A student plays by keyboard alone: the sample exercise is answered and checked with
# Return and moved on to a similar one; after Start Over the keys go on into the field;
# the multiple choices are answered by keys; the essay takes typed words at once; a
# guided exercise that opens paused goes on with Return. A learning aid opened with a click keeps its popup while the mouse
# goes to the popup's Continue, and the essay's sample answer is paged with Return. Two
# points on one graph are reached one after the other by Tab and back by Shift+Tab. After
# a long answer scrolled the frame sideways, Tab on shows the next question from its start.
#   student_uses_keys.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

# Plays EXERCISE in the preview with seed 3; sets $main and $preview.
play() {
  road_run zelplayer "$zelplayer" --preview --seed 3 --source "$source_dir/$1"
  main="$(road_window zelplayer)"
  if [ -n "${2:-}" ]; then
    # The builder first warns about steps it edits as one text; Return is its OK.
    road_window "$2" >/dev/null
    road_key Return
  fi
  preview="$(road_window Preview)"
  road_printed zelplayer.out OnCreate
}

road_start_x

# With this seed the preview's rectangle is 8 cm wide: its area is 8 * 10 = 80. The
# answer field has the focus from the start: no click anywhere.
play examples/sample.krvex
road_type 80
road_key Return
picture="$(road_new_window "$main" "$preview")"
road_shows "$picture" right '#00642B' 1000 "the correct-answer picture"
road_key Return   # closes the picture
road_until "the picture to close" road_window_gone "$picture"
# The solution follows and waits: Return is Continue. The exercise is then complete:
# Return is Similar Exercise, whose field has the focus again; a wrong answer there,
# checked with Return, gets the "not correct" popup.
road_key Return
sleep 1
road_grab "$preview" sample_complete
road_key Return
sleep 3   # the preview reads the exercise anew
road_type 1
road_key Return
popup="$(road_new_window "$main" "$preview")"
road_shows "$popup" similar_wrong '#B21B1B' 300 "that the answer to the similar exercise is wrong"
road_key Return   # Done
road_until "the popup to close" road_window_gone "$popup"
road_grab "$preview" sample_done
road_quit

# Start Over (a click: it has no key) empties the field and gives it the keys again: the
# right answer typed after it, checked with Return, gets the correct-answer picture.
play examples/sample.krvex
road_type 7
readonly start_over=(252 400)
road_click "$preview" "${start_over[@]}"
sleep 1
road_type 80
road_key Return
picture="$(road_new_window "$main" "$preview")"
road_shows "$picture" right_after_start_over '#00642B' 1000 "the correct-answer picture after Start Over"
road_quit

# The choice lists take the keys of radio and check groups: the arrows move the dotted
# focus mark, Space selects, Tab goes on to the next list, Return checks. C. is wrong.
play examples/multiple_choice.krvex
road_key Down Down space Tab space Down Down space Tab Down space
road_grab "$preview" choices_by_keys
road_key Return
popup="$(road_new_window "$main" "$preview")"
road_shows "$popup" choices_wrong '#B21B1B' 300 "that the choices are checked"
road_key Return   # Done
road_until "the popup to close" road_window_gone "$popup"
road_quit

# The essay has the keys from the start: a typed space goes into it, not to the
# preview's "Use spaces for commas" box (which would reload the exercise).
play examples/essay.krvex
road_grab "$preview" essay_open
road_type "Side times side"
sleep 1
road_grab "$preview" essay_typed
# The dark pixels of the essay's box in a grabbed picture.
essay_ink() {
  convert "$road_out/$1.png" -crop 500x130+90+80 +repage -colorspace gray -threshold 50% -negate \
    -format "%[fx:round(mean*w*h)]" info:
}
[ "$(essay_ink essay_typed)" -gt $(($(essay_ink essay_open) + 100)) ] || road_fail "the typed words are not in the essay"
road_quit

# The garden of runtime.krvgs is 7 m by 4 m. It opens paused on its introduction:
# Return continues to the questions (the preview shows them together), the first
# field has the focus, Return moves on to the second and, with both answered, checks.
play examples/runtime.krvgs Warning
road_grab "$preview" guided_paused
road_key Return
sleep 2
road_type 22
road_key Return
road_type 28
road_key Return
right="$(road_new_window "$main" "$preview")"
road_grab "$right" guided_right
road_key Return
road_until "the right answer's window to close" road_window_gone "$right"
road_grab "$preview" guided_answered
road_quit

# The "i" icon of the perimeter question opens a two-page popup; the mouse leaves the
# icon for the popup's Continue, which shows page 2, and its Done closes it.
play examples/learning_aids.krvgs
readonly perimeter_icon=(409 57)
road_click "$preview" "${perimeter_icon[@]}"
popup="$(road_window 'What is a perimeter.')"   # a pattern: "?" would be one
read -r width height < <(road_window_size "$popup")
xdotool mousemove --sync --window "$preview" 20 380
sleep 1
road_window_gone "$popup" && road_fail "the popup closed when the mouse left its icon"
# The Continue face is outlined in dark blue while it is enabled, grey once the last page shows.
road_shows "$popup" aid_page1 '#1B4985' 100 "an enabled Continue"
road_click "$popup" $((width / 2 - 45)) $((height - 19))   # Continue
sleep 1
road_grab "$popup" aid_page2
[ "$(road_count_colour aid_page2 '#1B4985')" -lt 20 ] || road_fail "Continue did not show the last page"
read -r width height < <(road_window_size "$popup")
road_click "$popup" $((width / 2 + 45)) $((height - 19))   # Done
road_until "the popup to close" road_window_gone "$popup"
road_quit

# The essay's two-page sample answer, paged with Return: page 2 shows whole under page 1.
play examples/essay.krvex
readonly show_answer=(373 400)
road_click "$preview" "${show_answer[@]}"
popup="$(road_new_window "$main" "$preview")"
road_shows "$popup" sample_page1 '#1B4985' 100 "an enabled Continue"
road_key Return
sleep 1
road_grab "$popup" sample_page2
[ "$(road_count_colour sample_page2 '#1B4985')" -lt 20 ] || road_fail "Return did not show the last page"
road_key Return   # Done
road_until "the sample answer to close" road_window_gone "$popup"
road_quit
# Two points on one graph, A and B, then a number line: the keys move A from the start,
# Tab goes on to B (its amber ring moves to the right half of the graph), Tab to the
# number line and Shift+Tab twice back through B to A.
play tests/roads/data/cursors_and_controls.krvex
# The amber ring of the focused point in the left or right half of the small graph.
ringed_in() {
  road_grab "$preview" "ring_$1"
  local box=44x80+95+70
  [ "$1" = right ] && box=44x80+140+70
  [ "$(convert "$road_out/ring_$1.png" -crop "$box" +repage -depth 8 txt:- | grep -ci '#FFCB5A')" -gt 5 ]
}
road_until "A ringed at the start" ringed_in left
road_key Tab Right
road_until "B ringed after Tab" ringed_in right
road_key Tab shift+Tab shift+Tab Left
road_until "A ringed after Shift+Tab" ringed_in left
road_grab "$preview" two_cursors_by_keys
road_quit
# A long answer scrolls the frame sideways; the field's Tab (Ctrl+Tab) on to the next
# question brings back its line from the start, and the first question's "a)" with it.
play tests/roads/data/wide_answer.krvex
# Dark pixels of the "a)" at the start of the first line.
question_start_shown() {
  road_grab "$preview" "$1"
  [ "$(convert "$road_out/$1.png" -crop 30x16+84+47 +repage -depth 8 txt:- | grep -ci '#000000')" -gt 3 ]
}
road_until "the first question at the start" question_start_shown wide_open
road_key ctrl+Tab
xdotool type --delay 2 -- "$(printf '7%.0s' $(seq 1 300))"
road_until "the long answer to scroll the frame" eval '! question_start_shown wide_typed'
road_key ctrl+Tab
road_until "the lines shown from their start after Tab ($road_out/wide_back.png)" question_start_shown wide_back
road_quit
echo "road $road_name passed"
