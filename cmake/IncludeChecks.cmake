# kestrova_include_check(<target> LAYERS <file> FILES <file>… COMMENT <text> [HOST_DIR <dir>]):
# the target <target> runs cmake/CheckCoreLayers.cmake over the core (or, with HOST_DIR, over
# the host's includes of the core) with the layers of LAYERS, whenever one of FILES changes,
# and fails the build on an include against them.
function(kestrova_include_check target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LAYERS;COMMENT;HOST_DIR" "FILES")
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckCoreLayers.cmake)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.checked")
  set(host_option "")
  if(arg_HOST_DIR)
    set(host_option "-DHOST_DIR=${arg_HOST_DIR}")
  endif()
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -DCORE_DIR=${PROJECT_SOURCE_DIR}/core ${host_option}
            -DLAYERS_FILE=${arg_LAYERS} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${arg_FILES} "${arg_LAYERS}" ${script}
    COMMENT "${arg_COMMENT}"
    VERBATIM)
  add_custom_target(${target} DEPENDS "${stamp}")
endfunction()
