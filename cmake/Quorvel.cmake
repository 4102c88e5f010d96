# Helpers every folder of the family uses to declare its libraries, plug-ins and tests.

set(QUORVEL_VST3_DIR "${CMAKE_BINARY_DIR}/vst3" CACHE PATH "Where the built .vst3 bundles are collected")
# Test-only bundles (the host's fixtures) are kept apart, so that installing the family never
# puts a deliberately faulty plug-in where a user's host would find it.
set(QUORVEL_FIXTURE_VST3_DIR "${CMAKE_BINARY_DIR}/test-vst3" CACHE PATH "Where the test-only .vst3 bundles are collected")
set(QUORVEL_TEST_OUTPUT "${CMAKE_BINARY_DIR}/test-output" CACHE PATH "Pictures and renders written by the tests")
file(MAKE_DIRECTORY "${QUORVEL_TEST_OUTPUT}")
# Test processes without a display of their own get this one, where nothing listens: with
# DISPLAY unset JUCE would connect to ":0", which may be a private server another test started.
set(QUORVEL_HEADLESS_DISPLAY ":4093")

# Warnings for our own code only; JUCE's sources keep their own settings.
function(quorvel_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wno-unused-parameter
        -Wno-missing-field-initializers)
    # clang's warning for '&' between bools: our DSP code means it, so that every flush or check
    # on both sides runs (no short circuit).
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(${target} PRIVATE -Wno-bitwise-instead-of-logical)
    endif()
endfunction()

# Sanitizer builds (gcc or clang), each in a build folder of its own. They apply to everything,
# JUCE included, so that a plug-in and the host that loads it share one instrumented allocator.
# Suppressions for third-party code live in tools/sanitizers/.
if(QUORVEL_ASAN AND QUORVEL_TSAN)
    message(FATAL_ERROR "QUORVEL_ASAN and QUORVEL_TSAN need build folders of their own")
endif()
if(QUORVEL_ASAN)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
    # With clang the same build fuzzes (fuzz/): coverage for the fuzzer in every library.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
endif()
# clang links its sanitizer runtime statically into executables only, so a plug-in bundle could
# not link; its shared runtime serves the host and every bundle it loads alike (as gcc's does).
if((QUORVEL_ASAN OR QUORVEL_TSAN) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(runtime_name libclang_rt.asan-x86_64.so)
    if(QUORVEL_TSAN)
        set(runtime_name libclang_rt.tsan-x86_64.so)
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime_name}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(runtime_dir "${runtime_path}" DIRECTORY)
    add_link_options(-shared-libsan "LINKER:-rpath,${runtime_dir}")
endif()
if(QUORVEL_TSAN)
    add_compile_options(-fsanitize=thread -g)
    add_link_options(-fsanitize=thread)
endif()
# The runtimes' default options and our suppression files, compiled into every executable.
set(QUORVEL_SANITIZER_DEFAULTS "")
if(QUORVEL_ASAN OR QUORVEL_TSAN)
    file(READ "${CMAKE_SOURCE_DIR}/tools/sanitizers/lsan.supp" QUORVEL_LSAN_SUPPRESSIONS)
    file(READ "${CMAKE_SOURCE_DIR}/tools/sanitizers/tsan.supp" QUORVEL_TSAN_SUPPRESSIONS)
    set(QUORVEL_SANITIZER_DEFAULTS "${CMAKE_BINARY_DIR}/sanitizers/SanitizerDefaults.cpp")
    configure_file("${CMAKE_SOURCE_DIR}/tools/sanitizers/Defaults.cpp.in" "${QUORVEL_SANITIZER_DEFAULTS}" @ONLY)
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 "${CMAKE_SOURCE_DIR}/tools/sanitizers/lsan.supp" "${CMAKE_SOURCE_DIR}/tools/sanitizers/tsan.supp")
endif()

