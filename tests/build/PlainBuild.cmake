# A plain CMake build, as a packager runs it, keeps warnings as warnings: a newer compiler's new
# warnings must not stop it. scripts/build turns them into errors for development and CI.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -P PlainBuild.cmake
file(REMOVE_RECURSE "${BINARY_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G Ninja
                        -DCMAKE_BUILD_TYPE=Release -DSONWICK_TESTS=OFF
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "a plain Release configuration failed")
endif()
file(READ "${BINARY_DIR}/compile_commands.json" commands)
file(REMOVE_RECURSE "${BINARY_DIR}")
if(commands MATCHES "-Werror")
    message(FATAL_ERROR "a plain build treats warnings as errors")
endif()
