# CPack pre-build script for the Debian package. Runs on the staging tree
# after installation and before the package is made, so a plain
# "cmake --install" keeps the layout of the install rules (bin/, camduel.6).
# Debian wants:
#   - a game's programs in /usr/games rather than /usr/bin;
#   - manual pages and the changelog compressed with "gzip -9n", and a manual
#     page link then pointing at the compressed page.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(NOT IS_DIRECTORY "${usr}/bin")
  message(FATAL_ERROR "no usr/bin in the staging tree ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()

file(MAKE_DIRECTORY "${usr}/games")
foreach(program camduel camduel-replay)
  file(RENAME "${usr}/bin/${program}" "${usr}/games/${program}")
endforeach()
file(GLOB left_in_bin "${usr}/bin/*")
if(left_in_bin)
  message(FATAL_ERROR "unexpected programs in usr/bin: ${left_in_bin}")
endif()
file(REMOVE_RECURSE "${usr}/bin")

set(man6 "${usr}/share/man/man6")
foreach(file "${man6}/camduel.6" "${usr}/share/doc/camduel/changelog")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${file}")
  endif()
endforeach()
file(REMOVE "${man6}/camduel-replay.6")
file(CREATE_LINK camduel.6.gz "${man6}/camduel-replay.6.gz" SYMBOLIC)
