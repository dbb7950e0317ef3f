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

# A Wayland session without Qt's Wayland plugin is told so, not that there is no display; with
# the plugin, a compositor that is not there is no display. The game runs from a copy whose
# qt.conf points at a plugin folder of the test's own.
if(DEFINED WORK AND DEFINED WAYLAND_PLUGIN)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}/plugins/platforms" "${WORK}/run")
  file(COPY "${GAME}" DESTINATION "${WORK}")
  get_filename_component(game_name "${GAME}" NAME)
  file(WRITE "${WORK}/qt.conf" "[Paths]\nPlugins=plugins\n")
  foreach(plugin IN ITEMS missing present)
    if(plugin STREQUAL present)
      file(CREATE_LINK "${WAYLAND_PLUGIN}" "${WORK}/plugins/platforms/libqwayland-generic.so" SYMBOLIC)
      set(expected_text "no display to show the game on")
    else()
      set(expected_text "Qt's Wayland plugin is missing.*install qt6-wayland")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=QT_QPA_PLATFORM
                            WAYLAND_DISPLAY=quorix-no-compositor XDG_RUNTIME_DIR=${WORK}/run
                            "${WORK}/${game_name}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
    if(NOT status STREQUAL 1 OR NOT "${out}${err}" MATCHES "${expected_text}")
      message(SEND_ERROR "quorix on Wayland, its plugin ${plugin}: exit ${status}:\n${out}${err}")
    endif()
  endforeach()
endif()
