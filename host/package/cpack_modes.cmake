# Run by CPack before and after it builds the package (CPACK_PRE_BUILD_SCRIPTS and
# CPACK_POST_BUILD_SCRIPTS), so that no mode in the package is the umask of the one who
# packs: the installed files have modes of their own, but the folders the install makes
# and the three files CPack puts into the archive (debian-binary, control.tar.gz,
# data.tar.gz) take the umask's.
if(NOT DEFINED CPACK_PACKAGE_FILES)
    # Before: every folder of the staged tree 0755, as Debian's policy asks.
    file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
    set(folders "")
    foreach(path IN LISTS staged)
        if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
            list(APPEND folders "${path}")
        endif()
    endforeach()
    if(folders)
        file(CHMOD ${folders} PERMISSIONS
             OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
    return()
endif()

# After: the mode field of each member's header in the ar archive set to 100644, as
# dpkg-deb writes it. A header is 60 bytes (name 16, time 12, owner 6, group 6, mode 8,
# size 10, end 2); a member's data follows it, padded to an even length.
set(mode_field "${CPACK_TOPLEVEL_DIRECTORY}/ar_mode_field")
file(WRITE "${mode_field}" "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(SIZE "${package}" package_size)
    set(offset 8) # after "!<arch>\n"
    while(offset LESS package_size)
        file(READ "${package}" header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        if(NOT member_size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
        endif()
        math(EXPR mode_offset "${offset} + 40")
        execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_offset} conv=notrunc status=none
                        INPUT_FILE "${mode_field}" COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
file(REMOVE "${mode_field}")
