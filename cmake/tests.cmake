# The tests: the fuzz targets (SCOREBOARD_FUZZ), or each folder's tests,
# linked with that folder's library alone, the end-to-end tests of the
# built programs and the checks of the tree's scripts, documents and
# format. Included by CMakeLists.txt, after the programs and their install,
# whose names it uses.

if(SCOREBOARD_FUZZ)
  set(parse_integer_layer scoreboard_base)
  set(result_file_layer scoreboard_results)
  set(directory_layer scoreboard_report)
  set(page_layer scoreboard_report)
  foreach(target parse_integer result_file directory page)
    add_executable(${target}_fuzz fuzz/${target}_fuzz.cpp)
    target_include_directories(${target}_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target}_fuzz PRIVATE ${${target}_layer} scoreboard_test_support)
    target_link_options(${target}_fuzz PRIVATE -fsanitize=fuzzer)
    # New inputs go to a scratch folder, so the committed seeds stay as they are.
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-scratch/${target})
    add_test(NAME fuzz_${target}
      COMMAND ${target}_fuzz -runs=${SCOREBOARD_FUZZ_RUNS} -seed=1
        ${CMAKE_BINARY_DIR}/fuzz-scratch/${target} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${target}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(fuzz_${target} PROPERTIES TIMEOUT 120)
  endforeach()
elseif(BUILD_TESTING)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    # Debian's GoogleTest libraries are Linux's; its sources build for Windows.
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set_property(TARGET gtest gtest_main gmock gmock_main PROPERTY COMPILE_OPTIONS -w)
    if(NOT TARGET GTest::gtest_main)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  else()
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)

  # The tests of one folder, linked with that folder's library: they see no
  # layer above it either.
  function(scoreboard_tests folder)
    cmake_parse_arguments(TESTS "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${folder}_tests ${TESTS_SOURCES})
    target_link_libraries(${folder}_tests PRIVATE ${TESTS_LINKS} scoreboard_test_support
      GTest::gtest_main)
    gtest_discover_tests(${folder}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 30)
  endfunction()

  scoreboard_tests(base SOURCES base/integer_test.cpp base/printable_test.cpp base/text_test.cpp
    base/tsv_test.cpp
    LINKS scoreboard_base)
  if(WIN32)
    set(platform_tests platform/windows_platform_test.cpp platform/windows_system_error_test.cpp)
  else()
    set(platform_tests platform/posix_platform_test.cpp platform/posix_system_error_test.cpp
      platform/posix_walk_test.cpp)
  endif()
  scoreboard_tests(platform
    SOURCES platform/file_reader_test.cpp platform/platform_contract_test.cpp
      platform/replacement_test.cpp platform/replacement_set_test.cpp ${platform_tests}
    LINKS scoreboard_platform)
  scoreboard_tests(results SOURCES results/result_file_test.cpp results/scan_test.cpp
    LINKS scoreboard_results)
  scoreboard_tests(directory SOURCES directory/directory_test.cpp LINKS scoreboard_directory)
  scoreboard_tests(report
    SOURCES report/name_cell_test.cpp report/page_test.cpp report/ranking_test.cpp
      report/stats_page_test.cpp report/title_text_test.cpp
    LINKS scoreboard_report)
  scoreboard_tests(common SOURCES programs/common/command_line_test.cpp
    programs/common/fatal_stop_test.cpp programs/common/option_reader_test.cpp
    programs/common/program_test.cpp
    programs/common/people_table_test.cpp
    LINKS scoreboard_common)
  # The programs' tests sweep failing allocations too, by their own operator new.
  scoreboard_tests(scoreboard SOURCES programs/scoreboard/driver_test.cpp
    programs/scoreboard/fault_sweep_test.cpp test_support/failing_new.cpp
    LINKS scoreboard_scoreboard)
  scoreboard_tests(scoreboard-check SOURCES programs/scoreboard-check/checker_test.cpp
    test_support/failing_new.cpp
    LINKS scoreboard_scoreboard-check)
  scoreboard_tests(scoreboard-directory
    SOURCES programs/scoreboard-directory/directory_tool_test.cpp
      programs/scoreboard-directory/tsv_test.cpp test_support/failing_new.cpp
    LINKS scoreboard_scoreboard-directory)
  scoreboard_tests(scoreboard-standings
    SOURCES programs/scoreboard-standings/contest_file_test.cpp
      programs/scoreboard-standings/driver_test.cpp
      programs/scoreboard-standings/options_test.cpp
      programs/scoreboard-standings/standings_page_test.cpp
      programs/scoreboard-standings/standings_test.cpp test_support/failing_new.cpp
    LINKS scoreboard_scoreboard-standings)
  target_compile_definitions(scoreboard-standings_tests PRIVATE
    SCOREBOARD_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # Every program's help, version and wrong command line, on each system.
  scoreboard_tests(front_door SOURCES tests/front_door_test.cpp)
  target_compile_definitions(front_door_tests PRIVATE SCOREBOARD_VERSION="${PROJECT_VERSION}")

  if(WIN32)
    # A reader that holds a file open, for the end-to-end tests through Wine
    # (dev/test-windows.sh), which run the programs as a user would.
    add_executable(hold_file test_support/hold_file.cpp)
  else()
    # End-to-end tests of the built programs.
    scoreboard_tests(end_to_end
      SOURCES tests/directory_tool_end_to_end_test.cpp tests/end_to_end_test.cpp
        tests/kernel_fixture.cpp tests/kernel_test.cpp tests/limits_test.cpp
        tests/memory_limit_test.cpp tests/permission_test.cpp tests/standings_end_to_end_test.cpp
        tests/system_call_sweep_test.cpp tests/walk_test.cpp test_support/run_binary.cpp)
    target_compile_definitions(end_to_end_tests PRIVATE
      SCOREBOARD_BINARY="$<TARGET_FILE:scoreboard>"
      SCOREBOARD_DIRECTORY_BINARY="$<TARGET_FILE:scoreboard-directory>"
      SCOREBOARD_CHECK_BINARY="$<TARGET_FILE:scoreboard-check>"
      SCOREBOARD_STANDINGS_BINARY="$<TARGET_FILE:scoreboard-standings>"
      SCOREBOARD_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
      SCOREBOARD_VERSION="${PROJECT_VERSION}")
    add_dependencies(end_to_end_tests ${scoreboard_programs})

    add_test(NAME install COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/dev/check-install.sh
      ${CMAKE_BINARY_DIR})
    add_test(NAME man_pages COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/dev/lint-man.sh ${man_pages}
      ${file_formats_page} ${CMAKE_CURRENT_SOURCE_DIR}/man/scoreboard-setup.8)
    add_test(NAME doc_examples COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/dev/test-doc-examples.sh
      ${CMAKE_BINARY_DIR})
    add_test(NAME editor_jumps COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/dev/test-editor-jump.sh
      ${CMAKE_BINARY_DIR})
    # It may install vim first.
    set_tests_properties(editor_jumps PROPERTIES TIMEOUT 300)
    add_test(NAME runner COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/dev/test-runner.sh ${CMAKE_BINARY_DIR})
    add_test(NAME layers COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/dev/check-layers.sh
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    add_test(NAME layers_reader COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/dev/test-layers-reader.sh)
    add_test(NAME need_package COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/dev/test-need-package.sh)
    add_test(NAME format COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/dev/check-format.sh
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(man_pages doc_examples layers layers_reader need_package format PROPERTIES
      TIMEOUT 60)
    # It runs the units' and the loops' command lines, and may install entr first.
    set_tests_properties(install runner PROPERTIES TIMEOUT 180)
    # Both install the build, and an install writes the units it fills in
    # and its manifest in the build folder: never two at once.
    set_tests_properties(install doc_examples PROPERTIES RESOURCE_LOCK build_install)
  endif()
endif()
