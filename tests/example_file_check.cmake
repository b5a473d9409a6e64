# The hostsim program on an example file, as a person runs it: `hostsim INPUT >OUTPUT` in a new
# temporary folder of this run's own, then the output compared with the example's sorted form.
#   cmake -DEMULATOR=... -DPROGRAM=... -DINPUT=... -DEXPECTED=... -P example_file_check.cmake
cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/temporary_folder.cmake)
temporary_folder(folder example)
file(COPY_FILE ${INPUT} ${folder}/input.txt)
execute_process(COMMAND ${EMULATOR} ${PROGRAM} input.txt
                WORKING_DIRECTORY ${folder} RESULT_VARIABLE status
                OUTPUT_FILE ${folder}/output.txt ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "example: hostsim exited with ${status} (folder kept: ${folder}):\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${folder}/output.txt ${EXPECTED}
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "example: ${folder}/output.txt is not ${EXPECTED}")
endif()
file(REMOVE_RECURSE ${folder})
