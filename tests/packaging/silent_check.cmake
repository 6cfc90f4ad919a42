# Runs PROGRAM on FILE and fails on any output at all: desktop-file-validate
# exits 0 on hints, but a hint still needs mending.
execute_process(COMMAND ${PROGRAM} ${FILE} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} ${FILE}:\n${out}${err}")
endif()
