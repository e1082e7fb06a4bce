# The factory presets and the parameter list and panel table the build writes
# from the tables it compiles.

# ---------------------------------------------------------------------------
# Factory presets, all made from resources/presets/factory-presets.json: the
# .vstpreset files, the LV2 presets and the table halvern-render compiles in.
# After JUCE has written the LV2 bundle's Turtle, tools/lv2/finish-bundle.py
# adds the presets in place of the unnamed program and mends what LV2's
# validator rejects.

find_program(HALVERN_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(HALVERN_PYTHON NAMES python3 REQUIRED)
set(halvern_presets_source "${CMAKE_CURRENT_SOURCE_DIR}/resources/presets/factory-presets.json")
set(HALVERN_PRESETS_DIR "${CMAKE_BINARY_DIR}/presets")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${halvern_presets_source}")
file(READ "${halvern_presets_source}" halvern_presets_json)
string(JSON halvern_preset_count LENGTH "${halvern_presets_json}" presets)
set(HALVERN_VSTPRESET_FILES "")
math(EXPR halvern_preset_last "${halvern_preset_count} - 1")
foreach(i RANGE ${halvern_preset_last})
    string(JSON name GET "${halvern_presets_json}" presets ${i} name)
    list(APPEND HALVERN_VSTPRESET_FILES "${HALVERN_PRESETS_DIR}/vst3/${name}.vstpreset")
endforeach()

# The parameter list the generators read and the panel's table the browser's
# panel is built from, written at build time from the tables the build
# compiles (engine/ParameterTable.h, editor/PanelTable.h) by an engine-only
# program, so they are never stale. A cross build cannot run its own
# programs: it reads the committed copies, tools/parameters.json and
# tools/panel.json (kept current by ParameterTable.JsonCopyIsCurrent and
# PanelTable.JsonCopyIsCurrent in the native build).
if(CMAKE_CROSSCOMPILING)
    set(HALVERN_PARAMETER_LIST "${CMAKE_CURRENT_SOURCE_DIR}/tools/parameters.json")
    set(HALVERN_PANEL_TABLE "${CMAKE_CURRENT_SOURCE_DIR}/tools/panel.json")
    set(halvern_parameter_list_depends "${HALVERN_PARAMETER_LIST}")
else()
    set(HALVERN_PARAMETER_LIST "${CMAKE_BINARY_DIR}/parameters.json")
    set(HALVERN_PANEL_TABLE "${CMAKE_BINARY_DIR}/panel.json")
    add_executable(halvern-parameter-list tools/parameters/WriteParameterList.cpp)
    target_link_libraries(halvern-parameter-list PRIVATE halvern_engine halvern_warnings)
    add_custom_command(
        OUTPUT "${HALVERN_PARAMETER_LIST}" "${HALVERN_PANEL_TABLE}"
        COMMAND halvern-parameter-list "${HALVERN_PARAMETER_LIST}" "${HALVERN_PANEL_TABLE}"
        DEPENDS halvern-parameter-list
        COMMENT "Writing the parameter list and the panel's table from their tables"
        VERBATIM)
    add_custom_target(halvern_parameter_list DEPENDS "${HALVERN_PARAMETER_LIST}")
    set(halvern_parameter_list_depends "${HALVERN_PARAMETER_LIST}" halvern_parameter_list)
endif()

add_custom_command(
    OUTPUT "${HALVERN_PRESETS_DIR}/presets.stamp"
    BYPRODUCTS ${HALVERN_VSTPRESET_FILES} "${HALVERN_PRESETS_DIR}/lv2/manifest.ttl"
               "${HALVERN_PRESETS_DIR}/lv2/presets.ttl" "${HALVERN_PRESETS_DIR}/FactoryPresetData.cpp"
    COMMAND "${HALVERN_PYTHON}" "${CMAKE_CURRENT_SOURCE_DIR}/tools/presets/make-presets.py"
            --source "${halvern_presets_source}" --out "${HALVERN_PRESETS_DIR}"
            --manufacturer-code Tq7r --plugin-code Hv9n --plugin-uri "urn:tarn-audio:halvern"
            --parameters "${HALVERN_PARAMETER_LIST}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${HALVERN_PRESETS_DIR}/presets.stamp"
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tools/presets/make-presets.py" "${halvern_presets_source}"
            "${CMAKE_CURRENT_SOURCE_DIR}/tools/common/atomic_write.py" ${halvern_parameter_list_depends}
    COMMENT "Generating the factory presets"
    VERBATIM)
add_custom_target(halvern_factory_preset_files DEPENDS "${HALVERN_PRESETS_DIR}/presets.stamp")

add_library(halvern_factory_presets STATIC
    tools/presets/FactoryPresets.cpp
    "${HALVERN_PRESETS_DIR}/FactoryPresetData.cpp")
target_include_directories(halvern_factory_presets PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tools/presets)
target_link_libraries(halvern_factory_presets PRIVATE halvern_warnings)
add_dependencies(halvern_factory_presets halvern_factory_preset_files)

if(TARGET Halvern_LV2)
    add_dependencies(Halvern_LV2 halvern_factory_preset_files)
    # A changed preset or mend relinks the bundle, so the step below runs again.
    set_property(TARGET Halvern_LV2 APPEND PROPERTY LINK_DEPENDS
        "${HALVERN_PRESETS_DIR}/presets.stamp" "${CMAKE_CURRENT_SOURCE_DIR}/tools/lv2/finish-bundle.py"
        "${CMAKE_CURRENT_SOURCE_DIR}/tools/common/atomic_write.py")
    add_custom_command(TARGET Halvern_LV2 POST_BUILD
        COMMAND "${HALVERN_PYTHON}" "${CMAKE_CURRENT_SOURCE_DIR}/tools/lv2/finish-bundle.py"
                "${CMAKE_BINARY_DIR}/Halvern_artefacts/$<CONFIG>/LV2/Halvern.lv2"
                "${HALVERN_PRESETS_DIR}/lv2" "urn:tarn-audio:halvern"
        VERBATIM)
endif()

if(HALVERN_BUILD_HOST)
    # Reading and writing .vstpreset files for a hosted plug-in; halvern-render
    # knows the factory presets by name.
    # HostedPresets checks a preset's state text with the plug-in's own rules.
    target_sources(halvern_plugin_host PRIVATE tools/common/VstPresetFile.cpp tools/common/HostedPresets.cpp
        processor/StateTextCheck.cpp)
    target_link_libraries(halvern_plugin_host PUBLIC halvern_state_gate)
    target_link_libraries(halvern_render_core PUBLIC halvern_factory_presets)
endif()
