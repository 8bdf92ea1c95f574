# The libraries the tool, its tests and its benchmarks build on, as
# targets of one name whichever way they are found:
#   loginrec_fmt  loginrec_cli11  loginrec_rapidjson  loginrec_nlohmann_json
# and, where it is found, loginrec_simdjson.
#
# A native build takes the installed packages.  A cross build has no
# target build of them, so it takes the four as header-only libraries
# from the build machine's include directory.  Only their own header
# directories are exposed, through links in the build tree: the target
# compiler never sees the build machine's C library headers, and no
# library of the build machine reaches the target's link.
#
# Sets LOGINREC_TOOL_DEPENDENCIES_FOUND, and LOGINREC_MISSING to what the
# tool itself lacks; nlohmann-json, for the tests and benchmarks only,
# may be missing from a build without them.

set(LOGINREC_HOST_INCLUDE_DIR /usr/include CACHE PATH
  "Where a cross build finds the header-only libraries")

# Adds what to the caller's LOGINREC_MISSING; for use inside the functions.
macro(loginrec_missing what)
  list(APPEND LOGINREC_MISSING ${what})
  set(LOGINREC_MISSING ${LOGINREC_MISSING} PARENT_SCOPE)
endmacro()

function(loginrec_host_headers target)
  set(linked ${CMAKE_BINARY_DIR}/host-headers/${target})
  foreach(entry IN LISTS ARGN)
    if(NOT EXISTS ${LOGINREC_HOST_INCLUDE_DIR}/${entry})
      loginrec_missing(${LOGINREC_HOST_INCLUDE_DIR}/${entry})
      return()
    endif()
    file(MAKE_DIRECTORY ${linked})
    file(CREATE_LINK ${LOGINREC_HOST_INCLUDE_DIR}/${entry} ${linked}/${entry}
      SYMBOLIC)
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${linked})
endfunction()

# A package's CMake target, or else, when a header is named, that header
# found on the include path, for packages installed without a CMake file.
function(loginrec_package_target target package imported)
  find_package(${package} QUIET CONFIG)
  if(TARGET ${imported})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    target_link_libraries(${target} INTERFACE ${imported})
  elseif(ARGN)
    loginrec_header_target(${target} ${ARGN})
    set(LOGINREC_MISSING ${LOGINREC_MISSING} PARENT_SCOPE)
  else()
    loginrec_missing(${package})
  endif()
endfunction()

function(loginrec_header_target target header)
  find_path(${target}_INCLUDE_DIR ${header})
  if(${target}_INCLUDE_DIR)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    target_include_directories(${target} SYSTEM INTERFACE ${${target}_INCLUDE_DIR})
  else()
    loginrec_missing(${header})
  endif()
endfunction()

set(LOGINREC_MISSING "")
if(CMAKE_CROSSCOMPILING)
  loginrec_host_headers(loginrec_fmt fmt)
  if(TARGET loginrec_fmt)
    target_compile_definitions(loginrec_fmt INTERFACE FMT_HEADER_ONLY=1)
  endif()
  loginrec_host_headers(loginrec_cli11 CLI)
  loginrec_host_headers(loginrec_rapidjson rapidjson)
  set(tool_missing "${LOGINREC_MISSING}")
  loginrec_host_headers(loginrec_nlohmann_json nlohmann)
else()
  loginrec_package_target(loginrec_fmt fmt fmt::fmt)
  loginrec_package_target(loginrec_cli11 CLI11 CLI11::CLI11 CLI/CLI.hpp)
  loginrec_header_target(loginrec_rapidjson rapidjson/reader.h)
  set(tool_missing "${LOGINREC_MISSING}")
  loginrec_package_target(loginrec_nlohmann_json nlohmann_json
    nlohmann_json::nlohmann_json)
endif()
set(LOGINREC_MISSING "${tool_missing}")

# simdjson, which make reads its input with many values at a time where
# it is found; it builds for 64-bit machines alone, and a build without
# it reads one value at a time.
if(NOT CMAKE_CROSSCOMPILING AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  find_package(simdjson QUIET CONFIG)
  if(TARGET simdjson::simdjson)
    add_library(loginrec_simdjson INTERFACE IMPORTED GLOBAL)
    target_link_libraries(loginrec_simdjson INTERFACE simdjson::simdjson)
  endif()
endif()

if(LOGINREC_MISSING)
  set(LOGINREC_TOOL_DEPENDENCIES_FOUND OFF)
else()
  set(LOGINREC_TOOL_DEPENDENCIES_FOUND ON)
endif()
