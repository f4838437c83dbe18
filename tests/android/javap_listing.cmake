# cmake -DJAVAP=<javap> -DCLASSES=<class folder> -DCLASS=<class name> -DOUTPUT=<file> -P javap_listing.cmake
#
# Writes what `javap -s -p` lists for one compiled class (every member with its descriptor).
execute_process(COMMAND ${JAVAP} -s -p -cp ${CLASSES} ${CLASS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "javap ${CLASS} failed: ${err}")
endif()
file(WRITE ${OUTPUT} "${out}")
