# Helpers that keep every folder's CMakeLists.txt to a few lines.
#
# krv_add_library(<folder> [DEPS targets...])
#   One static library krv_<folder> from every .cpp below the folder. Headers are
#   included as "<folder>/<file>.h" from the source root. Like the tests (below), the
#   sources are compiled eight to an object, so a name in a source file's anonymous
#   namespace must be its own within the folder.
function(krv_add_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  add_library(krv_${folder} STATIC ${sources})
  target_include_directories(krv_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(krv_${folder} PUBLIC ${ARG_DEPS})
  set_target_properties(krv_${folder} PROPERTIES AUTOMOC ON UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  set_property(GLOBAL APPEND PROPERTY KRV_ALL_LIBRARIES krv_${folder})
endfunction()

# krv_use_test_build_options(<target>)
#   Test code is compiled often and debugged rarely: in the default build its objects
#   carry line tables only (enough for a backtrace) and are optimised lightly, which
#   makes them about a third cheaper to compile and a fifth of the size to link.
function(krv_use_test_build_options target)
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -O1 -g1)
  endif()
endfunction()

# krv_add_test_suite(<folder> [DEPS targets...] [SLOW_TESTS Suite.Test...])
#   One GoogleTest binary per folder from every .cpp in tests/<folder>/, each test
#   registered with ctest and run on Qt's offscreen platform with a time-out of
#   KRV_TEST_TIMEOUT seconds (KRV_SLOW_TEST_TIMEOUT for the SLOW_TESTS), so a test that
#   waits on a window fails instead of hanging.
#   The test files are compiled eight to an object (a unity build): most of a file's
#   compile time goes to the headers it shares with its neighbours, so this makes the
#   tests about three times cheaper to build. Helpers in a test file's
#   anonymous namespace therefore need names of their own within the folder; what
#   several files use goes into the folder's support header.
function(krv_add_test_suite folder)
  cmake_parse_arguments(ARG "" "" "DEPS;SLOW_TESTS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/tests/${folder}/*.h)
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock krv_testsupport)
  target_compile_definitions(${target} PRIVATE
      KRV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KRV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${target} PROPERTIES AUTOMOC ON UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  krv_use_test_build_options(${target})
  gtest_discover_tests(${target}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${KRV_TEST_TIMEOUT}
      DISCOVERY_TIMEOUT 60)
  # Read by ctest after the tests the binary lists (the include file above comes first).
  if(ARG_SLOW_TESTS)
    set(slow ${CMAKE_CURRENT_BINARY_DIR}/${target}_slow_tests.cmake)
    file(WRITE ${slow} "set_tests_properties(${ARG_SLOW_TESTS} PROPERTIES TIMEOUT ${KRV_SLOW_TEST_TIMEOUT})\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${slow})
  endif()
endfunction()
