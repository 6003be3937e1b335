# velkaro_library(NAME [HEADER_ONLY] [SOURCES file.cpp...] [DEPS dep...])
#
# HEADER_ONLY: an interface library, whatever the folder's .cpp files make
# (a folder's headers at a lower level than its sources). Without SOURCES: a
# library from every .cpp in the calling folder. With
# SOURCES: a library from exactly these files (relative to the calling folder);
# a folder holding several libraries lists every .cpp in one of them, and the
# configure step fails on a file that is in none or in two. No sources (an
# empty folder, or SOURCES with nothing after it) make an interface library, so
# that dependants link the same way before and after it has code.
#
# NAME must stand in VELKARO_LAYERS, and every velkaro_ library in DEPS before
# it: a library links only layers below its own, so the graph has no cycle.
function(velkaro_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "HEADER_ONLY" "" "SOURCES;DEPS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velkaro_library(${name}): unexpected ${arg_UNPARSED_ARGUMENTS}; use SOURCES and DEPS")
  endif()

  list(FIND VELKARO_LAYERS ${name} level)
  if(level EQUAL -1)
    message(FATAL_ERROR "${name} is not in VELKARO_LAYERS (top-level CMakeLists.txt): give it its place in the order")
  endif()
  foreach(dep ${arg_DEPS})
    if(dep MATCHES "^velkaro_")
      list(FIND VELKARO_LAYERS ${dep} dep_level)
      if(dep_level EQUAL -1 OR NOT dep_level LESS level)
        message(FATAL_ERROR "${name} links ${dep}, which is not below it in VELKARO_LAYERS")
      endif()
    endif()
  endforeach()

  if(arg_HEADER_ONLY)
    if(DEFINED arg_SOURCES OR "SOURCES" IN_LIST arg_KEYWORDS_MISSING_VALUES)
      message(FATAL_ERROR "velkaro_library(${name}): HEADER_ONLY takes no SOURCES")
    endif()
    set(sources)
  elseif(DEFINED arg_SOURCES OR "SOURCES" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    set(sources)
    foreach(source ${arg_SOURCES})
      list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY VELKARO_LISTED_SOURCES ${sources})
    get_property(check_scheduled DIRECTORY PROPERTY VELKARO_LISTED_CHECK)
    if(NOT check_scheduled)
      set_property(DIRECTORY PROPERTY VELKARO_LISTED_CHECK ON)
      cmake_language(DEFER CALL _velkaro_check_listed_sources)
    endif()
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()

  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${arg_DEPS})
    set_property(GLOBAL APPEND PROPERTY VELKARO_STATIC_LIBRARIES ${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${arg_DEPS})
  endif()
endfunction()

# Run at the end of a folder whose libraries list their sources: every .cpp
# there belongs to exactly one of them.
function(_velkaro_check_listed_sources)
  get_property(listed DIRECTORY PROPERTY VELKARO_LISTED_SOURCES)
  file(GLOB present CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(source ${present})
    list(FIND listed ${source} first)
    if(first EQUAL -1)
      message(FATAL_ERROR "${source} is in no library's SOURCES in ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt")
    endif()
    list(REMOVE_AT listed ${first})
    if(source IN_LIST listed)
      message(FATAL_ERROR "${source} is listed twice in ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt")
    endif()
  endforeach()
  foreach(source ${listed})
    if(NOT source IN_LIST present)
      message(FATAL_ERROR "${source}, listed in ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt, does not exist")
    endif()
  endforeach()
endfunction()

# The environment every test binary runs in (discovery included): SDL's
# headless drivers, and in a sanitizer build the leak checker pointed at
# tests/support/lsan.supp (leaks of system libraries). Set as the binaries'
# launcher: gtest_discover_tests (CMake 3.25) writes a list-valued ENVIRONMENT
# out as separate words, so that only its first entry would reach the tests.
set(VELKARO_TEST_ENVIRONMENT SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_NO_SIGNAL_HANDLERS=1)
if(VELKARO_SANITIZE)
  list(APPEND VELKARO_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp")
endif()

# velkaro_test(NAME DEPS... [RESOURCE_LOCK LOCK]): one GoogleTest binary from
# every .cpp in the calling folder, its cases registered with CTest; with
# RESOURCE_LOCK no two of its cases, nor any other case holding LOCK, run at
# the same time.
function(velkaro_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "RESOURCE_LOCK" "")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE VELKARO_TEST_SUPPORT_DIR="${PROJECT_SOURCE_DIR}/tests/support")
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${VELKARO_TEST_ENVIRONMENT}")
  if(arg_RESOURCE_LOCK)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES RESOURCE_LOCK ${arg_RESOURCE_LOCK})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# For every library with sources, a program that links all of its objects and
# only what it declares in DEPS: a call into a library it does not link (one
# above it, say) fails the build there, even where no user pulls that object in.
# Not in sanitizer builds: there every virtual call through an ISurface names
# ISurface's typeinfo, which is emitted with its bodies in velkaro_graphics.
function(velkaro_link_alone_checks)
  if(VELKARO_SANITIZE)
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY VELKARO_STATIC_LIBRARIES)
  set(main ${CMAKE_BINARY_DIR}/link_alone/main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main()\n{\n    return 0;\n}\n")
  foreach(library ${libraries})
    add_executable(link_alone_${library} ${main})
    target_link_libraries(link_alone_${library} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
    set_target_properties(link_alone_${library} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_alone)
  endforeach()
endfunction()
