/*
 * Works out which Halvern.vst3 folder a command-line program uses, from the program's own path and
 * a few fixed places. defaultBundle() passes the path from runningProgram() to find(), which takes
 * the first existing folder in the list from candidates(). That list is either the build tree's
 * bundle alone or the installed places in order of preference. No result is kept, so each call
 * looks at the disk again.
 */
#include "BundleLocation.h"

namespace BundleLocation
{
namespace
{
const char* const bundleName = "Halvern.vst3";

// <build>/<program>_artefacts/<config>/<program>: the bundle built beside it.
juce::File buildTreeBundle (const juce::File& program)
{
    // For /b/Tool_artefacts/Release/Tool these are Release and Tool_artefacts, which gives
    // /b/Halvern_artefacts/Release/VST3/Halvern.vst3. The configuration's name carries over, so a
    // Debug program gets the Debug bundle. An empty File tells candidates() that the path has
    // another shape; whether the bundle exists is left to find().
    const auto configFolder = program.getParentDirectory();
    const auto artefacts = configFolder.getParentDirectory();
    if (! artefacts.getFileName().endsWith ("_artefacts"))
        return {};

    return artefacts.getParentDirectory()
        .getChildFile ("Halvern_artefacts")
        .getChildFile (configFolder.getFileName())
        .getChildFile ("VST3")
        .getChildFile (bundleName);
}

// Where the bundle belongs for a program installed here: the place its error
// names when no bundle is found.
juce::File expectedPlace (const juce::File& program)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (program);
    return juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
        .getChildFile ("Common Files/VST3")
        .getChildFile (bundleName);
#else
    // A program in /usr/bin gives /usr/lib/vst3/Halvern.vst3; one in any folder but these two
    // gives the user's own ~/.vst3.
    const auto folder = program.getParentDirectory().getFullPathName();
    if (folder == "/usr/bin" || folder == "/usr/local/bin")
        return program.getParentDirectory().getParentDirectory().getChildFile ("lib/vst3").getChildFile (bundleName);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".vst3")
        .getChildFile (bundleName);
#endif
}

void addInstalledPlaces (juce::Array<juce::File>& places, const juce::File& program)
{
    const auto folder = program.getParentDirectory();
    places.add (folder.getChildFile (bundleName));
#if JUCE_WINDOWS
    places.add (expectedPlace (program));
#else
    if (folder.getFileName() == "bin")
        places.add (folder.getParentDirectory().getChildFile ("lib/vst3").getChildFile (bundleName));
    places.add (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                    .getChildFile (".vst3")
                    .getChildFile (bundleName));
    // A program in /usr/local/bin or /usr/bin has already added one of these through its prefix;
    // it then keeps that earlier position and is not listed twice.
    places.addIfNotAlreadyThere (juce::File ("/usr/local/lib/vst3").getChildFile (bundleName));
    places.addIfNotAlreadyThere (juce::File ("/usr/lib/vst3").getChildFile (bundleName));
#endif
}
} // namespace

juce::Array<juce::File> candidates (const juce::File& program)
{
    // A program in a build tree uses that tree's bundle only: a missing or
    // stale installed copy never stands in for what was just built.
    const auto built = buildTreeBundle (program);
    if (built != juce::File())
        return { built };

    juce::Array<juce::File> places;
    addInstalledPlaces (places, program);
    return places;
}

juce::File find (const juce::File& program)
{
    const auto places = candidates (program);
    for (const auto& place : places)
        if (place.isDirectory())
            return place;

    // A single entry can only be the build tree's bundle, as the installed list holds at least
    // two. It is returned even though it is missing, so the caller's error names the build that
    // was expected.
    return places.size() == 1 ? places.getFirst() : expectedPlace (program);
}

juce::File runningProgram()
{
#if JUCE_LINUX
    const auto linked = juce::File ("/proc/self/exe").getLinkedTarget();
    if (linked.existsAsFile())
        return linked;
#endif
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

juce::File defaultBundle()
{
    return find (runningProgram());
}

juce::String searchOrderText()
{
#if JUCE_WINDOWS
    return "Without --plugin: run from a build tree, that tree's Halvern.vst3; installed,\n"
           "Halvern.vst3 beside the program, else Common Files\\VST3\\Halvern.vst3.";
#else
    return "Without --plugin: run from a build tree, that tree's Halvern.vst3; installed,\n"
           "the first Halvern.vst3 in PREFIX/lib/vst3 for a program in PREFIX/bin\n"
           "(/usr/lib/vst3 for the package's), ~/.vst3, /usr/local/lib/vst3, /usr/lib/vst3.";
#endif
}
} // namespace BundleLocation
