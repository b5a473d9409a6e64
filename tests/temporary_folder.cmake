# For the tests' CMake scripts: a new temporary folder of this run's own, so that runs of one build
# folder may go side by side.
#   temporary_folder(VARIABLE WHAT): the folder's path in VARIABLE; WHAT names it and the failure.
function(temporary_folder variable what)
    execute_process(COMMAND mktemp -d --tmpdir ordalis-${what}.XXXXXX
                    OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
        message(FATAL_ERROR "${what}: cannot make a temporary folder")
    endif()
    set(${variable} ${folder} PARENT_SCOPE)
endfunction()
