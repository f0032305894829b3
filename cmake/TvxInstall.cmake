# What `cmake --install` puts where: the driver library with its SONAME, the
# public header and every header it includes, a CMake package with the
# imported target tolvanex::tolvanex, a pkg-config file and the documents.
# Both builds install side by side: libraries, package and pkg-config files
# go into the multiarch library directory, the headers are the same for both.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(CMAKE_LIBRARY_ARCHITECTURE AND NOT CMAKE_INSTALL_LIBDIR MATCHES "${CMAKE_LIBRARY_ARCHITECTURE}")
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH "Object code libraries" FORCE)
endif()
set(TVX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/tolvanex)
set(TVX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/tolvanex)

# The installed header set follows the public header's own includes.
function(tvx_public_headers out)
  set(headers ${PROJECT_SOURCE_DIR}/driver/tolvanex.h)
  set(pending ${PROJECT_SOURCE_DIR}/driver/tolvanex.h)
  while(pending)
    list(POP_FRONT pending header)
    file(STRINGS ${header} lines REGEX "^#include \"[^\"]+\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
      set(found "")
      foreach(dir driver visa zrcore)
        if(NOT found AND EXISTS ${PROJECT_SOURCE_DIR}/${dir}/${name})
          set(found ${PROJECT_SOURCE_DIR}/${dir}/${name})
        endif()
      endforeach()
      if(NOT found)
        message(FATAL_ERROR "tolvanex.h includes ${name}, which is in none of driver/, visa/, zrcore/")
      endif()
      if(NOT found IN_LIST headers)
        list(APPEND headers ${found})
        list(APPEND pending ${found})
      endif()
    endforeach()
  endwhile()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()
tvx_public_headers(tvx_installed_headers)

set_target_properties(${TVX_LIBRARY_NAME} PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} EXPORT_NAME tolvanex)
target_include_directories(${TVX_LIBRARY_NAME} INTERFACE $<INSTALL_INTERFACE:${TVX_INSTALL_INCLUDEDIR}>)

install(TARGETS ${TVX_LIBRARY_NAME} EXPORT tolvanexTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${tvx_installed_headers} DESTINATION ${TVX_INSTALL_INCLUDEDIR} COMPONENT Development)

install(EXPORT tolvanexTargets NAMESPACE tolvanex:: DESTINATION ${TVX_INSTALL_CMAKEDIR} COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tolvanexConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/tolvanexConfig.cmake INSTALL_DESTINATION ${TVX_INSTALL_CMAKEDIR})
# The version file also refuses a package of the other bitness.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/tolvanexConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/tolvanexConfig.cmake
              ${PROJECT_BINARY_DIR}/package/tolvanexConfigVersion.cmake
  DESTINATION ${TVX_INSTALL_CMAKEDIR} COMPONENT Development)

# Relative to its own folder, so the file holds wherever the tree is installed.
file(RELATIVE_PATH TVX_PC_PREFIX_FROM_PCDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" TVX_PC_PREFIX_FROM_PCDIR "${TVX_PC_PREFIX_FROM_PCDIR}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/tolvanex.pc.in ${PROJECT_BINARY_DIR}/package/tolvanex.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/tolvanex.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The API reference, when the docs target has been built.
install(DIRECTORY ${PROJECT_BINARY_DIR}/docs/html DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
