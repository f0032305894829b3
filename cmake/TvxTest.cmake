# tvx_add_gtest(<name> SOURCES ... [LIBS ...] [RESOURCE_LOCK lock])
# One executable per test file group, registered with CTest under its name.

# Test programs a Windows build leaves out, for what only Linux offers them.
set(tvx_linux_only_tests
  # They start the emulator program as a child (fork, exec, signals, pipes).
  tvx_emulator_program_test tvx_emulator_program_vxi11_test
  # It captures with tcpdump and decodes with tshark, programs of the host.
  hislip_decode_test
  # It takes port 111 inside a network namespace of its own.
  vxi11_port111_test
  # Its serial line is a pseudo-terminal set up through termios.
  visa_serial)

function(tvx_add_gtest name)
  cmake_parse_arguments(T "" "RESOURCE_LOCK;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(WIN32 AND name IN_LIST tvx_linux_only_tests)
    # Kept as a target that is never built, so the folder's own settings for it still apply.
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
endfunction()
