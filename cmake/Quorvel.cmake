# Helpers every folder of the family uses to declare its libraries, products and tests.
#
#   quorvel_library()   a static library and its test program
#   quorvel_product()   a product: its engine, its processor and editor, its plug-in and its tests
#   quorvel_plugin()    a VST3 bundle alone (the host's fixtures, or a product's plug-in target)
#   quorvel_test()      a GoogleTest program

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
# Reports need only file and line: line tables alone (-g1, after the build type's -g) keep a
# whole-suite sanitizer build to a few gigabytes instead of tens.
if(QUORVEL_ASAN)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -g1)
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
    add_compile_options(-fsanitize=thread -g1)
    add_link_options(-fsanitize=thread)
endif()
# The JUCE parts are declared before this file is read (QuorvelJuce.cmake), so the directory's
# options above do not reach them: they take the same ones here. Uninstrumented, JUCE's own
# atomics (its FIFOs, a thread's start and stop) would be no ordering to ThreadSanitizer, and
# its reads of our buffers no access to AddressSanitizer.
if(QUORVEL_ASAN OR QUORVEL_TSAN)
    get_directory_property(quorvel_sanitizer_options COMPILE_OPTIONS)
    foreach(part quorvel_juce_audio quorvel_juce)
        target_compile_options(${part} PRIVATE ${quorvel_sanitizer_options})
    endforeach()
endif()
# The runtimes' default options and our suppression files, compiled into every executable.
set(QUORVEL_SANITIZER_DEFAULTS "")
if(QUORVEL_ASAN OR QUORVEL_TSAN)
    file(READ "${CMAKE_SOURCE_DIR}/tools/sanitizers/lsan.supp" QUORVEL_LSAN_SUPPRESSIONS)
    file(READ "${CMAKE_SOURCE_DIR}/tools/sanitizers/tsan.supp" QUORVEL_TSAN_SUPPRESSIONS)
    set(QUORVEL_UBSAN_SUPPRESSIONS_FILE "${CMAKE_SOURCE_DIR}/tools/sanitizers/ubsan.supp")
    # gcc's runtimes name a plug-in's frames through llvm-symbolizer (see Defaults.cpp.in).
    find_program(QUORVEL_LLVM_SYMBOLIZER NAMES llvm-symbolizer llvm-symbolizer-14)
    set(QUORVEL_HAS_LLVM_SYMBOLIZER OFF)
    if(QUORVEL_LLVM_SYMBOLIZER)
        set(QUORVEL_HAS_LLVM_SYMBOLIZER ON)
    elseif(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(WARNING "llvm-symbolizer not found: sanitizer reports will not name frames in plug-in bundles")
    endif()
    set(QUORVEL_SANITIZER_DEFAULTS "${CMAKE_BINARY_DIR}/sanitizers/SanitizerDefaults.cpp")
    configure_file("${CMAKE_SOURCE_DIR}/tools/sanitizers/Defaults.cpp.in" "${QUORVEL_SANITIZER_DEFAULTS}" @ONLY)
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 "${CMAKE_SOURCE_DIR}/tools/sanitizers/lsan.supp" "${CMAKE_SOURCE_DIR}/tools/sanitizers/tsan.supp")
endif()

