# Shared settings for every target of the project.

function(vantorel_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Wcast-qual
        -Wimplicit-fallthrough -Wno-missing-field-initializers)
    if(VANTOREL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A library made of every source below its folder, so adding a file needs no
# edit here. Includes are rooted at the repository: <VantorelCore/...>.
function(vantorel_library name)
    cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    list(FILTER sources INCLUDE REGEX "\\.(cpp|h)$")
    set(cpp_sources ${sources})
    list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
    if(cpp_sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/generated")
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
        vantorel_warnings(${name})
    else()
        # Nothing built here yet: headers only.
        add_library(${name} INTERFACE ${sources})
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/generated")
        target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_DEPS} ${ARG_PRIVATE_DEPS})
    endif()
endfunction()

# One GoogleTest executable per folder of Tests/.
function(vantorel_test_suite name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} VantorelTestSupport GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    vantorel_warnings(${name})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                   TIMEOUT 600)
endfunction()

# With Ninja, moc runs again only when a file it read before changes, so a
# new Q_OBJECT file would go unseen until then. A generated header naming
# every source joins the target: a new file rewrites it, and moc runs.
function(vantorel_moc_follows_sources target)
    get_target_property(sources ${target} SOURCES)
    list(JOIN sources "\n// " listed)
    set(header "${CMAKE_CURRENT_BINARY_DIR}/${target}Sources.h")
    file(CONFIGURE OUTPUT "${header}"
         CONTENT "// The sources of ${target}, for moc's dependencies.\n// ${listed}\n")
    target_sources(${target} PRIVATE "${header}")
endfunction()
