#pragma once

#include <juce_core/juce_core.h>

// The standalone app's --version and --help: answered before anything else
// runs, without a window, a display or the settings file, as halvern-render
// and halvern-inspect answer them. Any other argument is left to the
// framework, as before.
namespace StandaloneCommandLine
{
// The text to print for these arguments (the program's name left out), or
// empty when the app should start.
juce::String answerFor (const juce::StringArray& args);

// Prints the text on standard output. On Windows the app has no console of
// its own: the text goes to the redirected output, else to the console of
// the command prompt that started the app.
void print (const juce::String& text);
} // namespace StandaloneCommandLine
