# GoogleTest: Debian's package natively; built from the sources the same package installs for the cross build.
if(VISTREL_TESTS)
  if(WIN32)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  else()
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
endif()

# vistrel_gtest_entries(<test>...): CTest entries that each run a whole Google Test program. A case that
# skipped itself fails its entry: a green run means every check ran. (Entries of gtest_discover_tests get a
# skip pattern from CMake that would win over this; their cases never skip, they fail.)
function(vistrel_gtest_entries)
  set_tests_properties(${ARGN} PROPERTIES FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# vistrel_test(<name> SOURCES ... LIBS ... [LABELS ...] [EXCLUDE pattern]): one test program, registered with
# CTest. Natively every test case becomes its own CTest test; under Wine the program runs once, which is much
# faster. Natively LABELS take the place of the label "native" (joined by "-"), under Wine they join "wine".
# EXCLUDE leaves out the cases (a Google Test filter pattern) that need a peer the program's own entry does
# not start; an entry of their own runs them.
function(vistrel_test name)
  cmake_parse_arguments(T "" "EXCLUDE" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  vistrel_strict(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE VISTREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set(_filter "")
  if(T_EXCLUDE)
    set(_filter "-${T_EXCLUDE}")
  endif()
  if(WIN32)
    if(_filter)
      add_test(NAME ${name} COMMAND ${name} --gtest_filter=${_filter})
    else()
      add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "wine;${T_LABELS}")
    vistrel_gtest_entries(${name})
  else()
    # The discovered tests carry one label: CMake 3.25 writes a list-valued property as separate arguments.
    set(_label native)
    if(T_LABELS)
      list(JOIN T_LABELS "-" _label)
    endif()
    gtest_discover_tests(${name} PROPERTIES LABELS "${_label}" DISCOVERY_TIMEOUT 60 TEST_FILTER "${_filter}")
  endif()
endfunction()
