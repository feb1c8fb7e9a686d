# Compiler settings shared by every target of the project.

find_program(VERBATRIX_CCACHE ccache)
if(VERBATRIX_CCACHE)
    # Precompiled headers need these sloppiness settings, or ccache never hits;
    # the base directory lets clones in other folders share cached objects.
    set(_vx_launcher ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        ${VERBATRIX_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_vx_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_vx_launcher})
endif()

add_compile_options(-Wall -Wextra)
# Literals still become QString, but a QByteArray or const char* never turns
# into text without naming its encoding.
add_compile_definitions(QT_RESTRICTED_CAST_FROM_ASCII QT_NO_FOREACH QT_NO_URL_CAST_FROM_STRING)

if(VERBATRIX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# The Qt headers nearly every translation unit includes.
set(VERBATRIX_PCH_HEADERS
    <QByteArray>
    <QCoreApplication>
    <QHash>
    <QList>
    <QObject>
    <QString>
    <QStringList>
    <QVariant>
    <memory>
    <vector>)

function(verbatrix_precompile target)
    target_precompile_headers(${target} PRIVATE ${VERBATRIX_PCH_HEADERS})
endfunction()
