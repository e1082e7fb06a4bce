# The plug-in's entry points: the standalone app's start-up, the VST3
# module's factory and the LV2 bundle's descriptor, each the project's own
# around the framework's.

# The standalone app starts through its own entry point, which checks the
# display (X11) and the settings file before the framework's standalone
# window runs in the app's own application class.
target_sources(Halvern_Standalone PRIVATE
    editor/StandaloneMain.cpp
    editor/StandaloneStartup.cpp)
target_compile_definitions(Halvern_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT=1
    JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
# JUCE gives its GUI app a version resource; the plug-in's DLL gets one here.
halvern_windows_resources(Halvern_Standalone "Halvern.exe" "Halvern bass enhancer" MANIFEST)
halvern_windows_resources(Halvern_VST3 "Halvern.vst3" "Halvern bass enhancer (VST3 plug-in)" VERSION)
if(NOT WIN32)
    find_package(X11 REQUIRED)
    target_link_libraries(Halvern_Standalone PRIVATE X11::X11)
endif()

# The VST3 module's entry point wraps the framework's factory
# (vst3/Vst3Entry.cpp); the framework's own is renamed for it.
target_sources(Halvern_VST3 PRIVATE vst3/Vst3Entry.cpp vst3/ControllerProxy.cpp vst3/ComponentProxy.cpp)
target_include_directories(Halvern_VST3 SYSTEM PRIVATE "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
    PROPERTIES COMPILE_DEFINITIONS GetPluginFactory=JuceGetPluginFactory)
# The LV2 bundle's entry point is the project's own (tools/lv2/Lv2Entry.cpp):
# it adapts the host's options and calls the framework's, which is renamed.
if(TARGET Halvern_LV2)
    target_sources(Halvern_LV2 PRIVATE tools/lv2/Lv2Entry.cpp tools/lv2/Lv2Options.cpp tools/lv2/Lv2StateGate.cpp)
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp"
        PROPERTIES COMPILE_DEFINITIONS lv2_descriptor=halvern_framework_lv2_descriptor)
endif()

# The sanitizer runtimes live in the executable that loads the bundle, so a
# sanitized bundle leaves their symbols to be resolved at load time.
if(NOT HALVERN_SANITIZE STREQUAL "")
    target_link_options(Halvern_VST3 PRIVATE -Wl,-z,undefs)
    target_link_options(Halvern_LV2 PRIVATE -Wl,-z,undefs)
endif()
