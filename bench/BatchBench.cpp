// halvern-render --out-dir run as a process on many files, as a user runs it:
// files per second and the speed-up over --jobs 1, for --jobs 1, 4, 8 and one
// per core. Two batches: 1000 stereo files of 1 s (where the start of each
// file weighs most) and 60 stereo files of 30 s, 16-bit at 44.1 kHz, with
// Mix 45, Drive 60 and Position active. HALVERN_RENDER_TOOL=PATH runs another
// build's halvern-render instead.

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <unistd.h>

namespace
{
struct Batch
{
    const char* name;
    int files;
    double seconds;
};

// The inputs of a batch, written once per run of the benchmark: one file,
// and the others as links to it (the tool renders each by its own name).
class Inputs
{
public:
    explicit Inputs (const Batch& batch)
        : folder (juce::File::createTempFile ("halvern-batch-bench"))
    {
        folder.createDirectory();
        const auto first = folder.getChildFile ("in0000.wav");
        const auto frames = (int) (batch.seconds * 44100.0);
        juce::AudioBuffer<float> b (2, frames);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                b.setSample (c, i,
                             (float) (0.4 * std::sin (2.0 * 3.141592653589793 * (55.0 + 27.5 * c) * i / 44100.0) +
                                      0.1 * std::sin (i * 0.113)));
        juce::WavAudioFormat wav;
        {
            std::unique_ptr<juce::AudioFormatWriter> w (
                wav.createWriterFor (first.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
            w->writeFromAudioSampleBuffer (b, 0, frames);
        }
        names.add (first.getFullPathName());
        for (int i = 1; i < batch.files; ++i)
        {
            const auto f = folder.getChildFile ("in" + juce::String (i).paddedLeft ('0', 4) + ".wav");
            // A hard link where the file system has them, else a copy.
            if (::link (first.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()) != 0)
                first.copyFileTo (f);
            names.add (f.getFullPathName());
        }
    }

    ~Inputs() { folder.deleteRecursively(); }

    juce::File folder;
    juce::StringArray names;
};

// The build's tool, or another build's given in $HALVERN_RENDER_TOOL (to
// compare two versions on the same inputs).
juce::String tool()
{
    return juce::SystemStats::getEnvironmentVariable ("HALVERN_RENDER_TOOL", HALVERN_RENDER_TOOL);
}

void renderBatch (benchmark::State& state, Batch batch)
{
    static std::map<juce::String, double> secondsWithOneJob;
    static std::map<juce::String, std::unique_ptr<Inputs>> inputs;
    auto& in = inputs[batch.name];
    if (in == nullptr)
        in = std::make_unique<Inputs> (batch);

    const auto jobs = (int) state.range (0);
    const auto out = in->folder.getChildFile ("out");
    double seconds = 0.0;
    for (auto _ : state)
    {
        out.deleteRecursively();
        out.createDirectory();
        juce::StringArray args{ tool(),
                                "--plugin",
                                HALVERN_BUILD_BUNDLE,
                                "--out-dir",
                                out.getFullPathName(),
                                "--jobs",
                                juce::String (jobs),
                                "--quiet",
                                "--set",
                                "Mix=45",
                                "--set",
                                "Drive=60",
                                "--set",
                                "Position active=on" };
        args.addArray (in->names);

        const auto started = juce::Time::getMillisecondCounterHiRes();
        juce::ChildProcess render;
        if (! render.start (args, juce::ChildProcess::wantStdErr))
        {
            state.SkipWithError ("halvern-render did not start");
            return;
        }
        const auto messages = render.readAllProcessOutput();
        render.waitForProcessToFinish (-1);
        const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        if (render.getExitCode() != 0)
        {
            state.SkipWithError (("halvern-render failed: " + messages).toRawUTF8());
            return;
        }
        state.SetIterationTime (elapsed);
        seconds += elapsed;
    }

    seconds /= (double) state.iterations();
    if (jobs == 1)
        secondsWithOneJob[batch.name] = seconds;
    state.counters["files_per_s"] = batch.files / seconds;
    if (const auto one = secondsWithOneJob.find (batch.name); one != secondsWithOneJob.end())
        state.counters["speedup"] = one->second / seconds;
}

const int registered = []
{
    const int cores = juce::SystemStats::getNumCpus();
    for (const auto& batch : { Batch{ "1000x1s", 1000, 1.0 }, Batch{ "60x30s", 60, 30.0 } })
    {
        auto* b =
            benchmark::RegisterBenchmark ((juce::String ("RenderBatch/") + batch.name).toRawUTF8(), renderBatch, batch);
        // --jobs 1 first: the others' speed-up is against it.
        for (const int jobs : { 1, 4, 8, cores })
            b->Arg (jobs);
        b->UseManualTime()->Unit (benchmark::kSecond)->Iterations (1);
    }
    return 0;
}();
} // namespace
