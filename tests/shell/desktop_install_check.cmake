# What `cmake --install` gives a user: the program in bin/ that finds its library, the
# desktop entry (valid by desktop-file-validate) and the icon in every hicolor size.
#
#   cmake -DBUILD=<build folder> -DPREFIX=<empty folder> -P desktop_install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()

set(missing "")
foreach(path bin/tavrel share/applications/tavrel.desktop share/icons/hicolor/scalable/apps/tavrel.svg)
    if(NOT EXISTS "${PREFIX}/${path}")
        list(APPEND missing "${path}")
    endif()
endforeach()
foreach(size 16 22 24 32 48 64 128 256 512)
    if(NOT EXISTS "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/tavrel.png")
        list(APPEND missing "share/icons/hicolor/${size}x${size}/apps/tavrel.png")
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " listed)
    message(FATAL_ERROR "Not installed:\n  ${listed}")
endif()

execute_process(COMMAND desktop-file-validate "${PREFIX}/share/applications/tavrel.desktop"
                RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT valid EQUAL 0 OR NOT said STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate:\n${said}")
endif()

# The installed program finds the installed library, not the one in the build folder.
execute_process(COMMAND ldd "${PREFIX}/bin/tavrel" OUTPUT_VARIABLE libraries)
if(libraries MATCHES "not found")
    message(FATAL_ERROR "The installed program lacks libraries:\n${libraries}")
endif()
string(REGEX MATCH "libtavrel-app[^\n]*" app "${libraries}")
if(NOT app MATCHES "${PREFIX}")
    message(FATAL_ERROR "The installed program does not use the installed library: ${app}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
