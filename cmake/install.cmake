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
# The notes keep the tree's layout (README.md, docs/*.md, the screenshots
# in docs/screenshots/), so every link between them and every picture the
# README shows work where they are installed.
set(VOKRINA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vokrina)
install(FILES README.md HACKING.md DESTINATION ${VOKRINA_DOC_DIR}
        COMPONENT vokrina)
install(FILES docs/sysops.md docs/boards.md docs/league.md
        DESTINATION ${VOKRINA_DOC_DIR}/docs COMPONENT vokrina)
install(DIRECTORY docs/screenshots DESTINATION ${VOKRINA_DOC_DIR}/docs
        COMPONENT vokrina FILES_MATCHING PATTERN "*.png")

# Who answers for the package: its Maintainer field, the changelog's
# trailer and the copyright file's contact. Set it for a package you hand
# out (make package MAINTAINER="Jane Sysop <jane@example.org>"); by default
# it is whoever builds, as Debian's own tools take it: DEBFULLNAME and
# DEBEMAIL, else git's user.name and user.email, else the login on this
# machine.
if(NOT VOKRINA_MAINTAINER)
  set(maintainer_name "$ENV{DEBFULLNAME}")
  set(maintainer_mail "$ENV{DEBEMAIL}")
  find_program(GIT_PROGRAM git)
  if(GIT_PROGRAM AND (maintainer_name STREQUAL "" OR maintainer_mail STREQUAL ""))
    execute_process(COMMAND ${GIT_PROGRAM} config user.name
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_name
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_PROGRAM} config user.email
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_mail
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(maintainer_name STREQUAL "")
      set(maintainer_name "${git_name}")
    endif()
    if(maintainer_mail STREQUAL "")
      set(maintainer_mail "${git_mail}")
    endif()
  endif()
  if(maintainer_name STREQUAL "" OR maintainer_mail STREQUAL "")
    execute_process(COMMAND id -un OUTPUT_VARIABLE login
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(login STREQUAL "")
      set(login "$ENV{USER}")
    endif()
    cmake_host_system_information(RESULT host QUERY FQDN)
    set(maintainer_name "${login}")
    set(maintainer_mail "${login}@${host}")
    message(STATUS "Package maintainer: ${login} <${login}@${host}> "
                   "(set VOKRINA_MAINTAINER for a package you hand out)")
  endif()
  set(VOKRINA_MAINTAINER "${maintainer_name} <${maintainer_mail}>" CACHE STRING
      "The Debian package's maintainer: Name <address>" FORCE)
endif()
if(NOT VOKRINA_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<> ]+>$")
  message(FATAL_ERROR "VOKRINA_MAINTAINER must read \"Name <address>\", "
                      "not \"${VOKRINA_MAINTAINER}\"")
endif()

# The Debian revision: a package built from this tree is revision 1 of the
# release, and its packaging changelog is changelog.Debian.gz.
set(VOKRINA_DEB_RELEASE 1)
set(VOKRINA_DEB_VERSION ${VOKRINA_VERSION}-${VOKRINA_DEB_RELEASE})

# The copyright file, machine-readable, with the licence's text from
# LICENSE (indented, its blank lines as " ."), and what the program carries
# of the toolchain's libraries when it is linked on its own.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " VOKRINA_LICENSE_TEXT " ${license}")
set(VOKRINA_STATIC_NOTE "")
if(VANTREL_STATIC_PROGRAM AND NOT VANTREL_SANITIZE AND NOT VANTREL_LIBFUZZER)
  set(VOKRINA_STATIC_NOTE "\n .\n The program is linked on its own: it carries parts of the GNU C++\n library and of GCC's runtime (GPL-3+ with the GCC Runtime Library\n Exception)")
  if(VANTREL_HAVE_STATIC_PIE)
    string(APPEND VOKRINA_STATIC_NOTE " and of the GNU C Library (LGPL-2.1+)")
  endif()
  string(APPEND VOKRINA_STATIC_NOTE
      "; their terms are in\n /usr/share/doc/libstdc++6/copyright and /usr/share/doc/libc6/copyright.")
endif()
set(VOKRINA_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in
               ${VOKRINA_DEBIAN_DIR}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in
               ${VOKRINA_DEBIAN_DIR}/changelog @ONLY)
# Compressed as Debian policy asks: gzip -9n (no name or time inside).
find_program(GZIP_PROGRAM gzip REQUIRED)
execute_process(COMMAND ${GZIP_PROGRAM} -9nc
    INPUT_FILE ${VOKRINA_DEBIAN_DIR}/changelog
    OUTPUT_FILE ${VOKRINA_DEBIAN_DIR}/changelog.Debian.gz
    RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "gzip of the Debian changelog failed: ${gzip_result}")
endif()
install(FILES ${VOKRINA_DEBIAN_DIR}/copyright
              ${VOKRINA_DEBIAN_DIR}/changelog.Debian.gz
        DESTINATION ${VOKRINA_DOC_DIR} COMPONENT vokrina)
# The manual pages, compressed the same way (man reads them so).
foreach(page vokrina.6 vantrel.7)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}
                 ${VOKRINA_DEBIAN_DIR}/${page} COPYONLY)
  execute_process(COMMAND ${GZIP_PROGRAM} -9nc
      INPUT_FILE ${VOKRINA_DEBIAN_DIR}/${page}
      OUTPUT_FILE ${VOKRINA_DEBIAN_DIR}/${page}.gz RESULT_VARIABLE gzip_result)
  if(NOT gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip of ${page} failed: ${gzip_result}")
  endif()
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${VOKRINA_DEBIAN_DIR}/${page}.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT vokrina)
endforeach()

# The package holds the door only (the vokrina component): the framework's
# library and headers are for door authors building from source.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vokrina)
set(CPACK_PACKAGE_VERSION ${VOKRINA_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "multiple-choice vocabulary quiz door for bulletin-board systems")
set(CPACK_PACKAGE_CONTACT "${VOKRINA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VOKRINA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VOKRINA_DEB_RELEASE})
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