# quorvel_library(<name> [LINK <targets...>] [TEST_LINK <targets...>])
#
# A static library from every .cpp below the current folder except those under a tests/, bench/
# or plugin/ folder (a product's plug-in entry point lives in plugin/); the .cpp files under
# tests/ become the GoogleTest program "<name>_tests", which links the library; those under
# bench/ join the one benchmark program. Files are globbed so that a new file joins without
# edits here.
function(quorvel_library name)
    cmake_parse_arguments(QL "" "" "LINK;TEST_LINK" ${ARGN})
    set(QL_DIR "${CMAKE_CURRENT_SOURCE_DIR}")

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${QL_DIR}/*.cpp")
    list(FILTER sources EXCLUDE REGEX "/(tests|bench|plugin)/")
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${QL_DIR}/*.h")
    list(FILTER headers EXCLUDE REGEX "/(tests|bench|plugin)/")

    if(sources)
        add_library(${name} STATIC ${sources} ${headers})
        target_link_libraries(${name} PUBLIC quorvel_juce ${QL_LINK})
        target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
        quorvel_warnings(${name})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE quorvel_juce ${QL_LINK})
        target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    endif()

    file(GLOB_RECURSE bench_sources CONFIGURE_DEPENDS "${QL_DIR}/bench/*.cpp")
    if(bench_sources)
        set_property(GLOBAL APPEND PROPERTY QUORVEL_BENCH_SOURCES ${bench_sources})
        set_property(GLOBAL APPEND PROPERTY QUORVEL_BENCH_LINK ${name} ${QL_TEST_LINK})
    endif()

    if(QUORVEL_TESTS)
        file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${QL_DIR}/tests/*.cpp")
        if(test_sources)
            quorvel_test(${name}_tests SOURCES ${test_sources} LINK ${name} ${QL_TEST_LINK})
        endif()
    endif()
endfunction()

# quorvel_test(<name> SOURCES <files...> [LINK <targets...>])
#
# A GoogleTest program on our own main (fresh HOME per process, JUCE initialised); every test
# case becomes its own ctest entry, so each runs in a process of its own with a home of its own.
function(quorvel_test name)
    cmake_parse_arguments(QT "" "" "SOURCES;LINK" ${ARGN})
    add_executable(${name} ${QT_SOURCES} ${QUORVEL_SANITIZER_DEFAULTS})
    target_link_libraries(${name} PRIVATE quorvel_testmain ${QT_LINK})
    quorvel_warnings(${name})
    target_compile_definitions(${name} PRIVATE
        QUORVEL_VERSION="${PROJECT_VERSION}"
        QUORVEL_TEST_OUTPUT="${QUORVEL_TEST_OUTPUT}"
        QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        QUORVEL_VST3_DIR="${QUORVEL_VST3_DIR}"
        QUORVEL_FIXTURE_VST3_DIR="${QUORVEL_FIXTURE_VST3_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 600 LABELS unit)
endfunction()

# quorvel_plugin(<Product> CODE <4 chars> CATEGORY <Fx|Dynamics ...> [SYNTH] [MIDI_IN] [MIDI_OUT]
#                [FIXTURE] SOURCES <files...> LINK <targets...>)
#
# A VST3 bundle <Product>.vst3, collected in QUORVEL_VST3_DIR (FIXTURE: a test-only bundle,
# collected in QUORVEL_FIXTURE_VST3_DIR and never installed). The target property
# QUORVEL_BUNDLE holds the bundle's path. The product's own library holds
# the processor and editor; the plug-in target adds only the entry point.
function(quorvel_plugin product)
    cmake_parse_arguments(QP "SYNTH;MIDI_IN;MIDI_OUT;FIXTURE" "CODE;CATEGORY;TARGET" "SOURCES;LINK" ${ARGN})
    if(NOT QP_TARGET)
        set(QP_TARGET ${product})
    endif()
    string(REPLACE "|" ";" categories "${QP_CATEGORY}")
    set(bundle_dir "${QUORVEL_VST3_DIR}")
    if(QP_FIXTURE)
        set(bundle_dir "${QUORVEL_FIXTURE_VST3_DIR}")
    endif()
    set(is_synth FALSE)
    if(QP_SYNTH)
        set(is_synth TRUE)
    endif()
    set(midi_in FALSE)
    if(QP_MIDI_IN)
        set(midi_in TRUE)
    endif()
    set(midi_out FALSE)
    if(QP_MIDI_OUT)
        set(midi_out TRUE)
    endif()

    juce_add_plugin(${QP_TARGET}
        PRODUCT_NAME "${product}"
        PLUGIN_NAME "${product}"
        COMPANY_NAME "Quorvel Audio"
        COMPANY_WEBSITE "https://quorvel.audio"
        COMPANY_EMAIL "hello@quorvel.audio"
        BUNDLE_ID "audio.quorvel.${product}"
        VERSION "${PROJECT_VERSION}"
        PLUGIN_MANUFACTURER_CODE Qrvl
        PLUGIN_CODE ${QP_CODE}
        FORMATS VST3
        IS_SYNTH ${is_synth}
        NEEDS_MIDI_INPUT ${midi_in}
        NEEDS_MIDI_OUTPUT ${midi_out}
        EDITOR_WANTS_KEYBOARD_FOCUS TRUE
        VST3_CATEGORIES ${categories}
        COPY_PLUGIN_AFTER_BUILD TRUE
        VST3_COPY_DIR "${bundle_dir}")

    # The bundle binds its own symbols to itself: a host that exports symbols of the same names
    # (one built on JUCE, or a test program that links the product library too) must never pull
    # the plug-in's calls, or its process-wide statics, into the host's copies.
    target_link_options(${QP_TARGET}_VST3 PRIVATE "LINKER:-Bsymbolic")

    target_sources(${QP_TARGET} PRIVATE ${QP_SOURCES})
    target_link_libraries(${QP_TARGET} PRIVATE quorvel_juce ${QP_LINK})
    quorvel_warnings(${QP_TARGET})
    set_target_properties(${QP_TARGET} PROPERTIES QUORVEL_BUNDLE "${bundle_dir}/${product}.vst3")
    set_property(GLOBAL APPEND PROPERTY QUORVEL_PLUGINS ${QP_TARGET})
endfunction()
