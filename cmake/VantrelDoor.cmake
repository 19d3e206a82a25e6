# vantrel_install_door(TARGET [NAME name] [DATA file...])
#
# Installs a door's program to bin/ and its data files to share/<name>/, the
# place its `--init DIR` copies them from (bin/../share/<name>, found beside
# the program). name is the door's Program::name, the target's name when not
# given. Given by find_package(Vantrel) and by add_subdirectory alike.
function(vantrel_install_door target)
  cmake_parse_arguments(PARSE_ARGV 1 door "" "NAME" "DATA")
  if(NOT door_NAME)
    set(door_NAME ${target})
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION bin)
  if(door_DATA)
    install(FILES ${door_DATA} DESTINATION share/${door_NAME})
  endif()
endfunction()
