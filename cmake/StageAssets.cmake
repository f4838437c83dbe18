# cmake -DSOURCE=<dir> -DDESTINATION=<dir> -P StageAssets.cmake
#
# Mirrors the resource tree SOURCE into DESTINATION: files that differ or are new are copied,
# files that SOURCE no longer has are removed, unchanged files are left alone (their time
# stamps too, so the packager does not redo them). The per-ABI native builds of one Gradle
# run stage into the same folder, possibly at the same time: a lock serialises them.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE OR NOT DESTINATION)
  message(FATAL_ERROR "StageAssets.cmake needs -DSOURCE=<dir> and -DDESTINATION=<dir>")
endif()
if(NOT IS_DIRECTORY "${SOURCE}/res")
  message(FATAL_ERROR "No resource tree at ${SOURCE}: the content tools run on the build "
                      "machine; build it there first (cmake --preset release && cmake --build "
                      "--preset release --target vorn_resources) or name another with "
                      "VORN_HOST_RESOURCES")
endif()

file(MAKE_DIRECTORY "${DESTINATION}")
get_filename_component(parent "${DESTINATION}" DIRECTORY)
get_filename_component(name "${DESTINATION}" NAME)
file(LOCK "${parent}/.${name}.lock" GUARD PROCESS TIMEOUT 600)

file(GLOB_RECURSE wanted RELATIVE "${SOURCE}" LIST_DIRECTORIES false "${SOURCE}/*")
file(GLOB_RECURSE present RELATIVE "${DESTINATION}" LIST_DIRECTORIES false "${DESTINATION}/*")

set(copied 0)
foreach(f IN LISTS wanted)
  set(from "${SOURCE}/${f}")
  set(to "${DESTINATION}/${f}")
  set(same FALSE)
  if(EXISTS "${to}")
    file(SIZE "${from}" a)
    file(SIZE "${to}" b)
    if(a EQUAL b)
      file(SHA256 "${from}" ha)
      file(SHA256 "${to}" hb)
      if(ha STREQUAL hb)
        set(same TRUE)
      endif()
    endif()
  endif()
  if(NOT same)
    get_filename_component(dir "${to}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${from}" "${to}")
    math(EXPR copied "${copied} + 1")
  endif()
endforeach()

set(removed 0)
foreach(f IN LISTS present)
  if(NOT f IN_LIST wanted)
    file(REMOVE "${DESTINATION}/${f}")
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
# Folders left empty by removed files.
file(GLOB_RECURSE dirs LIST_DIRECTORIES true "${DESTINATION}/*")
list(REVERSE dirs)
foreach(d IN LISTS dirs)
  if(IS_DIRECTORY "${d}")
    file(GLOB entries "${d}/*")
    if(NOT entries)
      file(REMOVE_RECURSE "${d}")
    endif()
  endif()
endforeach()

list(LENGTH wanted total)
message(STATUS "Assets: ${total} files in ${DESTINATION} (${copied} copied, ${removed} removed)")
