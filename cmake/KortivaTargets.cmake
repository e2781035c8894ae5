# Our targets compile with the same warnings; KORTIVA_WARNINGS_AS_ERRORS makes them errors.
add_library(kortiva_warnings INTERFACE)
target_compile_options(kortiva_warnings INTERFACE
    -Wall -Wextra -Wpedantic
    $<$<BOOL:${KORTIVA_WARNINGS_AS_ERRORS}>:-Werror>
)

# KORTIVA_SANITIZE builds every target with those sanitizers, each halting at the first error it
# finds, and keeps the standard library's own checks on. KORTIVA_BUILD_FUZZ gives every target the
# coverage that guides libFuzzer; only the fuzz targets link its driver.
if(KORTIVA_SANITIZE)
    list(JOIN KORTIVA_SANITIZE "," sanitizers)
    add_compile_options(-fsanitize=${sanitizers} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${sanitizers})
endif()
if(KORTIVA_BUILD_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# kortiva_library(<name> [SOURCES <file>...] [HEADERS <file>...] [LINKS <target>...])
#
# Adds the library kortiva_<name>, alias kortiva::<name>, from files of the current folder: each
# folder holds one, named after it. Its headers are included as "<folder>/<header>", and only by
# targets that link it: each library exports an include folder of its own holding links to just
# its headers, so a target that includes a header of a library it does not link fails to compile.
# LINKS are public.
function(kortiva_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS;LINKS" ${ARGN})
    set(target kortiva_${name})
    # Headers alone make an interface library: nothing to compile, only what it exports.
    if(ARG_SOURCES)
        add_library(${target} STATIC ${ARG_SOURCES} ${ARG_HEADERS})
        set(public PUBLIC)
    else()
        add_library(${target} INTERFACE ${ARG_HEADERS})
        set(public INTERFACE)
    endif()
    add_library(kortiva::${name} ALIAS ${target})

    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
    set(exported ${PROJECT_BINARY_DIR}/include/${name})
    file(REMOVE_RECURSE ${exported})
    file(MAKE_DIRECTORY ${exported}/${folder})
    foreach(header IN LISTS ARG_HEADERS)
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${exported}/${folder}/${header}
             SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${public} ${exported})
    target_link_libraries(${target} ${public} ${ARG_LINKS})
    if(ARG_SOURCES)
        target_link_libraries(${target} PRIVATE kortiva_warnings)
    endif()
endfunction()

# An executable of ours: the warnings, nothing exported.
function(kortiva_executable name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} kortiva_warnings)
endfunction()
