# Helpers shared by the rooms' CMakeLists.

# ks_add_room_tests(<name> [DIR <room dir>] LIBS <targets...>)
# Builds every tests/*.cpp of the room (the calling folder unless DIR is given)
# into one test program and registers each test case with CTest. Fixtures
# beside the tests are found through KS_TEST_DATA_DIR.
function(ks_add_room_tests name)
  if(NOT KS_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kscore_testing GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KS_TEST_DATA_DIR="${ARG_DIR}/tests/data"
    KS_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/../shared/samples")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
