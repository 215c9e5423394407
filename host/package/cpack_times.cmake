# Read by CPack as it packs (CPACK_PROJECT_CONFIG_FILE): CPack gives every file and
# archive member of the package the time SOURCE_DATE_EPOCH names. Unless the caller set
# it, that is the time of the commit being packed, asked for now (not when the build was
# configured, which may be some commits ago); without git history, the changelog's date.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CPACK_TAVREL_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_failed ERROR_QUIET)
    if(git_failed OR NOT commit_time MATCHES "^[0-9]+$")
        set(commit_time ${CPACK_TAVREL_CHANGELOG_EPOCH})
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
endif()
