# The host side (HALVERN_BUILD_HOST): JUCE with VST3 hosting and the programs
# that load the built bundle (halvern-render, halvern-inspect, the editor
# host, the artwork, docs and demo generators); the Windows installer.

if(HALVERN_BUILD_HOST)
# ---------------------------------------------------------------------------
# Host side: the JUCE modules once more, compiled with VST3 hosting, for the
# programs that load the built bundle the way a DAW does.

if(WIN32)
    # Windows draws text through GDI: no FreeType.
    pkg_check_modules(halvern_host_system_libs REQUIRED IMPORTED_TARGET
        libpng libjpeg flac vorbis vorbisenc vorbisfile ogg)
else()
    pkg_check_modules(halvern_host_system_libs REQUIRED IMPORTED_TARGET
        libpng libjpeg freetype2 flac vorbis vorbisenc vorbisfile ogg)
endif()

add_library(halvern_host STATIC)
halvern_juce_definitions(halvern_host PUBLIC)
target_compile_definitions(halvern_host PUBLIC
    JUCE_PLUGINHOST_VST3=1
    JUCE_STANDALONE_APPLICATION=1)
target_link_libraries(halvern_host
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::halvern_host_system_libs
        # for the tools and tests built on the host side
        halvern_warnings)
halvern_export_usage(halvern_host)

add_library(vst3_factory_reader STATIC tools/common/Vst3FactoryReader.cpp)
target_include_directories(vst3_factory_reader PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tools/common)
target_include_directories(vst3_factory_reader SYSTEM PUBLIC "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
target_link_libraries(vst3_factory_reader PUBLIC ${CMAKE_DL_LIBS})
target_link_libraries(vst3_factory_reader PRIVATE halvern_warnings)

add_library(halvern_plugin_host STATIC tools/common/PluginHost.cpp tools/common/ReportedLatency.cpp
    tools/common/CommandLine.cpp
    tools/common/BundleLocation.cpp)
target_include_directories(halvern_plugin_host PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tools/common)
target_include_directories(halvern_plugin_host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(halvern_plugin_host PUBLIC halvern_host vst3_factory_reader)
if(WIN32)
    target_link_libraries(halvern_plugin_host PUBLIC shell32)
endif()

juce_add_console_app(halvern-inspect PRODUCT_NAME "halvern-inspect")
target_sources(halvern-inspect PRIVATE tools/inspect/Main.cpp)
target_link_libraries(halvern-inspect PRIVATE halvern_plugin_host)
add_dependencies(halvern-inspect Halvern_VST3)

set(HALVERN_BUNDLE "${CMAKE_BINARY_DIR}/Halvern_artefacts/$<CONFIG>/VST3/Halvern.vst3")
if(WIN32)
    # Paths compiled into the Windows programs are Windows paths (Wine's Z:).
    set(HALVERN_BUNDLE "Z:${HALVERN_BUNDLE}")
endif()
# The shipped programs carry no path of the build machine: they find the
# bundle from their own location (tools/common/BundleLocation.h).
target_compile_definitions(halvern-inspect PRIVATE HALVERN_VERSION="${PROJECT_VERSION}")

find_package(Threads REQUIRED)
# halvern-render's classes, also linked into the host tests.
add_library(halvern_render_core STATIC
    tools/render/AudioInput.cpp
    tools/render/BatchRun.cpp
    tools/render/BatchSummary.cpp
    tools/render/FileIdentity.cpp
    tools/render/FileKind.cpp
    tools/render/FlacStream.cpp
    tools/render/FileKey.cpp
    tools/render/Int32WavWriter.cpp
    tools/render/Interruption.cpp
    tools/render/OutputFile.cpp
    tools/render/NativePath.cpp
    tools/render/PcmLayout.cpp
    tools/render/PcmLayoutAiff.cpp
    tools/render/PcmReader.cpp
    tools/render/PendingFile.cpp
    tools/render/PlanningProgress.cpp
    tools/render/PluginSetup.cpp
    tools/render/PresetFile.cpp
    tools/render/Progress.cpp
    tools/render/Publish.cpp
    tools/render/ReadableFile.cpp
    tools/render/RenderJob.cpp
    tools/render/RenderOptions.cpp
    tools/render/RenderPlan.cpp
    tools/render/RenderWarnings.cpp
    tools/render/Renderer.cpp
    tools/render/ReservedNames.cpp
    tools/render/SampleFormat.cpp
    tools/render/SampleWriter.cpp
    tools/render/ShareProcess.cpp
    tools/render/ShareReport.cpp
    tools/render/SplitRun.cpp
    tools/render/TerminalWidth.cpp
    tools/render/WorkerPool.cpp)
target_include_directories(halvern_render_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tools/render)
target_include_directories(halvern_render_core PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(halvern_render_core PUBLIC halvern_plugin_host Threads::Threads)

juce_add_console_app(halvern-render PRODUCT_NAME "halvern-render")
target_sources(halvern-render PRIVATE tools/render/Main.cpp)
target_link_libraries(halvern-render PRIVATE halvern_render_core)
target_compile_definitions(halvern-render PRIVATE HALVERN_VERSION="${PROJECT_VERSION}")
halvern_windows_resources(halvern-render "halvern-render.exe" "Halvern renderer: audio files through the plug-in" VERSION MANIFEST)
halvern_windows_resources(halvern-inspect "halvern-inspect.exe" "Halvern inspector: the plug-in as a VST3 host sees it" VERSION MANIFEST)
add_dependencies(halvern-render Halvern_VST3)

if(WIN32)
    add_subdirectory(tools/installer)
else()
juce_add_console_app(halvern-artwork PRODUCT_NAME "halvern-artwork")
target_sources(halvern-artwork PRIVATE tools/artwork/RenderArtwork.cpp)
target_link_libraries(halvern-artwork PRIVATE Halvern)

juce_add_console_app(halvern-controls PRODUCT_NAME "halvern-controls")
target_sources(halvern-controls PRIVATE tools/artwork/RenderControls.cpp)
target_link_libraries(halvern-controls PRIVATE Halvern)

# A host that shows the editor in a real window: a GUI application, since JUCE
# sets up its X11 window atoms only in one.
add_library(halvern_screen_capture STATIC tools/common/ScreenCapture.cpp)
target_include_directories(halvern_screen_capture PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tools/common)
target_link_libraries(halvern_screen_capture PUBLIC halvern_host X11::X11)

juce_add_gui_app(halvern-editor-host PRODUCT_NAME "halvern-editor-host")
target_sources(halvern-editor-host PRIVATE tools/editor-host/Main.cpp)
target_link_libraries(halvern-editor-host PRIVATE halvern_plugin_host halvern_screen_capture)
target_compile_definitions(halvern-editor-host PRIVATE HALVERN_BUILD_BUNDLE="${HALVERN_BUNDLE}")
add_dependencies(halvern-editor-host Halvern_VST3)

juce_add_console_app(halvern-docs-data PRODUCT_NAME "halvern-docs-data")
target_sources(halvern-docs-data PRIVATE tools/docs/DocsData.cpp)
target_link_libraries(halvern-docs-data PRIVATE Halvern)

juce_add_console_app(halvern-demo-bass PRODUCT_NAME "halvern-demo-bass")
target_sources(halvern-demo-bass PRIVATE tools/demo/DemoBass.cpp)
target_link_libraries(halvern-demo-bass PRIVATE halvern_host halvern_render_core)
endif()
endif()
