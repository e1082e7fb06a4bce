#pragma once

#include <juce_core/juce_core.h>

// Where the command-line programs look for Halvern.vst3 when no --plugin is
// given, first match wins:
//   1. a program that runs from a build tree
//      (<build>/<program>_artefacts/<config>/<program>) uses the bundle built
//      with it, <build>/Halvern_artefacts/<config>/VST3/Halvern.vst3, and no
//      other; an installed program:
//   2. the bundle installed with the program: beside it (the Windows zip's
//      layout), or <prefix>/lib/vst3 for a program in <prefix>/bin (the Debian
//      package's /usr/lib/vst3, the tarball's /usr/local/lib/vst3);
//   3. Linux: the user's ~/.vst3, then /usr/local/lib/vst3 and /usr/lib/vst3;
//      Windows: Common Files\VST3, where the installer puts it.
// No path of the machine that built the program is compiled in.
namespace BundleLocation
{
// The places above, in order, for a program at this path.
juce::Array<juce::File> candidates (const juce::File& program);

// The first candidate that exists; when none does, the first installed place
// (so that the error names where the bundle was expected).
juce::File find (const juce::File& program);

// The running program's own file. On Linux JUCE takes it from argv[0],
// which is a bare name for a program started from PATH; the kernel's
// /proc/self/exe names the file itself.
juce::File runningProgram();

// find() for the running program.
juce::File defaultBundle();

// The order above in a few lines, for --help texts.
juce::String searchOrderText();
} // namespace BundleLocation
