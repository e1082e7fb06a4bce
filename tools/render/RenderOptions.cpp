/*
 * Turns the command line into a RenderOptions, and a RenderOptions back into the command line and
 * standard input of a process that renders a share of a batch. parse() walks the arguments once,
 * setting options and collecting file names, and only then checks them against the mode chosen:
 * help, lists, batch or single file. What shareArguments() and shareInput() write is read back by
 * parse() and namesOnStandardInput(), so a change to one side needs the same change on the other.
 */
#include "RenderOptions.h"

#include "ArgumentNames.h"
#include "NativePath.h"

#if ! JUCE_WINDOWS
#include <cerrno>
#include <unistd.h>
#endif

namespace
{
// A share of a split batch takes its inputs on its standard input.
const juce::String inputsOnStandardInput ("--inputs-on-standard-input");

// The names on the standard input, each ended by a zero byte.
juce::StringArray namesOnStandardInput()
{
    // Stays empty on Windows, where the reading below is not compiled in.
    juce::StringArray names;
#if ! JUCE_WINDOWS
    // Collected whole before it is split, since one read may end in the middle of a name.
    std::string bytes;
    char buffer[65536];
    for (;;)
    {
        const auto n = ::read (STDIN_FILENO, buffer, sizeof (buffer));
        // A signal that arrives during the read is no end of input, so the read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append (buffer, (size_t) n);
    }
    // For the bytes of "a", zero, "b", zero, the finds stop at 1 and 3 and give "a" and "b". Each
    // zero byte also ends the C string handed to fromBytes(). Bytes after the last zero are not
    // taken as a name.
    for (size_t start = 0, end; (end = bytes.find ('\0', start)) != std::string::npos; start = end + 1)
        names.add (NativePath::fromBytes (bytes.c_str() + start));
#endif
    return names;
}

// The value of an option that takes a whole number from 1 to `highest`, or
// nothing with the error set.
std::optional<int> wholeNumber (const juce::String& option, const juce::String& value, int highest, juce::String& error)
{
    // Compared as digits first: a number too long for an int would wrap.
    const auto digits = value.retainCharacters ("0123456789");
    // Leading zeros do not count towards the length: "007" is 7. "0" leaves nothing here, reads as
    // 0 and fails the lower bound.
    const auto significant = digits.trimCharactersAtStart ("0");
    // Comparing with the original text refuses signs, spaces and points: "-4" keeps only "4" and
    // differs. Ten digits fit easily in 64 bits, so the comparison with `highest` is exact, and
    // only a value that passed it is narrowed to int.
    const bool inRange = digits == value && digits.isNotEmpty() && significant.length() <= 10 &&
                         significant.getLargeIntValue() >= 1 && significant.getLargeIntValue() <= highest;
    const int n = inRange ? (int) significant.getLargeIntValue() : 0;
    if (! inRange)
    {
        error = option + " takes a whole number from 1 to " + juce::String (highest) + ", not \"" + value + "\"";
        return std::nullopt;
    }
    return n;
}
} // namespace

