# A release says one version everywhere: the project, the newest entry of
# NEWS and of the Debian changelog, the manual pages' headers, the
# pkg-config module, the CMake package and the tool's --version.
#   cmake -DVERSION=... -DSOURCE_DIR=... -DPC=<file.pc>
#         -DCONFIG_VERSION=<loginrecConfigVersion.cmake> -DTOOL=<loginrec>
#         [-DEMULATOR="<command>"] -P CheckVersions.cmake

function(expect what found)
  if(NOT found STREQUAL VERSION)
    message(SEND_ERROR "${what} says '${found}', the project ${VERSION}")
  endif()
endfunction()

file(STRINGS ${SOURCE_DIR}/NEWS.md releases REGEX "^## [0-9]")
list(GET releases 0 newest)
string(REGEX REPLACE "^## ([^ ]*).*" "\\1" newest "${newest}")
expect("NEWS.md's newest release" "${newest}")

file(STRINGS ${SOURCE_DIR}/debian/changelog entry LIMIT_COUNT 1)
string(REGEX REPLACE "^loginrec \\(([^)-]*).*" "\\1" entry "${entry}")
expect("debian/changelog" "${entry}")

file(STRINGS ${PC} pc_version REGEX "^Version:")
string(REGEX REPLACE "^Version: *" "" pc_version "${pc_version}")
expect("${PC}" "${pc_version}")

include(${CONFIG_VERSION})
expect("the CMake package" "${PACKAGE_VERSION}")

# The operating system a page's header and footer name: this project.
foreach(page getutent.3 utmp.5)
  file(STRINGS ${SOURCE_DIR}/man/${page} th REGEX "^\\.TH ")
  string(REGEX REPLACE "^\\.TH \"[^\"]*\" \"[^\"]*\" \"[^\"]*\" \"loginrec ([^\"]*)\".*" "\\1" th "${th}")
  expect("man/${page}'s .TH" "${th}")
endforeach()
file(STRINGS ${SOURCE_DIR}/man/loginrec.1 os REGEX "^\\.Os ")
string(REGEX REPLACE "^\\.Os loginrec " "" os "${os}")
expect("man/loginrec.1's .Os" "${os}")

separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${TOOL} --version
  OUTPUT_VARIABLE said OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "^loginrec " "" said "${said}")
expect("loginrec --version" "${said}")
