# Each plug-in bundle keeps its code to itself.
#
# A host loads the family's bundles side by side, each with its own copy of JUCE and of our
# libraries, built from whichever release of its product the user has. Two things would join
# them:
#   - a symbol a bundle exports can be bound by the code of another object in the process (a
#     host or a bundle that looks the name up, or one loaded with RTLD_GLOBAL);
#   - a GNU unique symbol (STB_GNU_UNIQUE, what gcc makes of a function-local static in inline
#     code and of a static data member of a template, e.g. the holder of a
#     juce::SharedResourcePointer<T> or qv::shell::ThreadIds' handler slot) is made one object for
#     the whole process by the dynamic loader, even between libraries opened RTLD_LOCAL: the
#     first bundle's object serves every other one, with its own layout of the class.
# So every object that goes into a bundle is compiled with hidden symbols and without unique
# ones (quorvel_bundle_code), and each bundle is linked with a version script that exports the
# VST3 entry points alone and makes the rest local (quorvel_bundle_linkage). Templates of
# libstdc++ keep their default visibility (its headers say so); -fno-gnu-unique makes their
# statics plain weak symbols, which the version script then keeps local too.
#
# Static libraries linked into a program (the tests, the tools) lose nothing by it: a program's
# parts bind to each other at link time, and nothing looks up our names in a program or a
# bundle but the entry points (tools/vst3host goes through JUCE's VST3 host).
#
# The bundle checks (PluginChecks.cmake, <Product>.exports) read each built bundle's dynamic
# symbols and fail on a unique symbol or an export beyond the entry points.

# The VST3 module's entry points on Linux: the factory, and the module's entry and exit (JUCE's
# VST3 wrapper defines all three).
set(QUORVEL_VST3_ENTRY_POINTS GetPluginFactory ModuleEntry ModuleExit)

# quorvel_bundle_code(<targets...>)
#
# Compiles the targets' own sources with hidden symbols, inline functions included, and (gcc)
# without unique symbols. For every library whose objects may go into a bundle.
function(quorvel_bundle_code)
    foreach(target IN LISTS ARGN)
        set_target_properties(${target} PROPERTIES
            C_VISIBILITY_PRESET hidden
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
        endif()
    endforeach()
endfunction()

# The JUCE parts are declared before this file is read (QuorvelJuce.cmake).
quorvel_bundle_code(quorvel_juce_audio quorvel_juce)

# quorvel_bundle_linkage(<plug-in target> [UNGATED_DISPLAY] [EXPORTS <names...>])
#
# How every bundle of ours is linked, for a target made by juce_add_plugin (its shared code
# target <target> and its bundle <target>_VST3):
#   - its code as quorvel_bundle_code compiles it, and a version script that exports the VST3
#     entry points and EXPORTS alone (a test fixture's probe, looked up by its test);
#   - its own symbols bound to itself (-Bsymbolic), so that a host exporting the same names (one
#     built on JUCE, a test program that links the product library too) never pulls the bundle's
#     calls into the host's copies;
#   - marked to stay loaded (see below);
#   - the window system closed until the host asks for an editor (platform/plugin/
#     DisplayGate.cpp, linked into the bundle alone), and X errors about windows that are gone
#     kept on the plug-in's connection (LostWindows.cpp). UNGATED_DISPLAY leaves both out: the
#     fixture that shows the headless check catching a plug-in that connects to X when it loads.
function(quorvel_bundle_linkage target)
    cmake_parse_arguments(QB "UNGATED_DISPLAY" "" "EXPORTS" ${ARGN})
    set(bundle ${target}_VST3)
    quorvel_bundle_code(${target} ${bundle})

    set(globals)
    foreach(name IN LISTS QUORVEL_VST3_ENTRY_POINTS QB_EXPORTS)
        string(APPEND globals "        ${name};\n")
    endforeach()
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map")
    file(CONFIGURE OUTPUT "${script}" @ONLY
         CONTENT "/* What ${target}'s bundle exports (cmake/BundleSymbols.cmake). */\n{\n    global:\n${globals}    local:\n        *;\n};\n")
    set_property(TARGET ${bundle} APPEND PROPERTY LINK_DEPENDS "${script}")

    # Marked to stay loaded (-z nodelete): once a host has opened a bundle, its code stays mapped
    # until the process ends, whatever dlclose the host calls after the module's exit. Threads
    # of the bundle may still run then: a platform::Worker leaves a body that is stuck in a call
    # that does not return (a read from a stalled network folder) to end by itself, by design
    # (platform/Worker.h), and the bundle installer's, the kit sweep's and every other worker's
    # body may be such a body; JUCE's message and timer threads and the shell's announcer end
    # with their last user, which a host may let go of after the module's exit; and static
    # objects' destructors (the sweep's own Worker waits for its body) would otherwise run inside
    # the host's dlclose. Unmapped under any of them, the code would crash the host. A bundle
    # opened again finds its module as it was left; its memory is the price.
    target_link_options(${bundle} PRIVATE "LINKER:--version-script=${script}" "LINKER:-Bsymbolic" "LINKER:-z,nodelete")

    if(NOT QB_UNGATED_DISPLAY)
        target_sources(${bundle} PRIVATE "${CMAKE_SOURCE_DIR}/platform/plugin/DisplayGate.cpp"
                                         "${CMAKE_SOURCE_DIR}/platform/plugin/LostWindows.cpp")
        target_link_options(${bundle} PRIVATE "LINKER:--wrap=dlopen"
                            "LINKER:--wrap=_ZN4juce14AudioProcessor20createEditorIfNeededEv")
    endif()
endfunction()