// The text is a raw string, so its line breaks and indentation appear as typed. Its limits and
// defaults, such as 1 to 65536 and 512 for --block, are written out by hand and have to be kept in
// step with parse() and the members' initial values.
juce::String RenderOptions::usage()
{
    return R"(usage: halvern-render IN OUT [options]
       halvern-render --out-dir DIR IN... [options]
       halvern-render --list-params [--plugin PATH]
       halvern-render --list-presets

Renders the audio file IN through the Halvern VST3 plug-in into OUT, loading
the plug-in the way a DAW does. WAV, AIFF and FLAC, mono or stereo, at the
file's own sample rate. OUT has the length of IN: the plug-in's latency is
compensated unless --no-latency-compensation is given. With --out-dir, every
IN is rendered with the same settings into DIR under its own name, several at
once; an IN that cannot be rendered is refused with its reason (exit code 2)
while the others are.

Samples that an integer OUT cannot hold (beyond full scale) are clipped and
counted, and input samples that are not finite (NaN, infinite) are counted:
both are reported as warnings in the summary, and the exit code stays 0, since
a clipped render may be what was wanted. 32-bit float OUT (--bits 32f) never
clips.

options:
  --set NAME=VALUE        set a parameter before the first block; NAME is its ID or
                          name (any case), VALUE a number in the parameter's units
                          on its steps (see --list-params), or one of its value
                          texts (a switch also 0 or 1, Style 0 to 3); repeat for
                          several, applied in order.
                          e.g. --set Mix=40 --set FREQUENCY_ID=90 --set Style=48db
  --plugin PATH           the Halvern.vst3 bundle to load (default: the build tree's
                          when run from one, else the installed one: PREFIX/lib/vst3
                          for a program in PREFIX/bin, ~/.vst3, /usr/local/lib/vst3,
                          /usr/lib/vst3; on Windows Common Files\VST3).
                          e.g. --plugin ~/.vst3/Halvern.vst3
  --preset NAME|FILE      start from a factory preset (NAME, any case; see
                          --list-presets) or a preset file: a .vstpreset as DAWs
                          save it, or a file --save-preset wrote; --set still
                          applies after it. A value without a separator that does
                          not end in .vstpreset or .halvern is a factory preset's
                          name; write ./NAME for a file of such a name.
                          e.g. --preset "phone speaker"
  --save-preset FILE      save the plug-in's state, after --preset and --set, to FILE,
                          as a VST3 preset when FILE ends in .vstpreset.
                          e.g. --save-preset warm.vstpreset
  --block N               block size in samples, 1 to 65536 (default 512). e.g. --block 256
  --no-latency-compensation
                          keep the plug-in's latency in OUT (leading delay, tail cut)
  --bits 16|24|32f        sample format of OUT (default: IN's where OUT's format has
                          it, else 24; only WAV has 32f). e.g. --bits 24
  --out-dir DIR           render every IN into DIR, keeping its file name; two INs
                          with the same name are refused before anything renders.
                          e.g. --out-dir enhanced stems/*.wav
  --jobs N                with --out-dir: files rendered at once, each through its
                          own plug-in instance (default: one per core). e.g. --jobs 4
  --format wav|aiff|flac  with --out-dir: the outputs' format (default: each IN's)
  --force                 overwrite OUT (or a --save-preset file) if it exists as a
                          regular file; an input is never overwritten
  --quiet                 no progress bar and no summary; warnings still go to stderr
  --list-params           list the parameters: ID, name, unit, range, steps, default,
                          current (after --preset and --set)
  --list-presets          list the factory presets with their purpose
  --help                  this text
  --version               the program's version
  --                      the end of the options: what follows are files, whatever
                          their names. e.g. -- --take-1.wav out.wav

examples:
  halvern-render bass.wav bass-enhanced.wav --set Mix=45 --set Drive=60 --set Frequency=90
  halvern-render --out-dir enhanced --format flac stems/*.wav --set Mix=45
)";
}

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    RenderOptions o;
    juce::StringArray positional;
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    // Takes the index by reference and moves it onto the value, so the main loop does not read the
    // value as an argument of its own. Whatever follows is the value, even if it looks like an
    // option: "--plugin --force" names a plug-in "--force".
    auto needValue = [&] (int& i, const juce::String& option) -> std::optional<juce::String>
    {
        if (i + 1 >= args.size())
        {
            error = option + " needs a value (see --help)";
            return std::nullopt;
        }
        return args[++i];
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];

        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--list-params")
            o.listParams = true;
        else if (a == "--list-presets")
            o.listPresets = true;
        else if (a == "--force")
            o.force = true;
        else if (a == "--quiet")
            o.quiet = true;
        else if (a == "--no-latency-compensation")
            o.compensateLatency = false;
        else if (a == "--report-to-parent")
            o.reportToParent = true;
        else if (a == inputsOnStandardInput)
        {
            // The names go straight to the files without passing through the option tests, so one
            // that begins with two dashes is still a file.
            for (const auto& name : namesOnStandardInput())
                positional.add (name);
        }
        else if (a == "--")
        {
            // The end of the options: what follows are files, whatever their
            // names look like.
            while (++i < args.size())
                positional.add (args[i]);
        }
        else if (a == "--set" || a == "--plugin" || a == "--preset" || a == "--save-preset" || a == "--block" ||
                 a == "--bits" || a == "--out-dir" || a == "--jobs" || a == "--format")
        {
            const auto v = needValue (i, a);
            if (! v)
                return std::nullopt;

            if (a == "--set")
            {
                // Cuts at the first '=', so a value may contain more of them. The test refuses
                // both a missing '=' (-1) and an empty name (0, as in "=40"). An empty value, as
                // in "Mix=", passes here.
                const int eq = v->indexOfChar ('=');
                if (eq <= 0)
                {
                    error = "--set takes NAME=VALUE, not \"" + *v + "\"";
                    return std::nullopt;
                }
                // Appended, not replaced, because the settings apply in the order given and a name
                // may come twice.
                o.settings.emplace_back (v->substring (0, eq).trim(), v->substring (eq + 1).trim());
            }
            else if (a == "--plugin")
                o.plugin = ArgumentNames::fileIn (cwd, *v);
            else if (a == "--preset")
            {
                // The text alone decides between a name and a file here; the two are kept in
                // separate members, and shareArguments() relies on that to pass them on.
                if (ArgumentNames::namesFactoryPreset (*v))
                    o.factoryPreset = *v;
                else
                    o.preset = ArgumentNames::fileIn (cwd, *v);
            }
            else if (a == "--save-preset")
            {
                if (ArgumentNames::namesFolder (*v))
                {
                    error = "--save-preset " + *v + " names a folder; give a file name";
                    return std::nullopt;
                }
                o.savePreset = ArgumentNames::fileIn (cwd, *v);
            }
            else if (a == "--out-dir")
                o.outDir = ArgumentNames::fileIn (cwd, *v);
            else if (a == "--jobs")
            {
                const auto n = wholeNumber (a, *v, 256, error);
                if (! n)
                    return std::nullopt;
                // Never 0, since wholeNumber() starts at 1; that leaves 0 free to mean that --jobs
                // was not given, which the checks after the loop use.
                o.jobs = *n;
            }
            else if (a == "--format")
            {
                // Stored in one spelling: "AIF" and "aiff" both become "aiff", so later
                // comparisons need no other case.
                const auto f = v->toLowerCase() == "aif" ? juce::String ("aiff") : v->toLowerCase();
                if (f != "wav" && f != "aiff" && f != "flac")
                {
                    error = "--format takes wav, aiff or flac, not \"" + *v + "\"";
                    return std::nullopt;
                }
                o.format = f;
            }
            else if (a == "--block")
            {
                // wholeNumber() has already set the error when it returns nothing.
                const auto n = wholeNumber (a, *v, 65536, error);
                if (! n)
                    return std::nullopt;
                o.blockSize = *n;
            }
            else
            {
                // Reached for --bits by elimination: an option added to the list above without a
                // branch of its own would be handled as --bits. The match is exact, so "32F" is
                // refused.
                if (*v != "16" && *v != "24" && *v != "32f")
                {
                    error = "--bits takes 16, 24 or 32f, not \"" + *v + "\"";
                    return std::nullopt;
                }
                o.bits = *v;
            }
        }
        else if (a.startsWith ("--"))
        {
            // Two dashes are needed to count as an unknown option; an argument such as "-x" falls
            // through to the files.
            error = "unknown option " + a + " (see --help)";
            return std::nullopt;
        }
        else
            positional.add (a);
    }

    // Help skips the checks on files below, but not the mistakes found in the loop: "--help
    // --bogus" still gives the error.
    if (o.help)
        return o;

    // The lists need no input or output, so this returns before files are required. Other options
    // are kept, as --preset and --set change the current values that --list-params shows.
    if (o.listParams || o.listPresets)
    {
        if (! positional.isEmpty())
        {
            error = juce::String (o.listParams ? "--list-params" : "--list-presets") + " takes no files";
            return std::nullopt;
        }
        return o;
    }

    if (o.isBatch())
    {
        if (positional.isEmpty())
        {
            error = "--out-dir needs at least one input file (see --help)";
            return std::nullopt;
        }
        for (const auto& p : positional)
            o.inputs.push_back (ArgumentNames::fileIn (cwd, p));
        // Filled in only for a batch, so that the test below can still tell whether --jobs was
        // given for a single file.
        if (o.jobs == 0)
            o.jobs = juce::SystemStats::getNumCpus();
        return o;
    }

    // Only a run without --out-dir gets here. Even "--jobs 1" is refused, because the test is
    // whether the option was given, not its value.
    if (o.jobs != 0 || o.format.isNotEmpty())
    {
        error = juce::String (o.jobs != 0 ? "--jobs" : "--format") +
                " applies with --out-dir; OUT's extension gives its format";
        return std::nullopt;
    }

    if (positional.size() != 2)
    {
        error = positional.isEmpty()
                    ? "no input and output file given (see --help)"
                    : (positional.size() == 1 ? "no output file given (see --help)"
                                              : "more than two files given: " + positional.joinIntoString (" "));
        return std::nullopt;
    }

    // Tested on the text as typed, because a juce::File drops a trailing separator: "renders/"
    // would become a file called "renders". Both characters are tested since the platform's own
    // separator may not be '/'.
    if (positional[1].endsWithChar ('/') || positional[1].endsWithChar (juce::File::getSeparatorChar()))
    {
        error = "output " + positional[1] + " is a folder; give a file name, or use --out-dir";
        return std::nullopt;
    }

    o.inputs.push_back (ArgumentNames::fileIn (cwd, positional[0]));
    o.output = ArgumentNames::fileIn (cwd, positional[1]);
    return o;
}

// Paths are written in full, so they do not depend on the working directory of the process that
// reads them. --save-preset is not passed on.
juce::StringArray RenderOptions::shareArguments (int shareJobs) const
{
    // --out-dir puts the reading parse() in batch mode, without which it would refuse --jobs and
    // --format. `shareJobs` has to be from 1 to 256, the range parse() accepts.
    juce::StringArray a{ "--report-to-parent",     "--out-dir", outDir.getFullPathName(), "--jobs",
                         juce::String (shareJobs), "--block",   juce::String (blockSize) };
    if (plugin != juce::File())
        a.addArray ({ "--plugin", plugin.getFullPathName() });
    // Both kinds travel as --preset and are told apart again by their text: a full path contains a
    // separator, a factory name does not.
    if (factoryPreset.isNotEmpty())
        a.addArray ({ "--preset", factoryPreset });
    else if (preset != juce::File())
        a.addArray ({ "--preset", preset.getFullPathName() });
    // Joining is the exact reverse of the split in parse(): a name holds no '=', so the first one
    // is again the divider, even for a value like "a=b".
    for (const auto& [name, value] : settings)
        a.addArray ({ "--set", name + "=" + value });
    if (format.isNotEmpty())
        a.addArray ({ "--format", format });
    if (bits.isNotEmpty())
        a.addArray ({ "--bits", bits });
    // From here on, only switches that differ from their defaults are written.
    if (! compensateLatency)
        a.add ("--no-latency-compensation");
    if (force)
        a.add ("--force");
    if (quiet)
        a.add ("--quiet");
    a.add (inputsOnStandardInput);
    return a;
}

// The result holds zero bytes, so it has to be passed on by its size; treated as a C string it
// would end after the first path.
std::string RenderOptions::shareInput (const std::vector<juce::File>& shareInputs)
{
    std::string bytes;
    for (const auto& input : shareInputs)
    {
        bytes += NativePath::of (input);
        // The last path gets its zero byte too, or the reader would drop it: "/a.wav" and "/b.wav"
        // make 14 bytes. An empty list gives no bytes, and parse() then refuses the share for
        // having no input.
        bytes.push_back ('\0');
    }
    return bytes;
}
