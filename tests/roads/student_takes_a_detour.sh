#!/usr/bin/env bash
# A student takes the detour of a guided question and comes back to it with Continue,
# nothing graded; once the tries are used up, Need Help in the final feedback shows the
# detour again and the question then ends as answered, never to be answered again. In a
# detour that asks a question of its own, the question whose correct answer was shown stays
# locked and only the detour's question is checked. Then the student tabs through a journal
# entry wider than the preview and sees each cell reached, scrolling the table a line with a
# click on the scroll bar's arrow.
#   student_takes_a_detour.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

# bar_shows NAME COLOUR MIN WHAT: waits until the preview's first bar button, grabbed into
# NAME.png, shows at least MIN pixels of COLOUR.
bar_shows() {
  local deadline=$((SECONDS + ROAD_WAIT))
  while :; do
    road_grab "$preview" "$1"
    [ "$(road_count_colour "$1" "$2" "$road_first_button")" -ge "$3" ] && return
    [ $SECONDS -lt $deadline ] || road_fail "the bar does not show $4 ($road_out/$1.png)"
    sleep 0.3
  done
}

road_start_preview examples/learning_aids.krvgs
readonly detour_link=(503 59)
road_click "$preview" "${detour_link[@]}"
bar_shows detour "$road_enabled_caption" 80 "Continue after the detour"
road_click "$preview" "${road_bar_button[@]}"
# Back at the question: Check Answer waits (disabled) for the answers, and no popup grades them.
bar_shows back "$road_disabled_caption" 120 "the question waiting for its answers"
sleep 1
[ "$(road_program_windows | wc -l)" -eq 2 ] || road_fail "Continue after the detour opened a popup"

# Two wrong checks use up the tries: the final feedback shows the correct answers. Need Help
# in it shows the detour taken above again, with Continue; after it the question ends as the
# wrong answer it was, and the answer just shown can no longer be given (no Check Answer).
readonly field=(481 59) choice_b=(269 127) fill_in=(260 151) pentagon=(229 200) need_help=(390 250)
road_click "$preview" "${field[@]}"
road_type 12
road_click "$preview" "${choice_b[@]}"
road_click "$preview" "${fill_in[@]}"
sleep 0.5
road_click "$preview" "${pentagon[@]}"
bar_shows answered "$road_enabled_caption" 120 "Check Answer once every answer is in"
road_click "$preview" "${road_bar_button[@]}"
sleep 1
road_click "$preview" "${road_bar_button[@]}"
sleep 1.5
road_until "the final feedback pops up" eval '[ "$(road_program_windows | wc -l)" -eq 3 ]'
road_grab "$preview" final
road_click "$preview" "${need_help[@]}"
bar_shows again "$road_enabled_caption" 80 "Continue after the detour opened again"
road_click "$preview" "${road_bar_button[@]}"
road_until "the question to end without waiting for an answer again ($road_out/finished.png)" road_bar_empty finished
kill "$road_program_pid"
wait "$road_program_pid" 2>/dev/null || true

# A guided question T1 (21) whose detour's last step asks DF (4): after the final feedback,
# Need Help walks the detour with T1 locked in the finished colour; typing into it changes
# nothing, and Check Answer checks DF alone.
road_run zelplayer "$zelplayer" --preview --seed 3 --source "$source_dir/tests/roads/data/detour_question.krvgs"
preview="$(road_window Preview)"
readonly t1=(460 55) t1_box=40x24+445+43 df=(513 110) finished_colour='#D9E2F1'
road_shows "$preview" question '#3366CC' 20 "the question's field"
road_click "$preview" "${t1[@]}"
road_type 30
bar_shows typed "$road_enabled_caption" 120 "Check Answer once T1 holds an answer"
main="$(road_window zelplayer)"
road_click "$preview" "${road_bar_button[@]}"
try_again="$(road_new_window "$main" "$preview")"
road_click "$preview" "${road_bar_button[@]}"
road_until "the first popup to give way to the final feedback" road_window_gone "$try_again"
road_new_window "$main" "$preview" >/dev/null
road_grab "$preview" revealed
road_click "$preview" "${need_help[@]}"
bar_shows detour_again "$road_enabled_caption" 80 "Continue in the detour"
road_shows "$preview" locked "$finished_colour" 300 "T1 locked in the finished colour"
road_click "$preview" "${road_bar_button[@]}"
bar_shows detour_question "$road_disabled_caption" 120 "Check Answer waiting for DF"
road_click "$preview" "${t1[@]}"
road_type 21
road_click "$preview" "${df[@]}"
road_type 4
bar_shows detour_answered "$road_enabled_caption" 120 "Check Answer once DF holds an answer"
[ "$(road_count_colour detour_answered "$finished_colour" "$t1_box")" -ge 300 ] ||
  road_fail "T1 took the keys in the detour ($road_out/detour_answered.png)"
road_click "$preview" "${road_bar_button[@]}"
great_job="$(road_new_window "$main" "$preview")"
road_key Return
road_until "the correct-answer popup to close" road_window_gone "$great_job"
road_until "the exercise to end ($road_out/complete.png)" road_bar_empty complete
kill "$road_program_pid"
wait "$road_program_pid" 2>/dev/null || true

road_run zelplayer "$zelplayer" --preview --seed 3 --source "$source_dir/examples/accounting_table.krvex"
preview="$(road_window Preview)"
road_shows "$preview" table '#3366CC' 200 "the journal entry"   # the frames of the input cells
readonly right_arrow=(606 343) first_cell=(200 141) debit_heading=200x16+380+106 credit_heading=70x16+545+106

# The left edge of the black text in the part WxH+X+Y of the picture NAME.png.
text_left() {
  timeout 30 convert "$road_out/$1.png" -crop "$2" +repage -fill white +opaque black -format '%@' info: |
    sed 's/.*+\([0-9]*\)+[0-9]*$/\1/'
}
before="$(text_left table "$debit_heading")"
road_click "$preview" "${right_arrow[@]}"
sleep 0.5
road_grab "$preview" arrow
[ $((before - $(text_left arrow "$debit_heading"))) -eq 10 ] ||
  road_fail "a click on the scroll bar's arrow did not move the table a line ($road_out/arrow.png)"

# Tab from the first account walks the input cells to the credit of the last row.
road_click "$preview" "${first_cell[@]}"
road_key Escape   # the account's list dropped down
for press in 1 2 3 4 5; do road_key Tab; done
sleep 0.5
road_grab "$preview" credit
[ "$(road_count_colour credit '#000000' "$credit_heading")" -ge 30 ] ||
  road_fail "the credit cell with the focus is not in sight ($road_out/credit.png)"
echo "road $road_name passed"
