#!/usr/bin/env bash
# An author meets errors and new charts in the stand-alone builder: the mouse resting on an
# "!ERROR" says why (a name in angle brackets included, an axis that runs backwards), in
# the builder and in the preview; Escape closes the preview; a pie
# slice typed as -3 is refused under the dialog's own rule; a new bar chart's axis labels
# stand apart; typing right after placing a multiple choice writes its first choice. Then,
# playing the accounting table, Escape from a cell closes the preview.
#   author_meets_errors_that_say_why.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
zelplayer="$1"
source_dir="$2"
road_class=zelplayer

road_program_gone() { ! kill -0 "$road_program_pid" 2>/dev/null; }

# road_hint WINDOW X Y NAME: rests the mouse on the point and waits for the hint; grabs the
# window with the hint over it into NAME.png.
road_hint() {
  xdotool mousemove --sync --window "$1" 5 5
  sleep 0.5
  local shown
  shown="$(road_program_windows)"
  xdotool mousemove --sync --window "$1" "$2" "$3"
  xdotool mousemove --sync --window "$1" "$(($2 + 2))" "$3"
  # shellcheck disable=SC2086
  road_new_window $shown >/dev/null
  road_grab "$1" "$4"
}

road_start_x
road_run zelplayer "$zelplayer" --standalone --seed 3 --source "$source_dir/tests/roads/data/errors_that_say_why.krvex"
main="$(road_window zelplayer)"
road_printed zelplayer.out OnActivate
road_grab "$main" builder

# The builder: a variable referring to itself, a text answer without quotes, a pie slice
# that comes out negative.
road_hint "$main" 317 108 hint_variable
road_hint "$main" 407 128 hint_text_answer
road_hint "$main" 601 180 hint_pie
# The graph's x axis runs from 5 to -5: not drawn mirrored, "!ERROR" saying so.
road_hint "$main" 350 273 hint_graph_axis

# The preview: the variable whose limits cross; Escape from the answer field closes it.
road_click "$main" 897 62     # Preview Exercise
preview="$(road_window Preview)"
road_hint "$preview" 267 54 hint_preview_limits
road_click "$preview" 220 74  # the answer field
road_key Escape
road_until "Escape to close the preview" road_window_gone "$preview"
preview=""

# The pie's dialog refuses -3 under "Use positive integers or decimals only."
xdotool mousemove --sync --window "$main" 520 220 click --repeat 2 --delay 80 1
dialog="$(road_window 'Edit PieChart')"
road_click "$dialog" 79 24    # Data
road_click "$dialog" 176 337  # Value
road_key ctrl+a
road_type "-3"
road_key Return
refused="$(road_new_window "$main" "$dialog")"
road_grab "$refused" pie_refused
road_key Return
road_until "the message to close" road_window_gone "$refused"
road_grab "$dialog" pie_dialog_after
road_click "$dialog" 498 465  # Cancel
road_until "the pie dialog to close" road_window_gone "$dialog"

# A new bar chart: its dialog's preview labels the value axis apart.
road_click "$main" 80 224     # Bar Chart
dialog="$(road_window 'Edit Bar Chart')"
road_grab "$dialog" bar_chart_new
road_click "$dialog" 498 488  # Cancel
road_until "the bar chart dialog to close" road_window_gone "$dialog"

# A multiple choice placed at the end of the text; what is typed next is its first choice.
road_click "$main" 600 400    # the text
road_key ctrl+End
road_click "$main" 80 312     # Multiple-choice
sleep 1
road_type "Paris"
road_grab "$main" multiple_choice_typed

xdotool windowactivate --sync "$main"
road_key alt+F4
question="$(road_new_window "$main")"
road_key alt+n   # No: discard
road_until "zelplayer to quit" road_program_gone

# The accounting table played: Escape from a cell closes the preview.
road_run table "$zelplayer" --preview --seed 3 --source "$source_dir/examples/accounting_table.krvex"
main="$(road_window zelplayer)"
preview="$(road_window Preview)"
road_grab "$preview" accounting_table
road_click "$preview" 450 142  # the first Debit cell
road_type "12"
road_grab "$preview" accounting_typed
road_key Escape
road_until "Escape to close the preview from the table" road_window_gone "$preview"
echo "road $road_name passed"
