# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DRESOURCES=... -DGENERATOR=... -DMAKE_PROGRAM=...
#       -DC_COMPILER=... -DCXX_COMPILER=... -DNM=... -DJOBS=N -P check_branch.cmake
#
# Configures and builds the Android branch of the lists with the host compiler
# (VORN_ANDROID_ON_HOST) in BUILD_DIR, which is kept between runs so that a rerun only rebuilds
# what changed, and checks what the branch builds:
#   - exactly one shared library, the app's libvorn.so, and no program: no test suite, content
#     tool, benchmark or the desktop program is a target, and no target compiles a source of
#     tests/, tools/, bench/, the desktop program or the desktop Java side;
#   - every static library is linked into the shared library;
#   - the library defines the entries the Java side looks up (SDL_main, JNI_OnLoad) and holds
#     no GoogleTest, Google Benchmark, desktop stand-in or desktop program code;
#   - the staged assets are exactly the resource tree RESOURCES (the host build's).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/compare_trees.cmake)

foreach(v SOURCE_DIR BUILD_DIR RESOURCES GENERATOR C_COMPILER CXX_COMPILER NM)
  if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
    message(FATAL_ERROR "check_branch.cmake needs -D${v}=...")
  endif()
endforeach()
if(NOT JOBS)
  set(JOBS 4)
endif()

set(problems "")

# ---- configure and build, with a query for the build system's description
file(MAKE_DIRECTORY "${BUILD_DIR}/.cmake/api/v1/query")
file(TOUCH "${BUILD_DIR}/.cmake/api/v1/query/codemodel-v2")
set(configure_args -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G "${GENERATOR}"
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DVORN_ANDROID_ON_HOST=ON -DVORN_HOST_RESOURCES=${RESOURCES}
    # A check of what is built, not of speed: no optimisation, so the build is quick.
    -DCMAKE_BUILD_TYPE=)
if(MAKE_PROGRAM)
  list(APPEND configure_args -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${configure_args}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the Android branch failed:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${BUILD_DIR}" --parallel ${JOBS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the Android branch failed:\n${out}\n${err}")
endif()

# ---- the targets, from the build system's description (CMake's file API)
set(reply "${BUILD_DIR}/.cmake/api/v1/reply")
file(GLOB index_files "${reply}/index-*.json")
list(SORT index_files)
list(GET index_files -1 index_file)
file(READ "${index_file}" index)
string(JSON codemodel_file GET "${index}" reply "codemodel-v2" jsonFile)
file(READ "${reply}/${codemodel_file}" codemodel)
string(JSON targets GET "${codemodel}" configurations 0 targets)
string(JSON target_count LENGTH "${targets}")

set(shared "")
set(statics "")
math(EXPR last "${target_count} - 1")
foreach(i RANGE ${last})
  string(JSON target_file GET "${targets}" ${i} jsonFile)
  file(READ "${reply}/${target_file}" t)
  string(JSON name GET "${t}" name)
  string(JSON type GET "${t}" type)
  string(JSON id GET "${t}" id)
  set(target_json_${id} "${t}")
  set(target_name_${id} "${name}")
  if(type STREQUAL "SHARED_LIBRARY")
    list(APPEND shared "${id}")
  elseif(type STREQUAL "STATIC_LIBRARY")
    list(APPEND statics "${id}")
  elseif(NOT type STREQUAL "UTILITY" AND NOT type STREQUAL "INTERFACE_LIBRARY")
    list(APPEND problems "target ${name} is a ${type}: the branch builds one shared library and no program")
  endif()
  # Sources that belong to the desktop build only.
  string(JSON source_count ERROR_VARIABLE no_sources LENGTH "${t}" sources)
  if(NOT no_sources AND source_count GREATER 0)
    math(EXPR last_source "${source_count} - 1")
    foreach(s RANGE ${last_source})
      string(JSON path GET "${t}" sources ${s} path)
      if(path MATCHES "^(tests|tools|bench)/" OR path MATCHES "^platform/desktop/"
         OR path MATCHES "^app/[^/]+$")
        list(APPEND problems "target ${name} compiles ${path}, which the app must not hold")
      endif()
    endforeach()
  endif()
endforeach()

list(LENGTH shared shared_count)
if(NOT shared_count EQUAL 1)
  set(names "")
  foreach(id IN LISTS shared)
    list(APPEND names "${target_name_${id}}")
  endforeach()
  list(APPEND problems "expected exactly one shared library, found ${shared_count}: ${names}")
else()
  set(lib_json "${target_json_${shared}}")
  string(JSON lib_name GET "${lib_json}" nameOnDisk)
  if(NOT lib_name STREQUAL "libvorn.so")
    list(APPEND problems "the shared library is ${lib_name}, not the libvorn.so the activity loads")
  endif()
  # Every static library ends up inside it (directly or through another).
  set(linked "")
  string(JSON dep_count ERROR_VARIABLE no_deps LENGTH "${lib_json}" dependencies)
  if(NOT no_deps AND dep_count GREATER 0)
    math(EXPR last_dep "${dep_count} - 1")
    foreach(d RANGE ${last_dep})
      string(JSON dep GET "${lib_json}" dependencies ${d} id)
      list(APPEND linked "${dep}")
    endforeach()
  endif()
  foreach(id IN LISTS statics)
    if(NOT id IN_LIST linked)
      list(APPEND problems "static library ${target_name_${id}} is built but not part of libvorn.so")
    endif()
  endforeach()

  # ---- the library itself
  string(JSON artifact GET "${lib_json}" artifacts 0 path)
  set(library "${BUILD_DIR}/${artifact}")
  execute_process(COMMAND ${NM} -D --defined-only "${library}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE exported ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(APPEND problems "nm cannot read ${library}: ${err}")
  endif()
  foreach(entry SDL_main JNI_OnLoad)
    if(NOT exported MATCHES " T ${entry}\n")
      list(APPEND problems "libvorn.so does not export ${entry}")
    endif()
  endforeach()
  execute_process(COMMAND ${NM} -C "${library}" RESULT_VARIABLE rc OUTPUT_VARIABLE symbols)
  foreach(foreign "testing::" "benchmark::" "platform::desktop::" "vorn::Program"
                  "vorn::ScriptRunner")
    string(FIND "${symbols}" "${foreign}" at)
    if(at GREATER -1)
      list(APPEND problems "libvorn.so holds ${foreign} code")
    endif()
  endforeach()
endif()

# ---- the staged assets
vorn_compare_trees("${RESOURCES}" "${BUILD_DIR}/assets" asset_problems)
foreach(p IN LISTS asset_problems)
  list(APPEND problems "staged assets against ${RESOURCES}: ${p}")
endforeach()
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${BUILD_DIR}/assets/*")
list(LENGTH staged staged_count)

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "the Android branch:\n  ${text}")
endif()
message(STATUS "the Android branch: libvorn.so and ${staged_count} staged assets as expected")
