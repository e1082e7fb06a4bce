# Labels of the GoogleTest cases, read by CTest once the discovered cases are
# defined (each program's cases are listed in <program>_TESTS). Labels select
# what a run executes (scripts/test.sh: the ThreadSanitizer run takes
# "concurrency"):
#   unit         in-process tests of the project's own classes
#   host         the built bundles, apps and tools, loaded or run as a host or a user does
#   gui          the editor and its controls, drawn, clicked or shown in a window
#   concurrency  more than one thread at the same data
#   slow         several seconds or more each
#   release      the release packages made from the build (packaging/)
# Every case is unit or host; the others are given by suite, or by case where
# one case of a suite differs. The tests added by name carry their labels in
# tests/CMakeLists.txt.

set(halvern_gui_suites
    # tests/controls, tests/editor, tests/resources
    SplitKnob VerticalSlider ToggleControls ChoiceBox Interaction ValueEntryControls RotaryControl MainPanel EditorWindow
    ScaledPicture Meter Resources Artwork PanelWithoutMouse AccessibilityEvents
    # tests/host
    EditorInHostWindow StandaloneApp)
set(halvern_concurrency_suites
    # the parameter mailbox between the host's threads and the audio thread
    ParameterManagerTest
    # the saved state restored while the audio thread runs
    StateConcurrency)
set(halvern_concurrency_cases
    # the meter levels read by the editor while the audio thread writes them
    ValueTracker.ReaderThreadWhileWriting)
set(halvern_slow_suites ArdourSession)
set(halvern_slow_cases
    EditorInHostWindow.ControlKeysChangeParametersByTheirStepsInAForeignHostWindow
    EditorInHostWindow.CornerDragsInAForeignHostWindowNeverDrift
    EditorInHostWindow.HostSizesKeepTheAspectAndTheLimits
    EditorInHostWindow.ImposedSizeKeepsTheScaleAndThePanelWhole
    EditorInHostWindow.KeysTheEditorDoesNotUseReachTheForeignHostWindow
    EditorInHostWindow.ScaleSurvivesReopeningAndASessionReload
    EditorInHostWindow.TabWalksEveryControlInReadingOrderInAForeignHostWindow
    EditorInHostWindow.TypedValueEntryWorksInAForeignHostWindowThroughLv2
    EditorInHostWindow.TypedValueEntryWorksInAForeignHostWindowThroughVst3
    RenderBatch.PlanningChecksEachPathAgainstASetOfTheInputs
    RenderBatch.TheProgressLineFitsTheTerminal
    StandaloneApp.WithoutADisplayExitsWithOneLine)

function(halvern_label_cases cases first_label)
    foreach(case IN LISTS cases)
        # "Suite.Case", "Instance/Suite.Case/Parameters" for parameterised
        # suites, "Suite/TypeIndex.Case" for typed ones
        string(REGEX MATCH "^[^.]*" suite "${case}")
        string(REGEX REPLACE "/[0-9]+$" "" suite "${suite}")
        string(REGEX REPLACE "^.*/" "" suite "${suite}")
        string(REGEX REPLACE "^[^.]*\\.([^/]*).*$" "\\1" name "${case}")
        set(suite_and_case "${suite}.${name}")
        set(labels ${first_label})
        foreach(label IN ITEMS gui concurrency slow)
            # (list(FIND): CTest reads this file without CMake's policies)
            list(FIND halvern_${label}_suites "${suite}" suite_index)
            list(FIND halvern_${label}_cases "${suite_and_case}" case_index)
            if(suite_index GREATER -1 OR case_index GREATER -1)
                list(APPEND labels ${label})
            endif()
        endforeach()
        set_tests_properties("${case}" PROPERTIES LABELS "${labels}")
        # Ardour's headless sessions run alone: beside a full parallel run
        # Ardour 7.3 itself crashes now and then while it exports.
        if(suite STREQUAL "ArdourSession")
            set_tests_properties("${case}" PROPERTIES RUN_SERIAL TRUE)
        endif()
    endforeach()
endfunction()

halvern_label_cases("${halvern_engine_tests_TESTS}" unit)
halvern_label_cases("${halvern_unit_tests_TESTS}" unit)
halvern_label_cases("${halvern_realtime_tests_TESTS}" unit)
halvern_label_cases("${halvern_window_tests_TESTS}" unit)
halvern_label_cases("${halvern_host_tests_TESTS}" host)
halvern_label_cases("${halvern_lv2_realtime_tests_TESTS}" host)
