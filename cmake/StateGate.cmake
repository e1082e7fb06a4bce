# The byte checks of every saved state, before any framework parser sees it
# (processor/StateGate.h): plain C++ without JUCE, so that every plug-in
# format's entry layer, the tools and the fuzzer link the same checks.
add_library(halvern_state_gate STATIC
    processor/StateGateText.cpp
    processor/StateGateShape.cpp
    processor/StateGateFrames.cpp)
target_include_directories(halvern_state_gate PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_features(halvern_state_gate PUBLIC cxx_std_17)
set_target_properties(halvern_state_gate PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(halvern_state_gate PRIVATE halvern_warnings)
