# Fails when a source, test or benchmark text uses the generic word for a technical
# document instead of the name of the standard it means ("freedesktop.org Desktop
# Notifications", "RFC 6350", "ECMA-376"). The word is put together here, so that this
# file does not find itself.
#
#   cmake -DROOT=<checkout> -P generic_document_word_check.cmake
set(word "specif")
string(APPEND word "ication")
set(found "")
foreach(folder src tests bench host scripts)
    file(GLOB_RECURSE files "${ROOT}/${folder}/*")
    foreach(file ${files})
        if(file MATCHES "/fixtures/|\\.(png|xlsx|bin|sqlite|ttf|svg)$")
            continue()
        endif()
        file(READ "${file}" text)
        string(TOLOWER "${text}" text)
        string(FIND "${text}" "${word}" at)
        if(NOT at EQUAL -1)
            file(RELATIVE_PATH shown "${ROOT}" "${file}")
            list(APPEND found "${shown}")
        endif()
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n  " listed)
    message(FATAL_ERROR "These files say \"${word}\" where the standard's own name belongs:\n  ${listed}")
endif()
