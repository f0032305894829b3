# Shared by the two mingw-w64 toolchains: the posix thread model (std::thread
# and std::mutex need it), the runtime linked statically so that the DLLs and
# test programs need nothing beside them, and wine to run what is built.
set(CMAKE_C_COMPILER ${TVX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TVX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TVX_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TVX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
# Wine keeps its prefix in the build tree, created on first use, and stays quiet.
find_program(TVX_WINE wine)
if(TVX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix ${TVX_WINE})
endif()
