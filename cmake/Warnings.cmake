# Strict warnings for our own targets only; third-party code keeps its own flags.
function(vistrel_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 reports std::string appends at -O3 as overlapping copies (a known false positive of that
  # version's -Wrestrict); newer compilers don't.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
