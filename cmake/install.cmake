# Installing the door for a sysop, and its Debian package.
#
#   cmake --install build --prefix /usr/local     (or make install PREFIX=...)
#   make package                                   (build/vokrina_*.deb)
#
# bin/vokrina finds share/vokrina beside it (bin/../share/vokrina), so an
# installed, unpacked (dpkg-deb -x) or relocated tree works as it is. In the
# build tree the game's files are copied to build/share/vokrina for the same
# lookup.
include(GNUInstallDirs)

set(VOKRINA_VERSION 1.5.0)
set(VOKRINA_GAME_FILES
    ${PROJECT_SOURCE_DIR}/data/QUEST1.DAT ${PROJECT_SOURCE_DIR}/data/QUEST2.DAT
    ${PROJECT_SOURCE_DIR}/data/QUEST3.DAT ${PROJECT_SOURCE_DIR}/data/VOKRINA.DAT)
target_compile_definitions(vokrina_game PRIVATE
    VOKRINA_VERSION="${VOKRINA_VERSION}")

add_custom_command(TARGET vokrina POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/share/vokrina
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VOKRINA_GAME_FILES}
            ${PROJECT_BINARY_DIR}/share/vokrina/
    VERBATIM)

install(TARGETS vokrina RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT vokrina)
install(FILES ${VOKRINA_GAME_FILES}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vokrina COMPONENT vokrina)
install(FILES README.md docs/sysops.md docs/boards.md docs/league.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vokrina COMPONENT vokrina)
install(FILES docs/man/vokrina.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT vokrina)
install(FILES docs/man/vantrel.7
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man7 COMPONENT vokrina)

# The package holds the door only (the vokrina component): the framework's
# library and headers are for door authors building from source.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vokrina)
set(CPACK_PACKAGE_VERSION ${VOKRINA_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "multiple-choice vocabulary quiz door for bulletin-board systems")
set(CPACK_PACKAGE_CONTACT "Vokrina maintainers <vokrina@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL vokrina)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Linked on its own the program carries the C++ runtime; only the C
# library's name service may be loaded, for a host given by name.
if(VANTREL_STATIC_PROGRAM AND NOT VANTREL_SANITIZE)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vokrina is a door for bulletin-board systems: callers answer multiple-choice
vocabulary questions and the best ten scores go into a bulletin. It reads the
board's drop file (DOOR.SYS, DOOR32.SYS, DORINFOx.DEF, PCBOARD.SYS and
others) and talks to the caller on standard I/O, an inherited socket, a
connection to a board that listens, or a serial line.")
set(CPACK_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
include(CPack)

