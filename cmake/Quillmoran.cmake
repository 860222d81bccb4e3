# Shared build settings and helper functions for every area.

find_program(QM_CCACHE ccache)
if(QM_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QM_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QM_CCACHE})
endif()

set(QM_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

if(QM_SANITIZE STREQUAL "address")
  # Recoverable, so that a suppressed report (tools/sanitizers/) does not
  # end the process; every other report still does (halt_on_error).
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fsanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QM_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT QM_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QM_SANITIZE must be empty, 'address' or 'thread'")
endif()

# The sanitizers' defaults (reports that are not the project's) for every
# test and fuzz executable; an object library so that the linker keeps them.
add_library(qm_sanitizer_defaults OBJECT ${CMAKE_SOURCE_DIR}/tools/sanitizers/SanitizerDefaults.cpp)
target_compile_definitions(qm_sanitizer_defaults PRIVATE QM_SANITIZER_DIR="${CMAKE_SOURCE_DIR}/tools/sanitizers")

# qm_add_area(<area> [DEPS <targets...>])
# One static library per folder under src/, built from every .cpp in it (not
# in subfolders listed as EXCLUDE). Public headers are included as "<area>/X.h".
function(qm_add_area area)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE;EXTRA_SOURCES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "/${ex}/")
  endforeach()
  if(NOT srcs AND NOT A_EXTRA_SOURCES)
    # An area that holds only headers so far.
    add_library(qm_${area} INTERFACE)
    target_include_directories(qm_${area} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    if(A_DEPS)
      target_link_libraries(qm_${area} INTERFACE ${A_DEPS})
    endif()
    return()
  endif()
  add_library(qm_${area} STATIC ${srcs} ${A_EXTRA_SOURCES})
  target_include_directories(qm_${area} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(qm_${area} PRIVATE ${QM_WARNINGS})
  if(A_DEPS)
    target_link_libraries(qm_${area} PUBLIC ${A_DEPS})
  endif()
endfunction()

# qm_add_test_area(<area> [DEPS <targets...>])
# One GoogleTest executable per area from every .cpp under tests/<area>/,
# registered with CTest and labelled with the area's name. Tests that need
# environment variables (SDL drivers and the like) set them themselves.
function(qm_add_test_area area)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${area}_tests ${srcs})
  target_include_directories(${area}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${area}_tests PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock
    qm_sanitizer_defaults)
  target_compile_options(${area}_tests PRIVATE ${QM_WARNINGS})
  target_compile_definitions(${area}_tests PRIVATE
    QM_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QM_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${area}_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${area} TIMEOUT 300)
endfunction()
