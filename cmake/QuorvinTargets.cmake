# qvn_add_library(NAME DIR [LIBS ...])
# qvn_add_library(NAME DIRS DIR... [SOURCES FILE...] [LIBS ...])
# A static library of every .cpp directly in DIR, or in each of the DIRS
# (subdirectories are their own libraries), plus the extra SOURCES. A library
# that holds no sources yet is an interface library, so that later work can
# fill it without touching the callers.
function(qvn_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;SOURCES;LIBS" ${ARGN})
  set(dirs ${ARG_DIRS} ${ARG_UNPARSED_ARGUMENTS})
  set(globs)
  foreach(dir ${dirs})
    list(APPEND globs ${dir}/*.cpp)
  endforeach()
  set(sources ${ARG_SOURCES})
  if(globs)
    file(GLOB globbed CONFIGURE_DEPENDS ${globs})
    list(APPEND sources ${globbed})
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# qvn_add_test(NAME [DIR] [DIRS DIR...] [GUI] [MAIN plain|wx|gui] [LIBS ...])
# One test program of every .cpp directly in DIR and in each of DIRS (paths
# relative to the calling CMakeLists.txt), run through CTest. MAIN picks the
# entry: plain GoogleTest (default), a console wx event loop, or a GUI app.
# GUI programs get the label "gui"; ./test runs them in parallel, each on a
# virtual display of its own (tests/support/on_display.sh).
function(qvn_add_test name)
  cmake_parse_arguments(ARG "GUI" "MAIN" "LIBS;DIRS" ${ARGN})
  set(dirs ${ARG_UNPARSED_ARGUMENTS} ${ARG_DIRS})
  if(NOT ARG_MAIN)
    set(ARG_MAIN plain)
  endif()
  if(ARG_GUI)
    set(ARG_MAIN gui)
  endif()
  set(sources)
  foreach(dir IN LISTS dirs)
    if(NOT IS_ABSOLUTE ${dir})
      set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    endif()
    if(NOT IS_DIRECTORY ${dir})
      message(FATAL_ERROR "qvn_add_test(${name}): no folder ${dir}")
    endif()
    file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qvn_test_main_${ARG_MAIN}
    GTest::gtest GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    QVN_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    QVN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QVN_CORPUS_DIR="${QVN_CORPUS_DIR}")
  add_dependencies(${name} qvn_corpus)
  if(ARG_GUI)
    set(labels gui)
    # Each window test takes a display of its own from ./test's pool.
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/support/on_display.sh)
  else()
    set(labels logic)
  endif()
  # A test that called GTEST_SKIP counts as skipped, not passed (older CMake
  # releases do not set the pattern themselves).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${labels} TIMEOUT 600 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