# quorvel_library(<name> [AUDIO] [DIRS <folders...>] [EXCLUDE_DIRS <folders...>] [SOURCES <files...>]
#                 [NO_TESTS] [TEST_NAME <program>] [LINK <targets...>] [TEST_LINK <targets...>])
#
# A static library from every .cpp below the given folders (default: the current one) except
# those under a tests/, bench/ or plugin/ folder (a product's plug-in entry point lives in
# plugin/) or under EXCLUDE_DIRS; SOURCES names the files instead. The .cpp files under each
# folder's tests/ become the GoogleTest program "<name>_tests" (or TEST_NAME), which links the
# library; those under bench/ join the one benchmark program. Files are globbed so that a new file
# joins without edits here.
#
# AUDIO: the library is GUI-free. It links quorvel_juce_audio instead of quorvel_juce, and so
# does its test program (on the GUI-free test main), unless its TEST_LINK brings the GUI in.
# Folders are relative to the current one.
function(quorvel_library name)
    cmake_parse_arguments(QL "AUDIO;NO_TESTS" "TEST_NAME" "DIRS;EXCLUDE_DIRS;SOURCES;LINK;TEST_LINK" ${ARGN})
    if(NOT QL_DIRS)
        set(QL_DIRS .)
    endif()
    set(juce quorvel_juce)
    set(testmain quorvel_testmain)
    if(QL_AUDIO)
        set(juce quorvel_juce_audio)
        set(testmain quorvel_testmain_audio)
    endif()

    set(sources)
    set(headers)
    set(test_sources)
    set(bench_sources)
    foreach(dir IN LISTS QL_DIRS)
        get_filename_component(root "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" ABSOLUTE)
        if(NOT QL_SOURCES)
            file(GLOB_RECURSE found CONFIGURE_DEPENDS "${root}/*.cpp")
            file(GLOB_RECURSE found_headers CONFIGURE_DEPENDS "${root}/*.h")
            list(APPEND sources ${found})
            list(APPEND headers ${found_headers})
        endif()
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${root}/tests/*.cpp")
        list(APPEND test_sources ${found})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${root}/bench/*.cpp")
        list(APPEND bench_sources ${found})
    endforeach()
    foreach(file IN LISTS QL_SOURCES)
        get_filename_component(file "${CMAKE_CURRENT_SOURCE_DIR}/${file}" ABSOLUTE)
        list(APPEND sources "${file}")
    endforeach()
    # Filtered by their paths below the current folder, so that where the checkout lives (a
    # folder named "tests" above it, characters a pattern would read) never matters.
    set(skips)
    foreach(dir IN LISTS QL_EXCLUDE_DIRS)
        get_filename_component(skip "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" ABSOLUTE)
        file(RELATIVE_PATH skip "${CMAKE_CURRENT_SOURCE_DIR}" "${skip}")
        list(APPEND skips "${skip}/")
    endforeach()
    foreach(list sources headers test_sources bench_sources)
        set(kept)
        foreach(file IN LISTS ${list})
            file(RELATIVE_PATH relative "${CMAKE_CURRENT_SOURCE_DIR}" "${file}")
            if(NOT list MATCHES "^(test|bench)_sources$" AND "/${relative}" MATCHES "/(tests|bench|plugin)/")
                continue()
            endif()
            set(excluded FALSE)
            foreach(skip IN LISTS skips)
                string(FIND "${relative}" "${skip}" at)
                if(at EQUAL 0)
                    set(excluded TRUE)
                endif()
            endforeach()
            if(NOT excluded)
                list(APPEND kept "${file}")
            endif()
        endforeach()
        set(${list} ${kept})
    endforeach()

    if(sources)
        add_library(${name} STATIC ${sources} ${headers})
        target_link_libraries(${name} PUBLIC ${juce} ${QL_LINK})
        target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
        quorvel_warnings(${name})
        # Any library may go into a bundle (BundleSymbols.cmake).
        quorvel_bundle_code(${name})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${juce} ${QL_LINK})
        target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    endif()
    if(QL_AUDIO)
        set_property(GLOBAL APPEND PROPERTY QUORVEL_GUI_FREE ${name})
    endif()

    if(bench_sources)
        set_property(GLOBAL APPEND PROPERTY QUORVEL_BENCH_SOURCES ${bench_sources})
        set_property(GLOBAL APPEND PROPERTY QUORVEL_BENCH_LINK ${name} ${QL_TEST_LINK})
    endif()

    if(QUORVEL_TESTS AND test_sources AND NOT QL_NO_TESTS)
        set(program ${name}_tests)
        if(QL_TEST_NAME)
            set(program ${QL_TEST_NAME})
        endif()
        quorvel_test(${program} SOURCES ${test_sources} LINK ${testmain} ${name} ${QL_TEST_LINK})
    endif()
endfunction()

# quorvel_test(<name> SOURCES <files...> [LINK <targets...>])
#
# A GoogleTest program on our own main (a fresh HOME for every test, JUCE initialised); every test
# case becomes its own ctest entry, so each runs in a process of its own with a home of its own.
# The main is the GUI-free one (quorvel_testmain_audio) when LINK names it; else the full one.
function(quorvel_test name)
    cmake_parse_arguments(QT "" "" "SOURCES;LINK" ${ARGN})
    add_executable(${name} ${QT_SOURCES} ${QUORVEL_SANITIZER_DEFAULTS})
    if(NOT "quorvel_testmain_audio" IN_LIST QT_LINK AND NOT "quorvel_testmain" IN_LIST QT_LINK)
        list(PREPEND QT_LINK quorvel_testmain)
    endif()
    target_link_libraries(${name} PRIVATE ${QT_LINK})
    quorvel_warnings(${name})
    target_compile_definitions(${name} PRIVATE
        QUORVEL_VERSION="${PROJECT_VERSION}"
        QUORVEL_TEST_OUTPUT="${QUORVEL_TEST_OUTPUT}"
        QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        QUORVEL_VST3_DIR="${QUORVEL_VST3_DIR}"
        QUORVEL_FIXTURE_VST3_DIR="${QUORVEL_FIXTURE_VST3_DIR}")
    # A sanitizer's runtime slows everything several times over (the fuzz regressions most).
    set(timeout 600)
    if(QUORVEL_ASAN OR QUORVEL_TSAN)
        set(timeout 1800)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${timeout} LABELS unit)
endfunction()

# quorvel_plugin(<Product> CODE <4 chars> CATEGORY <Fx|Dynamics ...> [SYNTH] [MIDI_IN] [MIDI_OUT]
#                [FIXTURE] [UNLISTED] [UNGATED_DISPLAY] [TARGET <name>] SOURCES <files...>
#                LINK <targets...> [EXPORTS <names...>])
#
# A VST3 bundle <Product>.vst3, collected in QUORVEL_VST3_DIR (FIXTURE: a test-only bundle,
# collected in QUORVEL_FIXTURE_VST3_DIR and never installed). The target property
# QUORVEL_BUNDLE holds the bundle's path. The product's own library holds the processor and
# editor; the plug-in target adds only the entry point. Products declare theirs through
# quorvel_product(). UNLISTED keeps a fixture out of QUORVEL_PLUGINS (the host checks' entries):
# one that only its own test loads. The bundle is linked as quorvel_bundle_linkage() says
# (BundleSymbols.cmake); EXPORTS names what a fixture exports for its test beside the VST3 entry
# points.
function(quorvel_plugin product)
    cmake_parse_arguments(QP "SYNTH;MIDI_IN;MIDI_OUT;FIXTURE;UNLISTED;UNGATED_DISPLAY" "CODE;CATEGORY;TARGET" "SOURCES;LINK;EXPORTS" ${ARGN})
    if(NOT QP_TARGET)
        set(QP_TARGET ${product})
    endif()
    string(REPLACE "|" ";" categories "${QP_CATEGORY}")
    set(bundle_dir "${QUORVEL_VST3_DIR}")
    if(QP_FIXTURE)
        set(bundle_dir "${QUORVEL_FIXTURE_VST3_DIR}")
    endif()
    foreach(flag SYNTH MIDI_IN MIDI_OUT)
        set(${flag} FALSE)
        if(QP_${flag})
            set(${flag} TRUE)
        endif()
    endforeach()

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
        IS_SYNTH ${SYNTH}
        NEEDS_MIDI_INPUT ${MIDI_IN}
        NEEDS_MIDI_OUTPUT ${MIDI_OUT}
        EDITOR_WANTS_KEYBOARD_FOCUS TRUE
        VST3_CATEGORIES ${categories}
        COPY_PLUGIN_AFTER_BUILD TRUE
        VST3_COPY_DIR "${bundle_dir}")

    set(ungated)
    if(QP_UNGATED_DISPLAY)
        set(ungated UNGATED_DISPLAY)
    endif()
    quorvel_bundle_linkage(${QP_TARGET} ${ungated} EXPORTS ${QP_EXPORTS})

    target_sources(${QP_TARGET} PRIVATE ${QP_SOURCES})
    target_link_libraries(${QP_TARGET} PRIVATE quorvel_juce ${QP_LINK})
    quorvel_warnings(${QP_TARGET})
    set_target_properties(${QP_TARGET} PROPERTIES
        QUORVEL_BUNDLE "${bundle_dir}/${product}.vst3"
        QUORVEL_FIXTURE "${QP_FIXTURE}")
    if(NOT QP_UNLISTED)
        set_property(GLOBAL APPEND PROPERTY QUORVEL_PLUGINS ${QP_TARGET})
    endif()
endfunction()

# quorvel_product(<folder> NAME <Product> CODE <4 chars> CATEGORY <Fx|Dynamics ...>
#                 [SYNTH] [MIDI_IN] [MIDI_OUT] [ENGINE <folders...>]
#                 [ENGINE_LINK <targets...>] [ENGINE_TEST_LINK <targets...>]
#                 [LINK <targets...>] [TEST_LINK <targets...>])
#
# Called from the product's folder, it declares
#   <folder>_engine   the GUI-free engine from ENGINE (default dsp/): the DSP, analysers and any
#                     state or file code that needs no AudioProcessor, on quorvel_juce_audio and
#                     ENGINE_LINK (which must be GUI-free too); its tests (each engine folder's
#                     tests/) form <folder>_engine_tests, which builds and runs without the GUI
#                     modules;
#   <folder>          everything else but plugin/ (processor/, editor/, ...), on the engine,
#                     quorvel_juce and LINK; its tests (tests/) form <folder>_tests, which also
#                     loads the built bundle through the headless host (qv_host, with the audio
#                     thread watched by qv_rtwatch), so it depends on the bundle;
#   <Product>         the VST3 plug-in: the entry point from plugin/ on <folder>.
# Files under bench/ join the benchmark program. The product's bundle joins every table that the
# host checks run over (PluginChecks.cmake, testing/products).
function(quorvel_product folder)
    cmake_parse_arguments(QP "SYNTH;MIDI_IN;MIDI_OUT" "NAME;CODE;CATEGORY"
                          "ENGINE;ENGINE_LINK;ENGINE_TEST_LINK;LINK;TEST_LINK" ${ARGN})
    if(NOT QP_ENGINE)
        set(QP_ENGINE dsp)
    endif()
    set(flags)
    foreach(flag SYNTH MIDI_IN MIDI_OUT)
        if(QP_${flag})
            list(APPEND flags ${flag})
        endif()
    endforeach()

    set(rtwatch)
    if(TARGET qv_rtwatch)
        set(rtwatch qv_rtwatch_api qv_rtwatch)
    endif()
    quorvel_library(${folder}_engine AUDIO DIRS ${QP_ENGINE} LINK ${QP_ENGINE_LINK}
                    TEST_LINK ${rtwatch} ${QP_ENGINE_TEST_LINK})
    if(TARGET ${folder}_engine_tests)
        set_property(GLOBAL APPEND PROPERTY QUORVEL_GUI_FREE ${folder}_engine_tests)
    endif()

    quorvel_library(${folder} EXCLUDE_DIRS ${QP_ENGINE} LINK ${folder}_engine ${QP_LINK}
                    TEST_LINK qv_host ${rtwatch} ${QP_TEST_LINK})

    file(GLOB entry CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/plugin/*.cpp")
    quorvel_plugin(${QP_NAME} CODE ${QP_CODE} CATEGORY "${QP_CATEGORY}" ${flags} SOURCES ${entry} LINK ${folder})

    if(TARGET ${folder}_tests)
        add_dependencies(${folder}_tests ${QP_NAME}_VST3)
    endif()
endfunction()

# Fails the configuration when a library declared GUI-free (AUDIO), or a product's engine test
# program, reaches the GUI part of JUCE through anything it links: an engine must stay buildable
# and testable without a window system.
function(quorvel_check_gui_free)
    get_property(libraries GLOBAL PROPERTY QUORVEL_GUI_FREE)
    foreach(library IN LISTS libraries)
        set(seen)
        set(queue ${library})
        while(queue)
            list(POP_FRONT queue item)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
            if(item IN_LIST seen OR NOT TARGET ${item})
                continue()
            endif()
            list(APPEND seen ${item})
            if(item STREQUAL "quorvel_juce")
                message(FATAL_ERROR "${library} is declared GUI-free but links quorvel_juce (the GUI part of JUCE)")
            endif()
            get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
            get_target_property(type ${item} TYPE)
            if(NOT type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(own ${item} LINK_LIBRARIES)
                list(APPEND links ${own})
            endif()
            foreach(link IN LISTS links)
                if(link)
                    list(APPEND queue "${link}")
                endif()
            endforeach()
        endwhile()
    endforeach()
endfunction()
