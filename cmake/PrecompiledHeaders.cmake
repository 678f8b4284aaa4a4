# Precompiled headers: most of a compilation here is spent reading the same Qt, GoogleTest and
# standard headers again. Each group of targets that compiles with the same options shares one
# precompiled header, built once by its first target. They only change how fast a build is: the
# sources still include what they use, and a build without them (-DSONWICK_PCH=OFF) must build.

set(sonwick_pch_std <algorithm> <array> <atomic> <chrono> <cstdint> <functional> <limits> <map>
                    <memory> <mutex> <optional> <span> <string> <thread> <utility> <vector>)
set(sonwick_pch_core <QByteArray> <QCoreApplication> <QDir> <QEvent> <QFile> <QFileInfo>
                     <QObject> <QRect> <QString> <QStringList> <QTimer> <QUrl> ${sonwick_pch_std})
set(sonwick_pch_widgets ${sonwick_pch_core} <QApplication> <QDialog> <QIcon> <QKeyEvent>
                        <QLabel> <QPainter> <QPushButton> <QWidget>)
set(sonwick_pch_tests ${sonwick_pch_core} <QTemporaryDir> <gtest/gtest.h>)

# Gives the first target of the list the headers, and the others its precompiled header.
function(sonwick_share_pch headers)
    set(donor)
    foreach(target ${ARGN})
        if(donor)
            target_precompile_headers(${target} REUSE_FROM ${donor})
        else()
            target_precompile_headers(${target} PRIVATE ${${headers}})
            set(donor ${target})
        endif()
    endforeach()
endfunction()

# A precompiled header holds the macros it was made with, and one that a target does not define
# alike is refused (a warning, not an error: a refused header costs speed, never the build). The
# qt/ folders link different Qt modules, each with a macro of its own, so their donor is a target
# of its own that links Qt Widgets alone.
target_compile_options(sonwick_options INTERFACE -Wno-error=invalid-pch)
file(WRITE ${CMAKE_BINARY_DIR}/sonwick_widgets_pch.cpp "")
add_library(sonwick_widgets_pch OBJECT ${CMAKE_BINARY_DIR}/sonwick_widgets_pch.cpp)
target_link_libraries(sonwick_widgets_pch PRIVATE sonwick_options Qt6::Widgets)

# The libraries of src/: those of plain C++, those on QtCore, and those of the qt/ folders, each
# group's donor first.
get_property(sonwick_src_targets DIRECTORY src PROPERTY BUILDSYSTEM_TARGETS)
set(sonwick_std_libraries)
set(sonwick_core_libraries sonwick_platform)
set(sonwick_widget_libraries sonwick_widgets_pch)
foreach(target ${sonwick_src_targets})
    get_target_property(type ${target} TYPE)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT type STREQUAL "STATIC_LIBRARY" OR target IN_LIST sonwick_core_libraries OR
       target IN_LIST sonwick_widget_libraries)
        continue()
    elseif(target MATCHES "_qt$")
        list(APPEND sonwick_widget_libraries ${target})
    elseif(NOT links MATCHES "Qt6::|sonwick_platform")
        list(APPEND sonwick_std_libraries ${target})
    else()
        list(APPEND sonwick_core_libraries ${target})
    endif()
endforeach()
sonwick_share_pch(sonwick_pch_std ${sonwick_std_libraries})
sonwick_share_pch(sonwick_pch_core ${sonwick_core_libraries})
sonwick_share_pch(sonwick_pch_widgets ${sonwick_widget_libraries})
