# The Debian package, made by "cpack -G DEB" in the build folder:
# camduel_<version>_<arch>.deb with its dependencies computed from the
# binaries by dpkg-shlibdeps. Its programs go to /usr/games, as Debian wants
# for the games section (DebianLayout.cmake); the game finds its sounds from
# there in /usr/share/camduel/data.
set(CPACK_PACKAGE_NAME camduel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the camduel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player laser duel in front of a webcam")
set(CPACK_PACKAGE_DESCRIPTION
  "Two players stand in front of a webcam, one holding a red object, the other
a blue one. The game finds each colour's blobs in every camera frame, aims
from the sharpest turn of each blob's outline and fires laser shots; a shot
that passes near the opponent's blobs explodes. camduel-replay plays the same
game on a video file, an image sequence or a built-in synthetic duel.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianLayout.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CAMDUEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
