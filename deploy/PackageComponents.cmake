# Read by cpack once per generator: the .deb holds the operator's files, the archive the
# player's program directory.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL operator)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_COMPONENTS_ALL player)
endif()
