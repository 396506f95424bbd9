# Project-wide helpers: one library per source folder, one test program per test folder.

function(dp_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
      # g++ 12 at -O3 reports impossible overlaps inside std::string copies (a known false
      # positive of its -Wrestrict); nothing of ours is behind it.
      $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
      # Likewise at -O3 it reports "maybe uninitialized" strings and doubles inside moved
      # std::variant and std::optional values; at -O3 those stay warnings, not errors.
      $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release>>:-Wno-error=maybe-uninitialized>)
    if(DP_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

# dp_module(<target> [DEPS <targets...>])
# Builds every .cpp in the calling folder into a static library whose public
# include root is src/, so headers are included as "engine/core/World.h".
function(dp_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    dp_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# dp_test(<target> [LIBS <targets...>])
# Builds every .cpp in the calling folder into one GoogleTest program and
# registers its cases with CTest.
function(dp_test target)
  cmake_parse_arguments(ARG "SERIAL" "" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Test programs run directly (not through CTest) still find the game's data.
  target_compile_definitions(${target} PRIVATE DP_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  dp_warnings(${target})
  set(labels ${ARG_LABELS})
  if(NOT labels)
    set(labels unit)
  endif()
  if("gl" IN_LIST labels OR "device" IN_LIST labels OR "smoke" IN_LIST labels)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/NoLeakCheck.cpp)
  endif()
  # One value per property: gtest_discover_tests cannot pass lists through. The rest of the
  # test environment (SDL's dummy audio driver) comes from the CTest presets.
  list(GET labels 0 label)
  # SERIAL: runs with no other test at the same time (a shared display's focus).
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${label}" ENVIRONMENT "DP_SOURCE_DIR=${PROJECT_SOURCE_DIR}" RUN_SERIAL "${serial}")
endfunction()

# dp_bench(<target> [LIBS <targets...>]): a Google Benchmark program from the calling folder.
function(dp_bench target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  dp_warnings(${target})
endfunction()
