# The installed package for door authors: libvantrel.a and
# libvantrel_testing.a, door.h, version.h and testing/fake_host.h under
# include/vantrel/ (so the "vantrel/..." include paths work as in this
# tree), and lib/cmake/Vantrel/ for find_package(Vantrel CONFIG), which gives Vantrel::vantrel and
# Vantrel::testing (the fake host). All of it is the install component
# `library`: `cmake --install build --component library` installs it alone,
# without the game (make install-library builds and installs the library
# without building the game at all).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VANTREL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vantrel)

install(TARGETS vantrel vantrel_testing EXPORT VantrelTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# A door's face only: door.h and version.h, and the fake host's header for
# its tests (which includes nothing of ours). Everything else is the
# library's own, inside the archives.
install(FILES ${PROJECT_SOURCE_DIR}/vantrel/door.h
              ${PROJECT_BINARY_DIR}/include/vantrel/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantrel COMPONENT library)
install(FILES ${PROJECT_SOURCE_DIR}/vantrel/testing/fake_host.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantrel/testing COMPONENT library)
# Its licence, with the library wherever it goes (built with the game or not).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel COMPONENT library)
install(EXPORT VantrelTargets NAMESPACE Vantrel::
        DESTINATION ${VANTREL_CMAKE_DIR} COMPONENT library)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VantrelConfig.cmake.in
    ${PROJECT_BINARY_DIR}/VantrelConfig.cmake INSTALL_DESTINATION ${VANTREL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VantrelConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VantrelConfig.cmake
              ${PROJECT_BINARY_DIR}/VantrelConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/VantrelDoor.cmake
        DESTINATION ${VANTREL_CMAKE_DIR} COMPONENT library)
