# Installs the build into a fresh prefix and converts a file with the installed command line,
# which must find the encoder module in the installed library folder; the desktop entry, the
# metainfo, the icon and the manual page must be where desktops, software centres and man look.
#   cmake -DBINARY_DIR=... -DPREFIX=... -DFIXTURE=... -DAPPSTREAM_ID=... -P InstalledTree.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BINARY_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file bin/sonwick bin/sonwick-cli lib/sonwick/lame_enc.so
             share/applications/sonwick.desktop share/metainfo/${APPSTREAM_ID}.metainfo.xml
             share/icons/hicolor/scalable/apps/sonwick.svg
             share/man/man1/sonwick-cli.1.gz)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "${file} is not installed")
    endif()
endforeach()
set(ENV{XDG_CONFIG_HOME} "${PREFIX}/config")
execute_process(COMMAND "${PREFIX}/bin/sonwick-cli" -q -o "${PREFIX}/out" "${FIXTURE}"
                RESULT_VARIABLE result)
file(GLOB converted "${PREFIX}/out/*.mp3")
file(REMOVE_RECURSE "${PREFIX}")
if(NOT result EQUAL 0 OR NOT converted)
    message(FATAL_ERROR "the installed sonwick-cli did not convert (status ${result})")
endif()
