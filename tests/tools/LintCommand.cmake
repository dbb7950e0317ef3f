# lint: warnings exit 0, or 1 under --strict; a pack that fails check is reported as check reports it.
# The clean pack has a turn of sense in each puzzle and no rival answer.
file(MAKE_DIRECTORY ${WORK})
function(encode name text)
  file(WRITE ${WORK}/${name}.txt "Quorix v1.2 Puzzle File\n${text}")
  execute_process(COMMAND ${TOOL} encode ${WORK}/${name}.txt ${WORK}/${name}.dat RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "encode ${name} failed: ${rc}")
  endif()
endfunction()
encode(clean "03Swarm,Shot,Sspicy,\n03Shide,Spelt,Spour,\n")
encode(giveaway "03Ssincere,Ainsincere,Shollow,\n03Sbig,Slarge,Asmall,\n03Swarm,Shot,Sspicy,\n")
encode(bad "03Sa,Sbbb,Sc,\n03Sbig,Slarge,Asmall,\n")

execute_process(COMMAND ${TOOL} lint --strict ${WORK}/clean.dat RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "clean.dat:2: score [0-9]+ \\(letters" OR NOT out MATCHES
   "\ntotal: 4 links, 4 confirmed \\(100.0%\\)\ntotal: 0 lines with rivals \\(0 rivals\\), 0 puzzles without a turn, 0 repeated words, 0 short lines, 0 giveaways by form, 0 lines with an uncommon word, 0 links in a rare sense, 0 links in a marked sense, 0 puzzles out of order\n$")
  message(FATAL_ERROR "lint --strict of a clean pack exited ${rc}:\n${out}")
endif()

execute_process(COMMAND ${TOOL} lint ${WORK}/giveaway.dat ${WORK}/clean.dat RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "giveaway.dat:2: line 2: \"sincere\" -A-> \"insincere\" is a giveaway antonym"
   OR NOT out MATCHES "giveaway.dat:3: line 2 'large' has rivals: [^\n]*great \\([^)]*; ruled out by starter letters\\)"
   OR NOT out MATCHES "giveaway.dat:3: the puzzle has no turn of sense"
   OR NOT out MATCHES "clean.dat:2: line 2: \"warm\" -S-> \"hot\" repeats the link at [^\n]*giveaway.dat:4 line 2"
   OR NOT out MATCHES "clean.dat:2: line 1 'warm' is also in the puzzle at [^\n]*giveaway.dat:4 line 1")
  message(FATAL_ERROR "lint of a pack with warnings exited ${rc}:\n${out}")
endif()
execute_process(COMMAND ${TOOL} lint --strict ${WORK}/giveaway.dat RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "lint --strict of a pack with warnings exited ${rc}, not 1")
endif()
# words and links repeated across the files given are warnings of their own
execute_process(COMMAND ${TOOL} lint --strict ${WORK}/clean.dat ${WORK}/clean.dat RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "lint --strict of a pack given twice exited ${rc}, not 1")
endif()

execute_process(COMMAND ${TOOL} check ${WORK}/bad.dat ERROR_VARIABLE checked)
execute_process(COMMAND ${TOOL} lint ${WORK}/bad.dat RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 1 OR NOT out STREQUAL checked)
  message(FATAL_ERROR "lint of a pack that fails check exited ${rc}:\n${out}\ncheck says:\n${checked}")
endif()

execute_process(COMMAND ${TOOL} lint RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "lint without files exited ${rc}, not 2")
endif()
