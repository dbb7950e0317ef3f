# The game's command line with no display at all: usage errors exit 2 before a display is
# looked for, and Qt's own window-system options still reach Qt.
set(cases
  # arguments, blank-separated | exit status | text on stderr or stdout
  "--bogus|2|Unknown option 'bogus'"
  "-bogus|2|Unknown option 'bogus'"
  "--relation-marks=yes|2|Unexpected value after '--relation-marks'"
  "-platform offscreen --bogus|2|Unknown option 'bogus'"
  "stray.txt|2|takes no file or other argument"
  "-platform offscreen stray.txt|2|takes no file or other argument"
  "--relation-marks|1|no display to show the game on"
  "--version|0|quorix [0-9.]+")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields -1 expected_text)
  list(GET fields -2 expected_status)
  list(GET fields 0 shown)
  separate_arguments(arguments UNIX_COMMAND "${shown}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                          ${GAME} ${arguments}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT status STREQUAL expected_status OR NOT "${out}${err}" MATCHES "${expected_text}")
    message(SEND_ERROR "quorix ${shown}: exit ${status}, not ${expected_status}:\n${out}${err}")
  endif()
endforeach()
