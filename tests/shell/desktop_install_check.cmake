# What `cmake --install` gives a user: the program in bin/ that finds its library, the
# PDF form module in the folder "modules" beside the library, where the library opens it
# (the start loads neither it nor PoDoFo), the desktop entry (valid by
# desktop-file-validate) and the icon in every hicolor size.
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

# The program's start loads no PDF form library; the module finds its own.
if(libraries MATCHES "podofo")
    message(FATAL_ERROR "The installed program loads PoDoFo at its start:\n${libraries}")
endif()
string(REGEX MATCH "=> ([^ ]*libtavrel-app[^ ]*)" app_line "${libraries}")
get_filename_component(library_folder "${CMAKE_MATCH_1}" DIRECTORY)
get_filename_component(library_folder "${library_folder}" REALPATH)
set(module "${library_folder}/modules/tavrel-pdf-forms.so")
if(NOT EXISTS "${module}")
    message(FATAL_ERROR "The PDF form module is not beside the installed library: ${module}")
endif()
execute_process(COMMAND ldd "${module}" OUTPUT_VARIABLE module_libraries)
if(module_libraries MATCHES "not found" OR NOT module_libraries MATCHES "podofo")
    message(FATAL_ERROR "The installed PDF form module lacks libraries:\n${module_libraries}")
endif()

# The installed library opens the installed module when a document has form fields.
execute_process(COMMAND ${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${library_folder}" QT_QPA_PLATFORM=offscreen LD_DEBUG=files
                        "${BUILD}/tests/export/export_pdf_test" --gtest_filter=PdfFormModule.WritingFields*
                RESULT_VARIABLE wrote OUTPUT_VARIABLE said ERROR_VARIABLE loaded)
if(NOT wrote EQUAL 0)
    message(FATAL_ERROR "Writing form fields with the installed library failed:\n${said}")
endif()
if(NOT loaded MATCHES "file=${module} [^\n]*dynamically loaded by ${library_folder}/libtavrel-app")
    string(REGEX MATCHALL "file=[^\n]*tavrel[^\n]*" opened "${loaded}")
    list(JOIN opened "\n  " opened)
    message(FATAL_ERROR "The installed library did not open the installed module ${module}:\n  ${opened}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
