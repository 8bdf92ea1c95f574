# Checks what the shared library offers the dynamic linker, run as
#   cmake -DLIBRARY=... -DCLIENT=... -DNM=... -DREADELF=... -DSONAME=... -P
# The library must define exactly the four operations, name the expected
# SONAME, need no C++ runtime; a client must bind the read operation to
# its link name and not to the plain name.

cmake_policy(SET CMP0057 NEW)

function(run_tool out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(symbol_names out text)
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^ @]+)")
      if(NOT CMAKE_MATCH_1 STREQUAL "A")
        list(APPEND names ${CMAKE_MATCH_2})
      endif()
    endif()
  endforeach()
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

run_tool(defined ${NM} -D --defined-only ${LIBRARY})
symbol_names(exports "${defined}")
set(expected __getutent50 endutent setutent utmpname)
list(SORT expected)
if(NOT exports STREQUAL expected)
  message(FATAL_ERROR "exports are [${exports}], expected [${expected}]")
endif()

run_tool(dynamic ${READELF} -d -W ${LIBRARY})
if(NOT dynamic MATCHES "Library soname: \\[${SONAME}\\]")
  message(FATAL_ERROR "SONAME is not ${SONAME}:\n${dynamic}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
foreach(lib IN LISTS needed)
  if(lib MATCHES "libstdc\\+\\+|libgcc_s|libc\\+\\+")
    message(FATAL_ERROR "the library needs a C++ runtime: ${lib}")
  endif()
endforeach()

run_tool(versions ${READELF} --dyn-syms -W ${LIBRARY})
foreach(name IN LISTS expected)
  if(NOT versions MATCHES " ${name}@@LOGINREC_1\\.0")
    message(FATAL_ERROR "${name} has no LOGINREC_1.0 version")
  endif()
endforeach()

if(CLIENT)
  run_tool(undefined ${NM} -D --undefined-only ${CLIENT})
  symbol_names(imports "${undefined}")
  if(NOT "__getutent50" IN_LIST imports OR "getutent" IN_LIST imports)
    message(FATAL_ERROR "client does not bind getutent to __getutent50: [${imports}]")
  endif()
endif()
message(STATUS "exports: ${exports}; needed: ${needed}")
