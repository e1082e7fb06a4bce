# Helpers for targets that compile the JUCE modules into a static library and
# hand them on to executables without compiling them again.

# The module settings every JUCE compile of this project shares.
function(halvern_juce_definitions target scope)
    target_compile_definitions(${target} ${scope}
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1)
endfunction()

# JUCE modules are interface libraries that add their sources to whoever links
# them, so they are linked privately. Consumers of the library get its include
# paths and definitions through the generator expressions below, and its
# compiled modules through the archive. The plug-in's format switches
# (JucePlugin_Build_*, and the app switch made from them) stay behind: each
# format wrapper sets its own, and one exported from the shared code would
# switch every format's wrapper code on in every bundle.
function(halvern_export_usage target)
    set(definitions $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    set(definitions $<FILTER:${definitions},EXCLUDE,^JucePlugin_Build_>)
    set(definitions $<FILTER:${definitions},EXCLUDE,^JUCE_STANDALONE_APPLICATION=>)
    target_compile_definitions(${target} INTERFACE ${definitions})
    target_include_directories(${target} INTERFACE
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    # JUCE's own paths among them stay system paths (see Warnings.cmake).
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${HALVERN_JUCE_INCLUDE_DIRS})
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()
