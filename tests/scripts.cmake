# Script tests: every tests/scripts/<area>/<name>.cs is one test, run by script_runner, which execs the
# script and compares its console output with <name>.out beside it. Scripts under a "helpers" directory are
# only executed by other scripts.
# Scripts under lighting/ run with the lighting environment (scene graphs, a device, light managers), those
# under gui/ with the GUI one (an Xvfb and the recording device for canvases, the fixed-metric test font,
# the default profiles), those under game/ with the game layer started, those under ts/ with the shape one
# (a null device and the outside shape writer and reader), those under inspector/ with the GUI one and the
# inspected test classes with "dumpInspector".
set(script_runner_dir ${CMAKE_CURRENT_SOURCE_DIR}/support/scriptRunner)
add_executable(script_runner ${script_runner_dir}/scriptRunner.cpp ${script_runner_dir}/plainEnvironment.cpp)
target_link_libraries(script_runner PRIVATE skelmore_engine_tested)
add_executable(lighting_script_runner ${script_runner_dir}/scriptRunner.cpp ${script_runner_dir}/lightingEnvironment.cpp)
target_link_libraries(lighting_script_runner PRIVATE skelmore_engine_tested)
add_executable(gui_script_runner ${script_runner_dir}/scriptRunner.cpp ${script_runner_dir}/guiEnvironment.cpp)
# The test support brings the Xvfb and the test source directory.
target_link_libraries(gui_script_runner PRIVATE skelmore_test_support)
add_dependencies(gui_script_runner SkelmoreD3DX9)
add_executable(inspector_script_runner ${script_runner_dir}/scriptRunner.cpp ${script_runner_dir}/guiEnvironment.cpp
  ${script_runner_dir}/inspectorClasses.cpp)
target_link_libraries(inspector_script_runner PRIVATE skelmore_test_support)
add_dependencies(inspector_script_runner SkelmoreD3DX9)
add_executable(game_script_runner ${script_runner_dir}/scriptRunner.cpp ${script_runner_dir}/gameEnvironment.cpp)
target_link_libraries(game_script_runner PRIVATE skelmore_engine_tested)
add_executable(shape_script_runner ${script_runner_dir}/scriptRunner.cpp ${script_runner_dir}/shapeEnvironment.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/runTool.cpp)
target_link_libraries(shape_script_runner PRIVATE skelmore_engine_tested)
target_include_directories(shape_script_runner PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(shape_script_runner PRIVATE SKELMORE_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")

file(GLOB_RECURSE SKELMORE_SCRIPT_TESTS CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/scripts
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*.cs)
foreach(script ${SKELMORE_SCRIPT_TESTS})
  if(script MATCHES "(^|/)helpers/")
    continue()
  endif()
  string(REGEX REPLACE "\\.cs$" "" name ${script})
  set(runner script_runner)
  if(script MATCHES "^lighting/")
    set(runner lighting_script_runner)
  elseif(script MATCHES "^gui/")
    set(runner gui_script_runner)
  elseif(script MATCHES "^inspector/")
    set(runner inspector_script_runner)
  elseif(script MATCHES "^game/")
    set(runner game_script_runner)
  elseif(script MATCHES "^ts/")
    set(runner shape_script_runner)
  endif()
  add_test(NAME script/${name} COMMAND ${runner} ${CMAKE_CURRENT_SOURCE_DIR}/scripts ${script})
  set_tests_properties(script/${name} PROPERTIES TIMEOUT 120)
endforeach()
