# The JUCE modules compiled once, for every plug-in, tool and test.
#
# Each plug-in still compiles its own wrapper (juce_audio_plugin_client) because that code is
# shaped by the plug-in's JucePlugin_* definitions; everything else is shared. The configuration
# flags are PUBLIC so that the per-plug-in wrapper sees the same JUCE configuration as the library.

find_package(PkgConfig REQUIRED)
pkg_check_modules(QUORVEL_SYSLIBS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisfile vorbisenc ogg libpng libjpeg zlib libcurl freetype2 alsa)

add_library(quorvel_juce STATIC)

target_link_libraries(quorvel_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_dsp
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::QUORVEL_SYSLIBS
        ${CMAKE_DL_LIBS}
        pthread)

target_compile_definitions(quorvel_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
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

# Re-export what the modules' own targets give their users (include paths and the
# JUCE_MODULE_AVAILABLE_* definitions) without compiling the module sources again.
target_include_directories(quorvel_juce INTERFACE
    $<TARGET_PROPERTY:quorvel_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(quorvel_juce INTERFACE
    $<TARGET_PROPERTY:quorvel_juce,COMPILE_DEFINITIONS>)

set_target_properties(quorvel_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
