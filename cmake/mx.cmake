# Helpers that keep one rule for every subsystem: a widget-free static library from
# src/<name>/*.cpp and, when src/<name>/ui exists, a <name>_ui library for its windows.

include(${CMAKE_CURRENT_LIST_DIR}/pch.cmake)

set(MX_LIBRARIES "" CACHE INTERNAL "")
# The program folder the tests copy (program/CMakeLists.txt assembles it); the program itself
# runs on bin/program.
set(MX_PRISTINE_PROGRAM_DIR ${CMAKE_BINARY_DIR}/program-pristine)

function(mx_subsystem name)
  cmake_parse_arguments(MX "" "" "DEPENDS;UI_DEPENDS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/ui/")
  if(NOT srcs)
    return()
  endif()
  add_library(mx_${name} STATIC ${srcs})
  target_include_directories(mx_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(mx_${name} PUBLIC Qt6::Core Qt6::Gui ${MX_DEPENDS})
  mx_use_pch(mx_${name} core)
  set(MX_LIBRARIES ${MX_LIBRARIES} mx_${name} CACHE INTERNAL "")
  file(GLOB_RECURSE uisrcs CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h)
  if(uisrcs)
    add_library(mx_${name}_ui STATIC ${uisrcs})
    target_link_libraries(mx_${name}_ui PUBLIC mx_${name} Qt6::Widgets ${MX_UI_DEPENDS})
    mx_use_pch(mx_${name}_ui ui)
    set(MX_LIBRARIES ${MX_LIBRARIES} mx_${name}_ui CACHE INTERNAL "")
  endif()
endfunction()

# Test code drives the libraries and is compiled for a quick build: light optimisation and
# line tables only (the libraries it tests keep the build's own options). The carrier of the
# tests' precompiled headers takes the same options, which GCC requires of a header it reuses.
function(mx_test_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1 -g1>)
endfunction()

# The tests' own helpers, compiled once for every test program: main(), the test utilities,
# child processes, the Jet writer and the databases it writes, and the main window's and the
# build's fixtures.
function(mx_test_support)
  set(t ${CMAKE_CURRENT_SOURCE_DIR})
  if(MX_PCH)
    mx_pch_carrier(mx_pch_test "${MX_PCH_TEST}" Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Test
                   GTest::gtest GTest::gmock)
    mx_test_options(mx_pch_test)
  endif()
  add_library(mx_testsupport STATIC
    ${t}/common/test_main.cpp ${t}/common/testutil.cpp ${t}/common/childprocess.cpp
    ${t}/common/jetwriter.cpp ${t}/common/jetdamage.cpp ${t}/common/vetusshop.cpp ${t}/common/gestixdb.cpp
    ${t}/mainwindow/mainwindow_fixture.cpp ${t}/sitebuild/build_fixture.cpp)
  target_include_directories(mx_testsupport PUBLIC ${t})
  target_link_libraries(mx_testsupport PUBLIC ${MX_LIBRARIES} Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
  target_compile_definitions(mx_testsupport PUBLIC
    MX_TEST_DATA="${t}/data"
    MX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MX_BINARY_DIR="${CMAKE_BINARY_DIR}"
    MX_PRISTINE_PROGRAM_DIR="${MX_PRISTINE_PROGRAM_DIR}")
  mx_use_pch(mx_testsupport test)
  mx_test_options(mx_testsupport)
  set_target_properties(mx_testsupport PROPERTIES UNITY_BUILD OFF)
endfunction()

# One test executable per tests/<name> folder, discovered by CTest. The fixtures that other
# folders share are in mx_testsupport. Test files are compiled eight to a unit, like the
# libraries: a unit that uses the precompiled headers pays some seconds for the templates they
# leave to instantiate, whatever its size. Files of one folder therefore never give two helpers
# or fixtures of their anonymous namespaces the same name (the compiler refuses two of one
# kind; two overloads would pass silently): what several files need is in a shared header.
function(mx_tests name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/(mainwindow_fixture|build_fixture)\\.cpp$")
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE mx_testsupport)
  mx_use_pch(test_${name} test)
  mx_test_options(test_${name})
  add_dependencies(test_${name} mx_program_pristine)
  if(MX_TESTS_PER_SUITE)
    mx_add_suites(${name} "${srcs}")
  else()
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endif()
endfunction()

# With MX_TESTS_PER_SUITE, CTest runs each test suite of a program in one process, its tests one
# after the other (test_main gives each test empty settings), as "<folder>/<suite>". The
# sanitizer build takes it: there a process start costs more than most tests. The suites are
# read from the sources (TEST, TEST_F and TEST_P at the start of a line); the filter also takes
# the instances of a parameterised suite ("Prefix/Suite.Test/0").
function(mx_add_suites name srcs)
  set(suites)
  foreach(src ${srcs})
    file(STRINGS ${src} lines REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]+,")
    foreach(line ${lines})
      string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  foreach(suite ${suites})
    add_test(NAME ${name}/${suite} COMMAND test_${name} --gtest_filter=${suite}.*:*/${suite}.*)
    # A suite name misread from the sources selects no test: that fails, it never passes empty.
    set_tests_properties(${name}/${suite} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1800
                         FAIL_REGULAR_EXPRESSION "Running 0 tests from")
  endforeach()
endfunction()
