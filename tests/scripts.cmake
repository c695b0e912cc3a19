# Script tests: every tests/scripts/<area>/<name>.cs is one test, run by script_runner, which execs the
# script and compares its console output with <name>.out beside it. Scripts under a "helpers" directory are
# only executed by other scripts.
add_executable(script_runner ${CMAKE_CURRENT_SOURCE_DIR}/support/scriptRunner/scriptRunner.cpp)
target_link_libraries(script_runner PRIVATE skelmore_engine)

file(GLOB_RECURSE SKELMORE_SCRIPT_TESTS CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/scripts
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*.cs)
foreach(script ${SKELMORE_SCRIPT_TESTS})
  if(script MATCHES "(^|/)helpers/")
    continue()
  endif()
  string(REGEX REPLACE "\\.cs$" "" name ${script})
  add_test(NAME script/${name} COMMAND script_runner ${CMAKE_CURRENT_SOURCE_DIR}/scripts ${script})
  set_tests_properties(script/${name} PROPERTIES TIMEOUT 120)
endforeach()
