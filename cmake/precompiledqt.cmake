# Parsing Qt's headers is most of what compiling one of our Qt files costs
# under Clang. With TAVROLO_PRECOMPILE_QT, the part of Qt that a target
# compiles against (Widgets, Gui or Core) is parsed once for the whole build,
# into a precompiled header that every such target reuses.
#
# The sanitized build turns it on; the shipped build compiles each file on its
# own, so a missing #include is still caught there. (Under GCC, with the
# build's debug information, each precompiled header is some 350 MB, and the
# shipped build took longer with them than without.)

# The Qt module whose headers TARGET compiles against, through what it links:
# Widgets, Gui, Core, or nothing. A dependency's private links
# ($<LINK_ONLY:...>) give no headers, and are not followed.
function(tavrolo_qt_modules_reached target out)
    set(reached)
    get_target_property(links ${target} LINK_LIBRARIES)
    set(seen ${target})
    while(links)
        list(POP_FRONT links item)
        if(item MATCHES "^Qt6?::(Widgets|Gui|Core)$")
            list(APPEND reached ${CMAKE_MATCH_1})
        elseif(item MATCHES "^Qt6?::Test$")
            # Found in tests/ alone, so not a target here; it compiles against Core.
            list(APPEND reached Core)
        elseif(TARGET ${item} AND NOT item IN_LIST seen)
            list(APPEND seen ${item})
            get_target_property(interface_links ${item} INTERFACE_LINK_LIBRARIES)
            if(interface_links)
                list(APPEND links ${interface_links})
            endif()
        endif()
    endwhile()
    foreach(module IN ITEMS Widgets Gui Core)
        if(module IN_LIST reached)
            set(${out} ${module} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

# Every target defined in DIRECTORY and below it.
function(tavrolo_targets_under directory out)
    get_directory_property(targets DIRECTORY ${directory} BUILDSYSTEM_TARGETS)
    get_directory_property(subdirectories DIRECTORY ${directory} SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        tavrolo_targets_under(${subdirectory} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# One precompiled header per Qt module, made with the build's own options, and
# reused by each target that is compiled with exactly those options (it links
# tavrolo_build_options and adds no sanitizer of its own: Clang refuses a
# precompiled header made under other language options).
#
# ccache keeps what such files compile to only when told that the header may
# hide a change to a macro or a new header: the header is remade, with no
# time in it, whenever what it reads changes (its manual, PRECOMPILED HEADERS).
function(tavrolo_precompile_qt)
    set(launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
    if(launcher MATCHES "ccache")
        set(launcher env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
            ${launcher})
    endif()
    tavrolo_targets_under(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(links ${target} LINK_LIBRARIES)
        get_target_property(options ${target} COMPILE_OPTIONS)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
           OR NOT "tavrolo_build_options" IN_LIST links OR "${options}" MATCHES "-fsanitize")
            continue()
        endif()
        tavrolo_qt_modules_reached(${target} module)
        if(NOT module)
            continue()
        endif()
        set(provider tavrolo_qt_${module}_headers)
        if(NOT TARGET ${provider})
            set(source ${PROJECT_BINARY_DIR}/precompiledqt/${module}.cpp)
            file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled Qt${module} headers are made with this file.\n")
            add_library(${provider} OBJECT ${source})
            target_link_libraries(${provider} PRIVATE Qt6::${module} tavrolo_build_options)
            target_precompile_headers(${provider} PRIVATE <Qt${module}>)
            target_compile_options(${provider} PRIVATE $<$<CXX_COMPILER_ID:Clang>:-Xclang -fno-pch-timestamp>)
            set_property(TARGET ${provider} PROPERTY CXX_COMPILER_LAUNCHER ${launcher})
        endif()
        target_precompile_headers(${target} REUSE_FROM ${provider})
        set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${launcher})
    endforeach()
endfunction()
