# cpack -G DEB in a build folder configured with -DCMAKE_INSTALL_PREFIX=/usr makes
# quorix_VERSION_ARCH.deb of the install rules; scripts/build-deb.sh makes that build with the
# flags Debian builds its packages with.
set(CPACK_PACKAGE_NAME quorix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorix developers")
set(CPACK_PACKAGE_CONTACT "Quorix developers <quorix@puzzles.brindlewick.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word puzzle of synonym and antonym chains")
# Debian shows the description as it stands: lines of fewer than 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Each Quorix puzzle is a column of three to eight words or short phrases,"
  "of which only the top and the bottom show at first. Every word is a"
  "synonym or an antonym of the word above it, and its colour tells which."
  "The player works down the column one line at a time, uncovering hidden"
  "letters or putting scrambled ones in place, and the best scores enter a"
  "Hall of Fame."
  ""
  "Two packs of puzzles come with the game; quorix-pack writes and checks"
  "further packs.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://puzzles.brindlewick.example/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
# Stripped once more, of the sections plain strip keeps; the programs must be in /usr/games.
set(CPACK_QUORIX_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/data/PackageFiles.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_LICENSE GPL-3.0-or-later)
# The shared libraries give most dependencies; the faces the windows ask for come from the fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-liberation2")
# quorix-pack lint reads WordNet's database (the library itself is linked in), its sense counts, the
# broad thesaurus and the word lists.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wordnet-base, wordnet-sense-index, libaiksaurus-1.2-data, scowl")
include(CPack)
