# generate against the real thesaurus: the same seed gives the same file, what it writes passes
# lint --strict (beside the pack it was told to avoid), --explain tells each proposal's links,
# and bad options are usage errors that write nothing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/other.txt "Quorix v1.2 Puzzle File\n03Swarm,Shot,Sspicy,\n03Shide,Spelt,Spour,\n")
execute_process(COMMAND ${TOOL} encode ${WORK}/other.txt ${WORK}/other.dat RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "encode failed: ${rc}")
endif()

foreach(name one two)
  execute_process(COMMAND ${TOOL} generate --seed 5 --count 6 --lines 4-6 --avoid ${WORK}/other.dat ${WORK}/${name}.txt
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT err MATCHES "6 of 6 puzzles")
    message(FATAL_ERROR "generate exited ${rc}:\n${err}")
  endif()
endforeach()
file(READ ${WORK}/one.txt one)
file(READ ${WORK}/two.txt two)
if(NOT one STREQUAL two)
  message(FATAL_ERROR "one seed gave two files:\n${one}\n---\n${two}")
endif()
if(NOT one MATCHES "^Quorix v1.2 Puzzle File\n(0[456][^\n]*\n)(0[456][^\n]*\n)(0[456][^\n]*\n)(0[456][^\n]*\n)(0[456][^\n]*\n)(0[456][^\n]*\n)$")
  message(FATAL_ERROR "not six puzzles of 4 to 6 lines:\n${one}")
endif()

execute_process(COMMAND ${TOOL} encode ${WORK}/one.txt ${WORK}/one.dat RESULT_VARIABLE rc)
execute_process(COMMAND ${TOOL} lint --strict ${WORK}/other.dat ${WORK}/one.dat RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lint --strict of the proposals exited ${rc}:\n${out}")
endif()

execute_process(COMMAND ${TOOL} generate --seed 5 --count 2 --explain ${WORK}/explained.txt
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_QUIET)
if(NOT rc EQUAL 0 OR NOT out MATCHES "#1 0[0-9]S[^\n]*\n  score [0-9]+ \\(familiarity [0-9]+[^\n]*\n  line 2 \"[^\"]+\" -[SA]-> \"[^\"]+\": ")
  message(FATAL_ERROR "generate --explain exited ${rc}:\n${out}")
endif()

foreach(bad "--lines;2-5" "--lines;6-4" "--lines;5" "--lines;4-9" "--count;0" "--count;many" "--seed;-1")
  execute_process(COMMAND ${TOOL} generate ${bad} ${WORK}/bad.txt RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR EXISTS ${WORK}/bad.txt)
    message(FATAL_ERROR "generate ${bad} exited ${rc}:\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${TOOL} generate RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "generate without OUT.txt exited ${rc}, not 2")
endif()
# a file that cannot be written is told, and the run fails
execute_process(COMMAND ${TOOL} generate --count 1 ${WORK}/no-such-folder/out.txt RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot write [^\n]*no-such-folder/out.txt: ")
  message(FATAL_ERROR "generate into a missing folder exited ${rc}:\n${err}")
endif()
