# Shared build settings and helper functions for every area.

find_program(QM_CCACHE ccache)
if(QM_CCACHE)
  # The test executables compile with a precompiled header, which ccache
  # caches only with these sloppiness settings (the header's .gch is made in
  # the same build, so its time stamps are always recent).
  set(qm_launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${QM_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${qm_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${qm_launcher})
endif()

set(QM_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# Debug information costs a third of the compile time of a large source and
# most of the link time. CI (CI=true in the environment of the first
# configure) builds without it: nobody debugs its objects, and a crash report
# names its functions from the dynamic symbol table all the same.
if("$ENV{CI}" STREQUAL "true")
  set(qm_debug_info_default OFF)
else()
  set(qm_debug_info_default ON)
endif()
option(QM_DEBUG_INFO "Compile with debug information (off by default when CI=true)" ${qm_debug_info_default})
if(NOT QM_DEBUG_INFO)
  add_compile_options(-g0)
endif()

# The test executables compile their sources in batches of eight (CMake's
# unity build): a test source parses and generates the same framework and
# library templates as its neighbours, and most of its time goes there. The
# sources of one executable then share one scope per batch: names of their
# own in an unnamed namespace must differ from those of the other sources.
option(QM_UNITY_TESTS "Compile each test executable's sources in batches" ON)

# Test sources compile at -Og in the optimising build types: the optimiser's
# later passes take most of a test source's compile time and buy a test
# nothing, while the code under test keeps the build's own level. (At -O1
# g++ 12 also warns falsely of std::string's operator+ writing out of
# bounds.)
set(QM_TEST_OPTIMIZE $<$<NOT:$<CONFIG:Debug>>:-Og>)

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

# qm_glslang_sources(<sources...>): sources that handle glslang's classes.
# glslang is built without run-time type information, so UndefinedBehavior-
# Sanitizer's dynamic-type check, which names a class's type info, cannot link
# there; these sources go without that one check.
function(qm_glslang_sources)
  if(QM_SANITIZE STREQUAL "address" OR QM_BUILD_FUZZ)
    # Compiled with options of their own, they cannot use their target's
    # precompiled header.
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# The sanitizers' defaults (reports that are not the project's) for every
# test and fuzz executable; an object library so that the linker keeps them.
add_library(qm_sanitizer_defaults OBJECT ${CMAKE_SOURCE_DIR}/tools/sanitizers/SanitizerDefaults.cpp)
target_compile_definitions(qm_sanitizer_defaults PRIVATE QM_SANITIZER_DIR="${CMAKE_SOURCE_DIR}/tools/sanitizers")

# qm_sanitized_program(<target>): a program that tests start (the player, the
# tools) gets the same defaults in sanitizer builds, and nothing otherwise.
function(qm_sanitized_program target)
  if(NOT QM_SANITIZE STREQUAL "")
    target_link_libraries(${target} PRIVATE qm_sanitizer_defaults)
  endif()
endfunction()

# qm_add_area(<area> [DEPS <targets...>] [FRONT <headers...>])
# One static library per folder under src/, built from every .cpp in it (not
# in subfolders listed as EXCLUDE). Headers are included as "<area>/X.h".
#
# FRONT names the headers other areas may include ("<area>/X.h", as they are
# spelt in an include); every other header is internal to the area. The
# area's own sources see the whole of src/; what the library exports is only
# a folder in the build tree holding links to its front (and to the headers
# the front itself includes, so that it compiles). tools/check-layers reads
# the same lists and refuses a source of another area that names an internal
# header.
# The standard headers most sources include, precompiled for each library
# and test executable.
set(QM_STANDARD_HEADERS algorithm atomic chrono cmath cstdint cstdio cstdlib cstring fstream functional map memory
    mutex set string string_view unordered_map utility vector)

# qm_precompile_headers(<target> <headers...>): the headers, spelt as in an
# angle-bracket include, precompiled for the target's C++ sources.
function(qm_precompile_headers target)
  set(pch "")
  foreach(header IN LISTS ARGN)
    list(APPEND pch "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${pch})
endfunction()

function(qm_add_area area)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE;EXTRA_SOURCES;FRONT" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY QM_FRONT_AREAS ${area})
  set_property(GLOBAL PROPERTY QM_FRONT_${area} ${A_FRONT})
  set(front_dir ${CMAKE_BINARY_DIR}/front/${area})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "/${ex}/")
  endforeach()
  if(NOT srcs AND NOT A_EXTRA_SOURCES)
    # An area that holds only headers so far.
    add_library(qm_${area} INTERFACE)
    target_include_directories(qm_${area} INTERFACE ${front_dir})
    if(A_DEPS)
      target_link_libraries(qm_${area} INTERFACE ${A_DEPS})
    endif()
    return()
  endif()
  add_library(qm_${area} STATIC ${srcs} ${A_EXTRA_SOURCES})
  target_include_directories(qm_${area} PRIVATE ${CMAKE_SOURCE_DIR}/src INTERFACE ${front_dir})
  target_compile_options(qm_${area} PRIVATE ${QM_WARNINGS})
  # Most of a source's compile time here is parsing, much of it of the same
  # standard headers: they are parsed once per area.
  qm_precompile_headers(qm_${area} ${QM_STANDARD_HEADERS})
  if(A_DEPS)
    target_link_libraries(qm_${area} PUBLIC ${A_DEPS})
  endif()
endfunction()

# qm_sees_whole_tree(<target>)
# Tests, benchmarks, fuzz targets and the build-time tools look inside the
# areas on purpose (they build fixtures with internal classes and time or fuzz
# internal functions): they see every header under src/, not only the fronts.
function(qm_sees_whole_tree target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
endfunction()

# Fills build/front/<area>/ with links to each area's front headers and to the
# headers they include, followed through every area, once every area is known.
# A change to one of those headers re-runs the configure step, so a header a
# front newly includes gets its link.
function(qm_make_fronts)
  get_property(areas GLOBAL PROPERTY QM_FRONT_AREAS)
  set(queue "")
  foreach(area IN LISTS areas)
    get_property(front GLOBAL PROPERTY QM_FRONT_${area})
    foreach(header IN LISTS front)
      if(NOT header MATCHES "^${area}/" OR NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${header})
        message(FATAL_ERROR "qm_add_area(${area}): the front header ${header} is not a file src/${area}/...")
      endif()
      list(APPEND queue ${header})
    endforeach()
  endforeach()
  set(reached "")
  while(queue)
    list(POP_FRONT queue header)
    if(header IN_LIST reached)
      continue()
    endif()
    list(APPEND reached ${header})
    file(STRINGS ${CMAKE_SOURCE_DIR}/src/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(folder ${header} DIRECTORY)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      set(beside "${folder}/${name}")
      cmake_path(NORMAL_PATH beside)
      string(REGEX MATCH "^[^/]+" top "${name}")
      if(EXISTS ${CMAKE_SOURCE_DIR}/src/${beside})
        list(APPEND queue ${beside})
      elseif(top IN_LIST areas AND EXISTS ${CMAKE_SOURCE_DIR}/src/${name})
        list(APPEND queue ${name})
      endif()
    endforeach()
  endwhile()
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/front)
  set(sources "")
  foreach(header IN LISTS reached)
    string(REGEX MATCH "^[^/]+" area "${header}")
    set(link ${CMAKE_BINARY_DIR}/front/${area}/${header})
    get_filename_component(link_dir ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${link_dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${header} ${link} SYMBOLIC)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/src/${header})
  endforeach()
  foreach(area IN LISTS areas)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/front/${area})
  endforeach()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qm_make_fronts)

# qm_add_test_area(<area> [DEPS <targets...>] [ALONE <sources...>])
# One GoogleTest executable per area from every .cpp under tests/<area>/,
# registered with CTest and labelled with the area's name. Tests that need
# environment variables (SDL drivers and the like) set them themselves.
# ALONE names the sources (relative to tests/<area>/) that compile outside
# the batches: each defines or brings in names that a neighbour defines too.
function(qm_add_test_area area)
  cmake_parse_arguments(A "" "" "DEPS;ALONE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${area}_tests ${srcs})
  target_include_directories(${area}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  qm_sees_whole_tree(${area}_tests)
  target_link_libraries(${area}_tests PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock
    qm_sanitizer_defaults)
  target_compile_options(${area}_tests PRIVATE ${QM_WARNINGS} ${QM_TEST_OPTIMIZE})
  # The test framework's header and the standard headers most tests include
  # are parsed once per executable rather than once per source.
  qm_precompile_headers(${area}_tests gtest/gtest.h ${QM_STANDARD_HEADERS})
  if(QM_UNITY_TESTS)
    set_target_properties(${area}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A batch includes its sources as headers, and g++ takes a test class
    # derived from a fixture in an unnamed namespace for a header's fault
    # (a type that each includer would see as its own); in a source it is
    # the usual form.
    target_compile_options(${area}_tests PRIVATE -Wno-subobject-linkage)
    list(TRANSFORM A_ALONE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    if(A_ALONE)
      set_source_files_properties(${A_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
  target_compile_definitions(${area}_tests PRIVATE
    QM_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QM_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${area}_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${area} TIMEOUT 300)
endfunction()
