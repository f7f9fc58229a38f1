# Helpers that keep one rule for every subsystem: a widget-free static library from
# src/<name>/*.cpp and, when src/<name>/ui exists, a <name>_ui library for its windows.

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
  set(MX_LIBRARIES ${MX_LIBRARIES} mx_${name} CACHE INTERNAL "")
  file(GLOB_RECURSE uisrcs CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h)
  if(uisrcs)
    add_library(mx_${name}_ui STATIC ${uisrcs})
    target_link_libraries(mx_${name}_ui PUBLIC mx_${name} Qt6::Widgets ${MX_UI_DEPENDS})
    set(MX_LIBRARIES ${MX_LIBRARIES} mx_${name}_ui CACHE INTERNAL "")
  endif()
endfunction()

# One test executable per tests/<name> folder, discovered by CTest.
function(mx_tests name)
  cmake_parse_arguments(MX "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs} ${CMAKE_CURRENT_SOURCE_DIR}/common/test_main.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/common/testutil.cpp ${CMAKE_CURRENT_SOURCE_DIR}/common/childprocess.cpp)
  target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(test_${name} PRIVATE ${MX_LIBS} Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    MX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    MX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MX_BINARY_DIR="${CMAKE_BINARY_DIR}"
    MX_PRISTINE_PROGRAM_DIR="${MX_PRISTINE_PROGRAM_DIR}")
  add_dependencies(test_${name} mx_program_pristine)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
