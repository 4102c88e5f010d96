# quorvel_add_plugin_checks(): ctest entries that load every built plug-in bundle in the headless
# host (tools/vst3host, program qvhost), label "plugin".
#
#   <Product>.info    class info, buses, parameters, programs
#   <Product>.state   state round trip into a fresh instance, re-save, garbage blobs
#   <Product>.stress  the validator-style checks, each in a process of its own (under xvfb-run
#                     when it exists, so that the editor opens in a real window)
#   <Product>.headless  no connection to the X display (a stand-in that counts them) while
#                     loading, playing, changing programs and saving and restoring state
#   <Product>.exports the bundle's dynamic symbols: the VST3 entry points alone, no GNU unique
#                     symbol (cmake/CheckBundleExports.cmake over readelf; products only, the
#                     fixtures export probes of their own)
#
# A bundle whose target has the property QUORVEL_CHECK_EXPECT ("<command>;<check>;<reason regex>",
# the deliberately faulty test fixtures) gets one entry <Product>.<command>.catches instead, which
# passes only when that check fails for that reason.
#
# Each entry runs with a HOME of its own under the build tree, so plug-ins that write settings or
# presets never touch a real home folder and entries running in parallel never share files.
#
# These entries take whatever bundles the build makes, with no expectations of their own. What
# each product must show (its category, counts, latency, exact bypass, a round trip that sounds
# the same) is the table in testing/products/ProductsTest.cpp, one row per product.

function(quorvel_add_plugin_checks)
    if(NOT QUORVEL_TESTS OR NOT TARGET qvhost)
        return()
    endif()
    get_property(plugins GLOBAL PROPERTY QUORVEL_PLUGINS)
    find_program(QUORVEL_XVFB_RUN xvfb-run)
    set(readelf "${CMAKE_READELF}")
    if(NOT readelf)
        find_program(QUORVEL_READELF readelf REQUIRED)
        set(readelf "${QUORVEL_READELF}")
    endif()
    list(JOIN QUORVEL_VST3_ENTRY_POINTS "," entry_points)

    # Entries without a display of their own get QUORVEL_HEADLESS_DISPLAY, where nothing listens.
    set(display_number 140)
    foreach(target IN LISTS plugins)
        get_target_property(product ${target} JUCE_PRODUCT_NAME)
        if(NOT product)
            set(product ${target})
        endif()
        get_target_property(bundle ${target} QUORVEL_BUNDLE)
        set(homes "${QUORVEL_TEST_OUTPUT}/plugin-checks/${product}")

        # Each product's xvfb-run starts looking for a free display at its own number, so that
        # entries running in parallel do not race for the same one.
        set(display_runner)
        if(QUORVEL_XVFB_RUN)
            set(display_runner "${QUORVEL_XVFB_RUN}" -a -n ${display_number} -s "-screen 0 1280x1024x24")
        endif()
        math(EXPR display_number "${display_number} + 4")

        get_target_property(expect ${target} QUORVEL_CHECK_EXPECT)
        if(expect)
            list(GET expect 0 command)
            list(GET expect 1 check)
            list(GET expect 2 reason)
            set(commands ${command})
            set(suffix ".catches")
            set(expectation --expect-fail ${check} --expect-reason "${reason}")
        else()
            set(commands info state stress headless)
            set(suffix)
            set(expectation)
        endif()
        # Under a sanitizer the stress checks run many times slower (see tools/vst3host/Stress.h).
        set(timeout 300)
        if(QUORVEL_ASAN OR QUORVEL_TSAN)
            set(timeout 1800)
        endif()
        foreach(command IN LISTS commands)
            set(name "${product}.${command}${suffix}")
            set(runner)
            set(display "DISPLAY=${QUORVEL_HEADLESS_DISPLAY}")
            if(command STREQUAL "stress")
                set(runner ${display_runner})
                set(display)
            endif()
            add_test(NAME ${name} COMMAND ${runner} $<TARGET_FILE:qvhost> ${command} "${bundle}" ${expectation})
            file(MAKE_DIRECTORY "${homes}/${command}")
            set_tests_properties(${name} PROPERTIES
                LABELS plugin TIMEOUT ${timeout} ENVIRONMENT "HOME=${homes}/${command};${display}")
        endforeach()

        get_target_property(fixture ${target} QUORVEL_FIXTURE)
        if(NOT fixture)
            set(name "${product}.exports")
            add_test(NAME ${name} COMMAND "${CMAKE_COMMAND}" "-DREADELF=${readelf}"
                     "-DLIBRARY=${bundle}/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux/${product}.so"
                     "-DEXPORTS=${entry_points}" -P "${CMAKE_SOURCE_DIR}/cmake/CheckBundleExports.cmake")
            set_tests_properties(${name} PROPERTIES LABELS plugin TIMEOUT 60)
        endif()
    endforeach()
endfunction()
