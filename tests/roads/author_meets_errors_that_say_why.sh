#!/usr/bin/env bash
# An author meets errors and new charts in the stand-alone builder: the mouse resting on an
# "!ERROR" says why (a name in angle brackets included, an axis that runs backwards), in
# the builder and in the preview; Escape closes the preview; a pie
# slice typed as -3 is refused under the dialog's own rule; a new bar chart's axis labels
# stand apart; typing right after placing a multiple choice writes its first choice. A
# graph whose plot has no point to draw and bars beyond their axis say why, and the chart
# dialogs refuse such values; Find goes on from the top into an accounting table's cells.
# Then, playing the accounting table, Escape from a cell closes the preview.
#   author_meets_errors_that_say_why.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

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

road_start_builder --standalone --seed 3 --source "$source_dir/tests/roads/data/errors_that_say_why.krvex"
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
road_double_click "$main" 520 220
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

# Charts that cannot be drawn as they are: a graph whose only plot has no point to draw
# and a bar chart with bars beyond its axis say why; a plot defined right of 0 only draws.
road_run charts "$zelplayer" --standalone --seed 3 --source "$source_dir/tests/roads/data/charts_that_say_why.krvex"
main="$(road_window zelplayer)"
road_printed charts.out OnActivate
road_grab "$main" charts_builder
road_hint "$main" 353 178 hint_plot
road_hint "$main" 325 261 hint_bars

# The bar chart's dialog refuses 4979 on an axis that ends at 100, at the value field.
road_double_click "$main" 325 261
dialog="$(road_window 'Edit Bar Chart')"
road_click "$dialog" 145 25    # Bars
road_click "$dialog" 210 191   # Value
road_key ctrl+a
road_type "4979"
road_key Return
refused="$(road_new_window "$main" "$dialog")"
road_grab "$refused" bar_refused
road_key Return
road_until "the message to close" road_window_gone "$refused"
road_click "$dialog" 496 478   # Cancel
road_until "the bar chart dialog to close" road_window_gone "$dialog"

# The pie's dialog refuses a value that is no number, saying why.
road_double_click "$main" 449 235
dialog="$(road_window 'Edit PieChart')"
road_click "$dialog" 79 24     # Data
road_click "$dialog" 72 95     # South
road_click "$dialog" 176 337   # Value
road_key ctrl+a
road_type "abc"
road_key Return
refused="$(road_new_window "$main" "$dialog")"
road_grab "$refused" pie_refused_no_number
road_key Return
road_until "the message to close" road_window_gone "$refused"
road_click "$dialog" 498 465   # Cancel
road_until "the pie dialog to close" road_window_gone "$dialog"
xdotool windowactivate --sync "$main"
road_key alt+F4
road_until "zelplayer to quit" road_program_gone

# Find from the end of the text goes on from the top, says so, and finds "Total" in a
# cell of the accounting table, which it frames.
road_run find "$zelplayer" --standalone --seed 3 --source "$source_dir/examples/accounting_table.krvex"
main="$(road_window zelplayer)"
road_printed find.out OnActivate
road_click "$main" 578 90      # the text
road_key ctrl+End
road_key F3
dialog="$(road_window Find)"
road_type "Total"
road_key Return
said="$(road_new_window "$main" "$dialog")"
road_grab "$said" find_went_on_from_the_top
road_key Return
road_until "the message to close" road_window_gone "$said"
road_grab "$main" find_found_in_the_table
xdotool windowactivate --sync "$main"
road_key alt+F4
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
