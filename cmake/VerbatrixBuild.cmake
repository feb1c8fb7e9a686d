# Compiler settings shared by every target of the project.

find_program(VERBATRIX_CCACHE ccache)
if(VERBATRIX_CCACHE)
    # Clones in other folders share cached objects: the base directory makes
    # the include paths on the command line relative, and since debug builds
    # embed the compile directory (which ccache would then hash), the prefix
    # maps below take it out of the objects and NOHASHDIR out of the hash.
    set(_vx_launcher ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=true
        ${VERBATRIX_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_vx_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_vx_launcher})
endif()
# Debug information and __FILE__ name files relative to the checkout, so
# objects do not depend on where it lies; in gdb,
# "set substitute-path . <checkout>" finds the sources again.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)

add_compile_options(-Wall -Wextra)
# Literals still become QString, but a QByteArray or const char* never turns
# into text without naming its encoding.
add_compile_definitions(QT_RESTRICTED_CAST_FROM_ASCII QT_NO_FOREACH QT_NO_URL_CAST_FROM_STRING)

if(VERBATRIX_SANITIZE)
    # Undefined behaviour ends the test like a memory error does, instead of
    # a line in the output of a test that passes.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments everything the targets reach; only the targets
# themselves link libFuzzer's main.
if(VERBATRIX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VERBATRIX_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

option(VERBATRIX_PCH "Precompile the Qt headers nearly every source includes" OFF)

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
    if(VERBATRIX_PCH)
        target_precompile_headers(${target} PRIVATE ${VERBATRIX_PCH_HEADERS})
    endif()
endfunction()
