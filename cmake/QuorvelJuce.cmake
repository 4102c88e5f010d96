# The JUCE modules compiled once, for every plug-in, tool and test, in two parts:
#
#   quorvel_juce_audio  juce_core, juce_events, juce_data_structures, juce_audio_basics,
#                       juce_audio_formats, juce_dsp: what an engine, its state and file code and
#                       their tests need, with no window system behind it.
#   quorvel_juce        the rest (juce_graphics, juce_gui_basics, juce_gui_extra,
#                       juce_audio_processors, juce_audio_devices, juce_audio_utils), on top of the
#                       audio part.
#
# The split follows the modules' own declared dependencies (checked below at configure time):
# juce_dsp needs juce_audio_formats, and nothing in the audio part needs a GUI module. juce_audio_processors declares juce_gui_extra
# (every AudioProcessor may have an editor), so a JUCE AudioProcessor can never live in a GUI-free
# library: processors belong with the editors, on quorvel_juce.
#
# JUCE's module targets carry their sources as usage requirements, so linking a GUI module would
# compile the audio modules below it a second time. Each part therefore compiles only its own
# modules' sources and takes over the rest of what a module gives its users (definitions such as
# JUCE_MODULE_AVAILABLE_*, include paths, system libraries, the SDK header targets), publicly, so
# that every target and the per-plug-in wrapper see one JUCE configuration.
#
# Each plug-in still compiles its own wrapper (juce_audio_plugin_client) because that code is
# shaped by the plug-in's JucePlugin_* definitions.

find_package(PkgConfig REQUIRED)
# Debian's JUCE leaves its bundled codecs and libraries out: the audio part's file formats and
# web streams, the GUI part's images, fonts and audio devices.
pkg_check_modules(QUORVEL_AUDIO_SYSLIBS REQUIRED IMPORTED_TARGET flac vorbis vorbisfile vorbisenc ogg zlib libcurl)
pkg_check_modules(QUORVEL_GUI_SYSLIBS REQUIRED IMPORTED_TARGET libpng libjpeg freetype2 alsa)

set(QUORVEL_JUCE_AUDIO_MODULES juce_core juce_events juce_data_structures juce_audio_basics juce_audio_formats juce_dsp)
set(QUORVEL_JUCE_GUI_MODULES juce_graphics juce_gui_basics juce_gui_extra juce_audio_processors juce_audio_devices
                             juce_audio_utils)

# _quorvel_juce_part(<target> MODULES <modules...> [BELOW <modules of the part it links>])
#
# Each module's declared dependencies (its header's "dependencies:" line, which JUCE's targets
# carry as links) must be compiled by this part or the part below it; anything else stops the
# configuration, so that a JUCE whose audio modules came to need a GUI module is noticed here.
function(_quorvel_juce_part target)
    cmake_parse_arguments(QJ "" "" "MODULES;BELOW" ${ARGN})
    get_property(juce_modules GLOBAL PROPERTY _juce_module_names)
    set(allowed ${QJ_MODULES} ${QJ_BELOW})
    add_library(${target} STATIC)
    foreach(module IN LISTS QJ_MODULES)
        get_target_property(sources juce::${module} INTERFACE_SOURCES)
        target_sources(${target} PRIVATE ${sources})
        foreach(property INTERFACE_COMPILE_DEFINITIONS INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_FEATURES)
            get_target_property(values juce::${module} ${property})
            if(values)
                set_property(TARGET ${target} APPEND PROPERTY ${property} ${values})
                string(REPLACE "INTERFACE_" "" own ${property})
                set_property(TARGET ${target} APPEND PROPERTY ${own} ${values})
            endif()
        endforeach()
        get_target_property(links juce::${module} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^juce::" "" bare "${link}")
            if(bare IN_LIST juce_modules)
                if(NOT bare IN_LIST allowed)
                    message(FATAL_ERROR "${module} depends on ${bare}, which ${target} does not compile and does not link")
                endif()
            else()
                target_link_libraries(${target} PUBLIC ${link})
            endif()
        endforeach()
    endforeach()
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

_quorvel_juce_part(quorvel_juce_audio MODULES ${QUORVEL_JUCE_AUDIO_MODULES})
target_link_libraries(quorvel_juce_audio
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::QUORVEL_AUDIO_SYSLIBS
        ${CMAKE_DL_LIBS}
        pthread)

# One configuration for every translation unit that includes JUCE, GUI-free or not.
target_compile_definitions(quorvel_juce_audio
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        # The sampler reads MP3 sound files; JUCE's reader is off unless asked for.
        JUCE_USE_MP3AUDIOFORMAT=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_XRANDR=1
        JUCE_USE_XINERAMA=1
        JUCE_USE_XSHM=1
        JUCE_USE_XRENDER=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

_quorvel_juce_part(quorvel_juce MODULES ${QUORVEL_JUCE_GUI_MODULES} BELOW ${QUORVEL_JUCE_AUDIO_MODULES})
target_link_libraries(quorvel_juce PUBLIC quorvel_juce_audio PkgConfig::QUORVEL_GUI_SYSLIBS)
