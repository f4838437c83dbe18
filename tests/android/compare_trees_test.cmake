# cmake -DWORK_DIR=<scratch dir> -P compare_trees_test.cmake
#
# The tree comparison the Android branch check relies on, on small trees: each fault a staging
# could make (a file left out, a stale file kept, a file copied wrong, a file in the wrong
# folder) is named, and two equal trees compare equal.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/compare_trees.cmake)

set(failures "")
macro(expect_problems case expected_problems)
  vorn_compare_trees("${base}" "${copy}" got)
  if(NOT "${got}" STREQUAL "${expected_problems}")
    list(APPEND failures "${case}: expected [${expected_problems}], got [${got}]")
  endif()
endmacro()

function(make_tree dir)
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/res/house.csv" "id,name\n1,カップ\n")
  file(WRITE "${dir}/res/img/human/human_001.plist" "<plist/>")
  file(WRITE "${dir}/res/img/human/human_001.png" "PNG")
  file(WRITE "${dir}/top.txt" "")
endfunction()

set(base "${WORK_DIR}/expected")
set(copy "${WORK_DIR}/actual")
make_tree("${base}")

make_tree("${copy}")
expect_problems("equal trees" "")

make_tree("${copy}")
file(REMOVE "${copy}/res/img/human/human_001.png")
expect_problems("a generated file left out" "missing: res/img/human/human_001.png")

make_tree("${copy}")
file(WRITE "${copy}/res/old.csb" "{}")
expect_problems("a stale file kept" "extra: res/old.csb")

make_tree("${copy}")
file(WRITE "${copy}/res/house.csv" "id,name\n1,カップ \n")
expect_problems("a file copied wrong" "differs: res/house.csv")

make_tree("${copy}")
file(RENAME "${copy}/top.txt" "${copy}/res/top.txt")
expect_problems("a file in the wrong folder" "missing: top.txt;extra: res/top.txt")

vorn_compare_trees("${base}" "${WORK_DIR}/nowhere" got)
if(NOT got STREQUAL "no folder ${WORK_DIR}/nowhere")
  list(APPEND failures "a missing tree: got [${got}]")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "tree comparison:\n  ${text}")
endif()
message(STATUS "tree comparison: all cases as expected")
