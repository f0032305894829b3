# One precompiled header of the standard library for every C++ library target:
# most of a translation unit's compile time is spent parsing these headers.
# Used by the demo build, where the build time is what a new user waits for.
# Executables are left out: they are position-independent executables, which a
# header precompiled for shared-library code does not serve.
set(_tvx_pch_headers <string> <vector> <map> <algorithm> <memory> <mutex> <thread> <chrono> <functional>
    <condition_variable> <deque> <sstream> <atomic> <optional> <cstring> <cstdio> <cstdlib>)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/tvx_pch_host.cpp CONTENT "// holds the shared precompiled header\n")
add_library(tvx_pch_host OBJECT ${PROJECT_BINARY_DIR}/tvx_pch_host.cpp)
target_precompile_headers(tvx_pch_host PRIVATE ${_tvx_pch_headers})

function(tvx_share_pch_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target STREQUAL tvx_pch_host OR NOT type MATCHES "^(STATIC|SHARED|OBJECT|MODULE)_LIBRARY$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    if(sources MATCHES "\\.cpp")
      target_precompile_headers(${target} REUSE_FROM tvx_pch_host)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    tvx_share_pch_in(${subdirectory})
  endforeach()
endfunction()
tvx_share_pch_in(${PROJECT_SOURCE_DIR})
