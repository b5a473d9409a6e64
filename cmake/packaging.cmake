# The release: `cmake --install` puts Ordalis.xnt, README.txt (installing and using it),
# LICENSE.txt and SHA256SUMS.txt into one folder, and CPack zips that folder as
# Ordalis-<version>-win32.zip with its SHA-256 beside it (scripts/package.sh).

# A cross build installs into a folder of its own, never into the build machine's system.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX ${PROJECT_BINARY_DIR}/install CACHE PATH "Install folder" FORCE)
endif()
# Installing copies what was built, so that the package holds the module the tests ran.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(ORDALIS_PACKAGE_NAME Ordalis-${ORDALIS_VERSION_TEXT}-win32)
# Windows users read these with Notepad: Windows line ends, in the filled-in values too (which
# configure_file's NEWLINE_STYLE leaves as they are).
function(ordalis_windows_text source target)
    file(READ ${source} text)
    string(CONFIGURE "${text}" text @ONLY)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${target} "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
ordalis_windows_text(resources/README.txt.in ${PROJECT_BINARY_DIR}/package-files/README.txt)
ordalis_windows_text(LICENSE ${PROJECT_BINARY_DIR}/package-files/LICENSE.txt)

install(FILES $<TARGET_FILE:Ordalis> ${PROJECT_BINARY_DIR}/package-files/README.txt
              ${PROJECT_BINARY_DIR}/package-files/LICENSE.txt
        DESTINATION .)
# The list as `sha256sum --check` reads it: the hash, two spaces, the name.
install(CODE [[
    set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    set(list "")
    foreach(name Ordalis.xnt README.txt LICENSE.txt)
        file(SHA256 "${folder}/${name}" hash)
        string(APPEND list "${hash}  ${name}\n")
    endforeach()
    file(WRITE "${folder}/SHA256SUMS.txt" "${list}")
    message(STATUS "Installing: ${folder}/SHA256SUMS.txt")
]])

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Ordalis)
set(CPACK_PACKAGE_VENDOR "The Ordalis project")
set(CPACK_PACKAGE_VERSION ${ORDALIS_VERSION_TEXT})
set(CPACK_PACKAGE_FILE_NAME ${ORDALIS_PACKAGE_NAME})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
