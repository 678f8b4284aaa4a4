# What an installation adds besides the programs and the encoder: the desktop entry (file
# managers offer "Open with Sonwick" for M4A files), the software centres' metainfo, the icon and
# the command line's manual page; and the Debian package that scripts/package builds from it.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/sonwick.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Software centres read the metainfo; its id is the homepage's host name reversed.
set(SONWICK_APPSTREAM_ID "org.example.sonwick" CACHE STRING "The AppStream component id")
set(SONWICK_METAINFO ${CMAKE_CURRENT_BINARY_DIR}/${SONWICK_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/sonwick.metainfo.xml.in ${SONWICK_METAINFO} @ONLY)
install(FILES ${SONWICK_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/sonwick.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(SONWICK_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/sonwick-cli.1.gz)
add_custom_command(OUTPUT ${SONWICK_MAN_PAGE}
                   COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/sonwick-cli.1 > ${SONWICK_MAN_PAGE}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sonwick-cli.1
                   COMMENT "Compressing the manual page")
add_custom_target(sonwick_man_page ALL DEPENDS ${SONWICK_MAN_PAGE})
install(FILES ${SONWICK_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME sonwick)
set(CPACK_PACKAGE_VENDOR "Brellam Corporation")
set(CPACK_PACKAGE_CONTACT "Brellam Corporation <sonwick@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch converter from M4A (AAC) to constant-bitrate MP3")
set(CPACK_PACKAGE_DESCRIPTION
    "Sonwick converts M4A files (AAC audio in MP4) into constant-bitrate MP3 files, one after\n\
another, through a three-thread pipeline: AAC decoding with FAAD2, processing with libsox and\n\
MP3 encoding with LAME. Existing files are never overwritten.\n\
\n\
The package holds the desktop program sonwick and the command-line converter sonwick-cli.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SONWICK_HOMEPAGE})
# The libraries the programs and the encoder module link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opening the output folder and the homepage goes through the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
