# pugixml: Debian's package natively; compiled from the fetched Debian source for the cross build, and for
# the fuzz build, where the parser is instrumented with the rest.
if(WIN32 OR VISTREL_FUZZ)
  file(GLOB _pugi_dirs LIST_DIRECTORIES true "${VISTREL_DEPS_DIR}/pugixml-*")
  list(SORT _pugi_dirs)
  list(GET _pugi_dirs -1 _pugi_dir)
  if(NOT EXISTS "${_pugi_dir}/src/pugixml.cpp")
    message(FATAL_ERROR "pugixml sources not found under ${VISTREL_DEPS_DIR}; run scripts/setup")
  endif()
  add_library(pugixml STATIC "${_pugi_dir}/src/pugixml.cpp")
  target_include_directories(pugixml SYSTEM PUBLIC "${_pugi_dir}/src")
  add_library(pugixml::pugixml ALIAS pugixml)
  if(WIN32)
    # Without its std::istream/std::ostream overloads, which nothing here uses: they pull the stream
    # classes into the exe.
    target_compile_definitions(pugixml PUBLIC PUGIXML_NO_STL)
  endif()
else()
  find_package(pugixml REQUIRED)
  if(NOT TARGET pugixml::pugixml)
    add_library(pugixml::pugixml ALIAS pugixml)
  endif()
endif()
# RapidJSON (header-only): Debian's package for both builds. The cross build cannot take the machine's
# /usr/include as a whole, so it gets a copy of the library's own folder.
set(_rapidjson_headers /usr/include/rapidjson)
if(NOT EXISTS "${_rapidjson_headers}/reader.h")
  message(FATAL_ERROR "RapidJSON headers not found under ${_rapidjson_headers}; run scripts/setup")
endif()
add_library(rapidjson INTERFACE)
if(WIN32)
  file(COPY "${_rapidjson_headers}" DESTINATION "${CMAKE_BINARY_DIR}/rapidjson-include")
  target_include_directories(rapidjson SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/rapidjson-include")
endif()
# With its std::string overloads; the parser's SSE paths stay off (one binary for every processor).
target_compile_definitions(rapidjson INTERFACE RAPIDJSON_HAS_STDSTRING=1)

if(NOT WIN32)
  find_package(CURL REQUIRED)
  find_package(Threads REQUIRED)
endif()

if(WIN32)
  # One self-contained exe: no MinGW runtime DLLs next to it.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # A small exe: each function and datum in a section of its own, so that the linker drops whatever
  # nothing calls; optimised for size, as start-up waits for files and windows, not for the processor.
  add_compile_options(-ffunction-sections -fdata-sections $<$<CONFIG:Release>:-Os>)
  add_link_options(-Wl,--gc-sections)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
endif()
