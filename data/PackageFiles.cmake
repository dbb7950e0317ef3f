# Run by cpack once the install rules have filled the package's staging folder, before the
# package is made: what Debian's own packaging tools would do to the files.
set(root "${CPACK_TEMPORARY_DIRECTORY}")
if(EXISTS "${root}/usr/bin/quorix" OR NOT EXISTS "${root}/usr/games/quorix")
  message(FATAL_ERROR "Debian keeps a game in /usr/games: make the package from a build "
                      "configured with -DCMAKE_INSTALL_PREFIX=/usr (scripts/build-deb.sh does).")
endif()
# As dh_strip does: the compiler's name in .comment and the .note section say nothing to a player.
file(GLOB programs "${root}/usr/games/*" "${root}/usr/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_QUORIX_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
