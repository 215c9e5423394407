# The Debian package: `cmake --build build --target package` writes
# tavrel_<version>_amd64.deb into the build folder (CPack's DEB generator). It holds
# what `cmake --install` installs, below /usr: the program, its private library and
# modules in /usr/lib/<architecture>/tavrel, the desktop entry, the icons, the manual page, the
# copyright and the changelog. Its Depends are what the program's binaries link
# (dpkg-shlibdeps) and what it loads without linking; built twice from one commit, it is
# the same file.

set(TAVREL_PACKAGE_MAINTAINER "Tavrel-Entwicklung <tavrel@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${TAVREL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVREL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program's own library is private (no other package links it): dpkg-shlibdeps
# finds it in the build folder and asks for no package of it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/src)
# Loaded without linking: Qt's German texts of its own dialogs, a font for the window
# (the PDF fonts are compiled in). Qt's X11 platform plug-in comes with libqt6gui6, which
# the program links (Debian's qt6-qpa-plugins holds only the VNC and touch plug-ins,
# which the program does not use).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-dejavu-core")
# Recommended: Qt's Wayland plug-in, which Debian keeps apart from the others (without
# it the window opens through XWayland in a Wayland session); and the desktop's
# handlers, through which links and files are opened (without them the program says so
# and works on).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "member data for the officers of a union's local group
Tavrel keeps the member data that a trade union's central member system
exports (semicolon-separated files, workbooks, also password-protected ones)
in one local database and turns it into what a volunteer officer of a local
group or an election unit needs: birthdays and jubilees, committees, member
groups, a phone list shared among volunteer callers, e-mails and messenger
links, workbook and PDF exports and the union's fillable PDF forms. Its user
interface is German.

Tavrel verwaltet die Mitgliederdaten, die das zentrale Mitgliedersystem einer
Gewerkschaft exportiert, in einer lokalen Datenbank und macht daraus, was
ehrenamtliche Funktionäre einer Ortsgruppe oder eines Wahlbetriebs brauchen:
Geburtstage und Jubiläen, Gremien, Mitgliedergruppen, eine Telefonliste für
Delegierte, E-Mails und Messenger-Links, Exporte als Arbeitsmappe und PDF und
die ausfüllbaren PDF-Formblätter der Gewerkschaft.")

# The same commit gives the same package, byte for byte, wherever it is packed: every
# time in it (of the files, of the archives' members) is the commit's, found by CPack
# when it packs (cpack_times.cmake), unless SOURCE_DATE_EPOCH is set already (a tree
# without git history takes the changelog's date); and no mode in it is the umask's
# (cpack_modes.cmake): its folders are 0755, the members of the archive 0644.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog.in TAVREL_CHANGELOG_TRAILER REGEX "^ -- ")
string(REGEX REPLACE "^ -- .*>  " "" TAVREL_CHANGELOG_DATE "${TAVREL_CHANGELOG_TRAILER}")
execute_process(COMMAND date -u -d "${TAVREL_CHANGELOG_DATE}" +%s
                OUTPUT_VARIABLE CPACK_TAVREL_CHANGELOG_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_TAVREL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_times.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_modes.cmake)

include(CPack)
