# The version has one source, the CMake project's VERSION. From it come the version resource's
# four numbers (missing parts are 0), the version as people read it (trailing zero parts after
# the minor one dropped: 1.2.0.0 reads "1.2", 1.2.1.0 "1.2.1"), and from that the package name
# and the text inside the package.
set(ORDALIS_VERSION_PARTS)
foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
        list(APPEND ORDALIS_VERSION_PARTS 0)
    else()
        list(APPEND ORDALIS_VERSION_PARTS ${PROJECT_VERSION_${part}})
    endif()
endforeach()
list(JOIN ORDALIS_VERSION_PARTS ", " ORDALIS_VERSION_WORDS)

set(text_parts ${ORDALIS_VERSION_PARTS})
list(LENGTH text_parts count)
while(count GREATER 2)
    math(EXPR last "${count} - 1")
    list(GET text_parts ${last} value)
    if(NOT value EQUAL 0)
        break()
    endif()
    list(REMOVE_AT text_parts ${last})
    set(count ${last})
endwhile()
list(JOIN text_parts "." ORDALIS_VERSION_TEXT)
unset(text_parts)
unset(count)
unset(last)
unset(value)

set(ORDALIS_VERSION_RC ${PROJECT_BINARY_DIR}/resources/version.rc)
configure_file(${PROJECT_SOURCE_DIR}/resources/version.rc.in ${ORDALIS_VERSION_RC} @ONLY)
