# Checks the includes between the core's modules against their layers, and the host's
# includes of the core; run as a script:
#   cmake -DCORE_DIR=<core folder> [-DHOST_DIR=<host folder>] -DLAYERS_FILE=<file>
#         -P CheckCoreLayers.cmake
#
# LAYERS_FILE sets KESTROVA_CORE_MODULES (every module, one folder each) and, per module,
# KESTROVA_LAYER_<module>: the modules it depends on. A file in core/<module>/ may include
# "<other>/…" only when <other> is one of those or, in turn, one of theirs. Every offending
# include is listed with its file, then the script fails. A folder that is no
# module fails too, so that a new folder is given its place in the layers.
# With HOST_DIR, the host's files are checked instead: they reach the core only through the
# modules of KESTROVA_HOST_USES (set in LAYERS_FILE), and any other "<module>/…" is listed.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED CORE_DIR OR NOT DEFINED LAYERS_FILE)
  message(FATAL_ERROR "usage: cmake -DCORE_DIR=<dir> [-DHOST_DIR=<dir>] -DLAYERS_FILE=<file> "
                      "-P CheckCoreLayers.cmake")
endif()
include("${LAYERS_FILE}")

# The modules `module` may use: its dependencies and everything they may use.
function(reachable_modules module out)
  set(reached "")
  set(pending ${KESTROVA_LAYER_${module}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST reached)
      list(APPEND reached ${next})
      list(APPEND pending ${KESTROVA_LAYER_${next}})
    endif()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

set(problems "")
set(checked 0)

# The includes of `file` (relative to `dir`, shown as `shown_dir`/`file`) that name a module
# of the core outside `allowed`, each as "<shown_dir>/<file>: <line>: <who> may use only …".
function(includes_against dir shown_dir file own allowed who out)
  set(found "")
  file(STRINGS "${dir}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "\"([A-Za-z0-9_]+)/[^\"]*\"")
      continue()
    endif()
    set(target ${CMAKE_MATCH_1})
    if(target STREQUAL own OR NOT target IN_LIST KESTROVA_CORE_MODULES OR
       target IN_LIST allowed)
      continue()
    endif()
    string(STRIP "${line}" shown)
    list(JOIN allowed ", " usable)
    if(NOT usable)
      set(usable "no other module")
    endif()
    list(APPEND found "${shown_dir}/${file}: ${shown}: ${who} may use only ${usable}")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

if(DEFINED HOST_DIR)
  file(GLOB_RECURSE files RELATIVE "${HOST_DIR}" "${HOST_DIR}/*.hpp" "${HOST_DIR}/*.cpp")
  list(SORT files)
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    includes_against("${HOST_DIR}" host "${file}" "" "${KESTROVA_HOST_USES}" "the host" found)
    list(APPEND problems ${found})
  endforeach()
  if(problems)
    list(JOIN problems "\n  " listed)
    message(FATAL_ERROR "Includes of the core against the host's layer:\n  ${listed}")
  endif()
  message(STATUS "Host includes: ${checked} files reach the core through its allowed modules")
  return()
endif()

file(GLOB folders LIST_DIRECTORIES true RELATIVE "${CORE_DIR}" "${CORE_DIR}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${CORE_DIR}/${folder}" AND NOT folder IN_LIST KESTROVA_CORE_MODULES)
    list(APPEND problems "core/${folder}/ is no module of the core: give it its place in the layers")
  endif()
endforeach()

foreach(module IN LISTS KESTROVA_CORE_MODULES)
  reachable_modules(${module} allowed)
  file(GLOB_RECURSE files RELATIVE "${CORE_DIR}" "${CORE_DIR}/${module}/*.hpp"
       "${CORE_DIR}/${module}/*.cpp")
  list(SORT files)
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    includes_against("${CORE_DIR}" core "${file}" ${module} "${allowed}" ${module} found)
    list(APPEND problems ${found})
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " listed)
  message(FATAL_ERROR "Includes against the core's layers:\n  ${listed}")
endif()
message(STATUS "Core layers: ${checked} files, every include goes down")
