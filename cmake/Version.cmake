# cmake -DSOURCE=<repository> -DOUTPUT=<file.h> -DBUILD_TYPE=<type> -P Version.cmake
#
# Writes the build's version (the commit the sources are at, "-dirty" with local changes, and
# the build type) as VORN_VERSION into OUTPUT, at every build; the file is rewritten only when
# the version changed, so an unchanged one rebuilds nothing.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND git -C "${SOURCE}" describe --always --dirty
                OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE failed)
if(failed OR NOT version)
  set(version "unknown")
endif()
set(text "// Made by cmake/Version.cmake at each build.\n#pragma once\n#define VORN_VERSION \"${version} ${BUILD_TYPE}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
