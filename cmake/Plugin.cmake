# The plug-in's shared code "Halvern": JUCE found, the formats of this
# platform, the fonts and artwork as BinaryData, and the project's own JUCE
# code.

find_package(JUCE 7.0.5 CONFIG REQUIRED)

# Windows builds are cross-built with MinGW-w64 (cmake/mingw-w64-x86_64.cmake):
# LV2 and the X11 tools stay Linux-only there.
if(WIN32)
    set(HALVERN_PLUGIN_FORMATS VST3 Standalone)
else()
    set(HALVERN_PLUGIN_FORMATS VST3 LV2 Standalone)
endif()

include(cmake/WindowsResources.cmake)
if(WIN32)
    enable_language(RC)
endif()
halvern_juce_as_system_code()
include(cmake/JuceStaticLibrary.cmake)

# ---------------------------------------------------------------------------
# Fonts and artwork, compiled in as BinaryData, in their fixed order.

juce_add_binary_data(HalvernBinaryData
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/book.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/large.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/light.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/medium.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/small.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/bgFull.svg)
set_target_properties(HalvernBinaryData PROPERTIES POSITION_INDEPENDENT_CODE TRUE)

# ---------------------------------------------------------------------------
# The plug-in. Its shared-code target "Halvern" holds the JUCE modules and all
# of the project's own code; the VST3 bundle, the tests and the benchmarks all
# link it, so the modules compile once per build.

juce_add_plugin(Halvern
    PRODUCT_NAME "Halvern"
    COMPANY_NAME "Tarn Audio"
    COMPANY_WEBSITE ""
    COMPANY_EMAIL ""
    PLUGIN_MANUFACTURER_CODE Tq7r
    PLUGIN_CODE Hv9n
    FORMATS ${HALVERN_PLUGIN_FORMATS}
    # Hosts match saved sessions by this URI: it never changes.
    LV2URI "urn:tarn-audio:halvern"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_sources(Halvern PRIVATE
    controls/TarnRotaryControl.cpp
    controls/TarnRotaryControlSplit.cpp
    controls/TarnComboBoxControl.cpp
    controls/TarnSliderControl.cpp
    controls/TarnToggleButtonControl.cpp
    controls/TarnToggleDotControl.cpp
    controls/ValueEntry.cpp
    controls/ValueEntryRouter.cpp
    controls/SliderKeys.cpp
    controls/ControlAccessibility.cpp
    editor/HalvernEditorComponent.cpp
    editor/EditorSizeConstrainer.cpp
    editor/PluginEditor.cpp
    editor/TarnMeterControl.cpp
    editor/PanelFocus.cpp
    editor/HostKeys.cpp
    editor/X11KeySender.cpp
    processor/EditorScale.cpp
    processor/ParameterManager.cpp
    processor/ParameterTexts.cpp
    processor/StateTextCheck.cpp
    processor/PluginState.cpp
    processor/PluginCapabilities.cpp
    processor/PluginProcessor.cpp)

target_include_directories(Halvern PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

halvern_juce_definitions(Halvern PUBLIC)
# Debian's JUCE defines the LV2 URI from the product name before it reads the
# generated one, so the URI is given here directly.
target_compile_definitions(Halvern PUBLIC
    JUCE_VST3_CAN_REPLACE_VST2=0
    JucePlugin_LV2URI="urn:tarn-audio:halvern")

# Debian's JUCE reads audio files through the system's codec libraries, and
# the standalone app's device settings pull in the audio formats.
find_package(PkgConfig REQUIRED)
set(halvern_codec_modules flac vorbis vorbisenc vorbisfile ogg)
if(WIN32)
    # JUCE links the image libraries itself only on Linux.
    list(APPEND halvern_codec_modules libpng libjpeg)
endif()
pkg_check_modules(halvern_codec_libs REQUIRED IMPORTED_TARGET ${halvern_codec_modules})

target_link_libraries(Halvern
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_utils
    PUBLIC
        PkgConfig::halvern_codec_libs
        HalvernBinaryData
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags
        halvern_warnings
        halvern_engine
        halvern_state_gate)

halvern_export_usage(Halvern)

# JUCE hands the shared code's app switch on to whoever links it; the tools
# that link the shared code are apps of their own and set it themselves.
get_target_property(halvern_interface_definitions Halvern INTERFACE_COMPILE_DEFINITIONS)
list(FILTER halvern_interface_definitions EXCLUDE REGEX "^JUCE_STANDALONE_APPLICATION=")
set_target_properties(Halvern PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${halvern_interface_definitions}")
