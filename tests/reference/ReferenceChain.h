/*
 * Input gain feeds each stereo pair into an enhancement stage, and output gain follows it. That
 * stage low-passes a copy of the signal, links its channels, distorts it through slew limiting and
 * a scaled negative half, then high-passes it at the same cutoff, so that what remains is largely
 * the added harmonics. A tone low-pass and a boost shape this wet signal before it joins the dry
 * one, each through its own delay. Parameter changes mostly set targets that per-sample smoothers
 * approach. Chain::prepare() must run before process(), because it sizes the delay buffers; set()
 * may be called before or after it.
 */
#pragma once

// A plain, per-sample transcription of the whole effect, written for reading
// rather than speed and sharing no code with the plug-in: every filter,
// smoother, delay and the parameter mapping are written out again here. The
// plug-in's optimised block path must give exactly these samples. The one
// thing shared is the elementary functions (dsp/CorrectlyRounded.h): the
// plug-in computes its coefficients with them, so the transcription must
// too. The meter's log10 stays the C library's, as in the plug-in.

#include "dsp/CorrectlyRounded.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Reference
{
// Turns subnormal values into exact zero, so a decaying filter or smoother state ends instead of
// lingering there. Zero and NaN fail the first test and come back unchanged.
inline double flush (double v)
{
    if (std::abs (v) > 0.0 && std::abs (v) < 2.22507e-308)
        return 0.0;
    return v;
}

// Gives the share of the remaining distance to cover per sample. With -4.605, about 1% of a step
// is left after timeMs: 20 ms at 44100 Hz is 882 samples, so the result is about 0.0052.
inline double glide (double timeMs, double sampleRate, double logConstant)
{
    // A zero time would divide by zero below; 1.0 makes the caller jump to its target in one
    // sample.
    if (timeMs == 0.0)
        return 1.0;
    return 1.0 - CorrectlyRounded::exp (logConstant / ((timeMs * 0.001) * sampleRate));
}

struct Smoother
{
    double sampleRate = 44100.0, timeMs, coefficient = 1.0, current, logConstant;

    Smoother (double time, double start, double logC = -4.605)
        : timeMs (time)
        , current (start)
        , logConstant (logC)
    {
        coefficient = glide (timeMs, sampleRate, logConstant);
    }

    // Recomputes only the coefficient. The current value stays, so a rate change does not restart
    // a glide.
    void setSampleRate (double hz)
    {
        sampleRate = hz;
        coefficient = glide (timeMs, sampleRate, logConstant);
    }

    // Advances by one sample, so it must be called exactly once per sample, even when the result
    // serves both channels.
    double next (double target)
    {
        if (target == current)
            return current;
        // The grouping of the operations is part of the result: a rearranged formula rounds
        // differently and breaks sample equality. The same holds for the sums in the filters and
        // delays.
        current = (target - current) * coefficient + current;
        current = flush (current);
        return current;
    }
};

// A smoother with separate speeds for rising and falling input. It compares signed values, not
// magnitudes, so on audio a negative swing counts as falling and uses the release time.
struct Slew
{
    double sampleRate = 44100.0, attackMs = 0.0, releaseMs = 0.0, attack = 1.0, release = 1.0, current = 0.0;

    // Must be called after any change to the times or the sample rate, since next() reads only the
    // two coefficients.
    void update()
    {
        attack = glide (attackMs, sampleRate, -4.605);
        release = glide (releaseMs, sampleRate, -4.605);
    }

    // Written out again on purpose: the reference shares no code with dsp/.
    double next (double x)
    {
        if (x == current)
            return current;
        if (x > current)
            current += (x - current) * attack;
        else if (x < current)
            current += (x - current) * release;
        current = flush (current);
        return current;
    }
};

struct Biquad
{
    bool lowPass = true;
    double sampleRate = 44100.0, frequency = 1000.0, q = 0.7071067811865476;
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1[2] = {}, x2[2] = {}, y1[2] = {}, y2[2] = {};

    // Second-order low-pass or high-pass coefficients, divided by a0 so that run() needs no
    // division. Must be called again after a change to any of the settings above; the filter
    // history is left alone.
    void design()
    {
        const double w0 = 6.283185307179586 * frequency / sampleRate;
        // q acts through sinh rather than directly: the default 0.7071 gives a qe of about 0.98.
        const double qe = 1.0 / (2.0 * CorrectlyRounded::sinh (0.3465735912322998 * (1.0 / q)));
        const double alpha = CorrectlyRounded::sin (w0) / (2.0 * qe);
        const double c = CorrectlyRounded::cos (w0);
        const double a0 = 1.0 + alpha;
        if (lowPass)
        {
            b0 = ((1.0 - c) / 2.0) / a0;
            b1 = (1.0 - c) / a0;
            b2 = ((1.0 - c) / 2.0) / a0;
        }
        else
        {
            b0 = ((1.0 + c) / 2.0) / a0;
            b1 = (-(1.0 + c)) / a0;
            b2 = ((1.0 + c) / 2.0) / a0;
        }
        a1 = (-2.0 * c) / a0;
        a2 = (1.0 - alpha) / a0;
    }

    // Direct form I, with separate history per channel. The output is flushed before it is stored,
    // so the feedback never holds a subnormal.
    double run (int ch, double x)
    {
        double y = ((b0 * x + b1 * x1[ch]) + b2 * x2[ch]) - a1 * y1[ch] - a2 * y2[ch];
        y = flush (y);
        // The older values must move first, or y1 and x1 would be overwritten before they are
        // copied.
        y2[ch] = y1[ch];
        y1[ch] = y;
        x2[ch] = x1[ch];
        x1[ch] = x;
        return y;
    }
};

struct OnePole
{
    bool lowPass = true;
    double sampleRate = 44100.0, frequency = 1000.0, b0 = 0, b1 = 0, a1 = 0;
    double x1[2] = {}, y1[2] = {};

    // Written out again on purpose: the reference shares no code with dsp/.
    void design()
    {
        const double w0 = 6.283185307179586 * frequency / sampleRate;
        // r is the feedback pole. The b values are scaled from it so that the low-pass has unity
        // gain at DC and the high-pass at half the sample rate.
        const double r = CorrectlyRounded::cos (w0) / (1.0 + CorrectlyRounded::sin (w0));
        if (lowPass)
        {
            b0 = (1.0 - r) * 0.5;
            b1 = b0;
        }
        else
        {
            b0 = (1.0 + r) * 0.5;
            b1 = -b0;
        }
        a1 = -r;
    }

    double run (int ch, double x)
    {
        double y = (b0 * x + b1 * x1[ch]) - a1 * y1[ch];
        y = flush (y);
        y1[ch] = y;
        x1[ch] = x;
        return y;
    }
};

// Four filter steepnesses running side by side, chosen by slope: 0 is the one-pole, 1 one biquad,
// 2 two in series, 3 all four. A change of slope crossfades between their outputs.
struct Cascade
{
    Biquad s[4];
    OnePole first;
    int slope = 2;
    Smoother gains[4] = { { 50, 0 }, { 50, 0 }, { 50, 0 }, { 50, 0 } };

    explicit Cascade (bool lowPass)
    {
        for (auto& b : s)
        {
            b.lowPass = lowPass;
            b.design();
        }
        first.lowPass = lowPass;
        first.design();
        setFrequency (100.0);
    }

    void setFrequency (double hz)
    {
        for (auto& b : s)
        {
            // At half the sample rate w0 reaches pi; beyond it the sine, and with it alpha, would
            // turn negative and the filter would be unstable.
            b.frequency = std::min (hz, b.sampleRate * 0.5);
            b.design();
        }
        first.frequency = hz;
        first.design();
    }

    // Clears the filter histories and redesigns for the new rate, but keeps the frequency, the
    // slope and the current gains.
    void prepare (double sampleRate)
    {
        for (auto& g : gains)
            g.setSampleRate (sampleRate);
        for (auto& b : s)
        {
            b.sampleRate = sampleRate;
            for (int ch = 0; ch < 2; ++ch)
                b.x1[ch] = b.x2[ch] = b.y1[ch] = b.y2[ch] = 0.0;
            b.design();
        }
        first.sampleRate = sampleRate;
        for (int ch = 0; ch < 2; ++ch)
            first.x1[ch] = first.y1[ch] = 0.0;
        first.design();
    }

    void run (double& l, double& r)
    {
        double in[2] = { l, r }, fo[2], o1[2], o2[2], o4[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            // Every stage runs on each sample whatever the slope, so a newly chosen output already
            // has valid history when it fades in.
            fo[ch] = first.run (ch, in[ch]);
            o1[ch] = s[0].run (ch, in[ch]);
            o2[ch] = s[1].run (ch, o1[ch]);
            o4[ch] = s[3].run (ch, s[2].run (ch, o2[ch]));
        }
        double g[4];
        // From slope 1 to 3, g[1] falls as g[3] rises, about 99% of the way in 50 ms. A slope
        // outside 0 to 3 would fade all four out.
        for (int k = 0; k < 4; ++k)
            g[k] = gains[k].next (slope == k ? 1.0 : 0.0);
        l = (((0.0 + fo[0] * g[0]) + o1[0] * g[1]) + o2[0] * g[2]) + o4[0] * g[3];
        r = (((0.0 + fo[1] * g[0]) + o1[1] * g[1]) + o2[1] * g[2]) + o4[1] * g[3];
    }
};

// A stereo circular buffer read at a fractional distance behind the write position. The delay must
// stay below the 200 ms it holds.
struct Delay
{
    double sampleRate = 44100.0, delayMs = 50.0, delaySamples = 0.0, fraction = 0.0;
    std::vector<double> buf[2];
    int length = 0, w = 0, readAt = 0;
    // A slower curve than the other smoothers: after 250 ms about 37% of a time change is still
    // left.
    Smoother time{ 250.0, 0.0, -1.00239343 };
    // Between prepare() and the first sample the buffers are all zeros, and
    // a new time is taken at once instead of glided.
    bool empty = false;
    // The dry path's delay: a time taken at once is rounded to whole samples.
    bool whole = false;

    double samplesTakenAtOnce() const
    {
        const double exact = (delayMs * 0.001) * sampleRate;
        // The dry time reaches here as milliseconds worked back from a whole sample count;
        // rounding removes any error from that round trip, so the fraction is exactly zero.
        return whole ? std::floor (exact + 0.5) : exact;
    }

    void prepare (double hz)
    {
        sampleRate = hz;
        w = 0;
        readAt = 0;
        // 8820 samples at 44100 Hz.
        length = (int) ((200.0 * hz) * 0.001);
        buf[0].assign ((size_t) length, 0.0);
        buf[1].assign ((size_t) length, 0.0);
        // Reads delayMs, so the caller must set the time before calling prepare().
        delaySamples = samplesTakenAtOnce();
        readAt = w - (int) delaySamples;
        if (readAt < 0)
            readAt += length;
        fraction = delaySamples - (int) delaySamples;
        // Matching the target makes run() use readAt until the time changes.
        time.current = delayMs;
        time.setSampleRate (hz);
        empty = true;
    }

    void run (double& l, double& r)
    {
        int at;
        if (delayMs != time.current)
        {
            // Written out again on purpose: the reference shares no code with dsp/.
            if (empty)
            {
                time.current = delayMs;
                delaySamples = samplesTakenAtOnce();
            }
            else
            {
                // The glide runs in milliseconds and is converted per sample, so the read point
                // sweeps smoothly through fractional positions.
                time.next (delayMs);
                delaySamples = (time.current * 0.001) * sampleRate;
            }
            const int d = (int) delaySamples;
            at = w - d;
            if (at < 0)
            {
                at += length;
                readAt = at;
            }
            fraction = delaySamples - d;
        }
        else
        {
            // With a settled time the read index just advances in step with w, and the fraction
            // stays as it was.
            at = readAt;
        }
        const int before = (at > 0 ? at : length) - 1;
        // A delay below one sample puts at on w, whose slot still holds the oldest sample because
        // the write comes later; the current input is used instead.
        const double newL = at == w ? l : buf[0][(size_t) at], newR = at == w ? r : buf[1][(size_t) at];
        const double oldL = buf[0][(size_t) before], oldR = buf[1][(size_t) before];
        // Linear interpolation: for 2.25 samples, 0.75 of the sample two back plus 0.25 of the one
        // three back.
        const double outL = oldL * fraction + newL * (1.0 - fraction);
        const double outR = fraction * oldR + (1.0 - fraction) * newR;
        buf[0][(size_t) w] = l;
        buf[1][(size_t) w] = r;
        w = w + 1 == length ? 0 : w + 1;
        readAt = at + 1 == length ? 0 : at + 1;
        l = outL;
        r = outR;
        empty = false;
    }
};

// The processor: parameters in their own units, in the order the plug-in
// registers them.
struct Chain
{
    // enhancer
    double boostGain = 1.0, link = 1.0, solo = 0.0, drive = 0.0, tone = 1.0, frequency = 400.0;
    bool positionActive = false;
    double positionMs = 50.0;
    Slew slew[2];
    Cascade bandLow{ true }, bandHigh{ false }, toneLow{ true };
    Smoother boost{ 20, 1 }, linkGlide{ 20, 1 }, dryGlide{ 20, 1 };
    double wetLevel[2] = {};
    Delay dryDelay, wetDelay;
    // processor
    double inputGain = 1.0, outputGain = 1.0;
    Smoother inputGlide{ 20, 1 }, outputGlide{ 20, 1 };
    Slew meters[2];
    double meterLevel[2] = {};
    int latency = 0;
    // The dry delay while position is active: 50 ms down to whole samples.
    int drySamples = 2205;
    double dryMs = 50.0;
    // Between prepare() and the first sample every glide takes its target
    // at once.
    bool fresh = false;

    void placeDelays()
    {
        dryDelay.delayMs = positionActive ? dryMs : 0.0;
        // A position of -20 gives positionMs 30, so the wet signal leads the 50 ms dry delay by 20
        // ms. Fractions of a millisecond are dropped. The lower bound matters at 22050 Hz, where
        // dryMs is about 49.98 and a position of -50 would otherwise give a negative time.
        wetDelay.delayMs = positionActive ? std::max (0.0, std::trunc (positionMs) - 50.0 + dryMs) : 0.0;
        latency = positionActive ? drySamples : 0;
    }

    Chain()
    {
        dryDelay.whole = true;
        for (auto& m : meters)
        {
            // The attack stays at 0 ms, so meters rise at once and take 5 s to fall 99% of the
            // way.
            m.releaseMs = 5000.0;
            m.update();
        }
    }

    // Takes plain values by id and ignores unknown ids. Gains change only a target here, while
    // filter cutoffs are redesigned immediately.
    void set (const std::string& id, float value)
    {
        // Boost is both a level in dB and a linear factor: 100 gives 36 dB, about 63.1; 50 gives
        // 18 dB times 0.5, about 3.97; 0 gives silence.
        const double v = value;
        if (id == "INPUT_ID")
            inputGain = CorrectlyRounded::exp10 (v / 20.0);
        else if (id == "OUTPUT_ID")
            outputGain = CorrectlyRounded::exp10 (v / 20.0);
        else if (id == "BOOST_ID")
            boostGain = CorrectlyRounded::exp10 ((36.0 * (v / 100.0)) / 20.0) * (v / 100.0);
        else if (id == "FREQUENCY_ID")
        {
            bandLow.setFrequency (v);
            bandHigh.setFrequency (v);
            // Kept so that TONE_ID can recompute its cutoff later. The tone filter sits 2 to 8
            // times above the frequency for tone 0 to 100: 400 Hz gives 800 to 3200 Hz.
            frequency = v;
            toneLow.setFrequency (CorrectlyRounded::exp2 (2.0 * tone + 1.0) * v);
        }
        else if (id == "DRIVE_ID")
        {
            // One value sets both distortions: 100 gives 0.5, meaning 0.5 ms attack, 2.5 ms
            // release and a halved negative side; 50 gives 0.125. At 0 neither alters the signal.
            const double x = ((v / 100.0) * (v / 100.0)) * 0.5;
            drive = x;
            for (auto& s : slew)
            {
                s.attackMs = x;
                s.releaseMs = 5.0 * x;
                s.update();
            }
        }
        else if (id == "TONE_ID")
        {
            tone = v / 100.0;
            toneLow.setFrequency (CorrectlyRounded::exp2 (2.0 * tone + 1.0) * frequency);
        }
        else if (id == "POSITION_ID")
        {
            positionMs = v + 50.0;
            placeDelays();
        }
        else if (id == "POSITION_ACTIVE_ID")
        {
            positionActive = v != 0.0;
            placeDelays();
        }
        else if (id == "STYLE_ID")
        {
            bandLow.slope = (int) v;
            bandHigh.slope = (int) v;
        }
        else if (id == "LINK_ID")
            link = v != 0.0 ? 1.0 : 0.0;
        else if (id == "SOLO_ID")
            solo = v != 0.0 ? 1.0 : 0.0;
    }

    void prepare (double sampleRate)
    {
        for (auto& s : slew)
        {
            s.sampleRate = sampleRate;
            s.update();
        }
        bandLow.prepare (sampleRate);
        bandHigh.prepare (sampleRate);
        toneLow.prepare (sampleRate);
        boost.setSampleRate (sampleRate);
        linkGlide.setSampleRate (sampleRate);
        dryGlide.setSampleRate (sampleRate);
        // 50 ms, or the whole samples below them where they are not whole
        // (1102.5 at 22050 Hz), in ms again: 50 ms exactly where whole.
        const double exact = (50.0 * 0.001) * sampleRate;
        drySamples = (int) exact;
        dryMs = 50.0 * (drySamples / exact);
        // Needs the new dryMs and drySamples, and must come before the delays are prepared, since
        // they start from the times set here.
        placeDelays();
        dryDelay.prepare (sampleRate);
        wetDelay.prepare (sampleRate);
        fresh = true;
        inputGlide.setSampleRate (sampleRate);
        outputGlide.setSampleRate (sampleRate);
        for (auto& m : meters)
        {
            m.sampleRate = sampleRate;
            m.update();
        }
    }

    void enhance (double& l, double& r)
    {
        double dl = l, dr = r, wl = l, wr = r;
        bandLow.run (wl, wr);
        // Written out again on purpose: the reference shares no code with dsp/.
        const double k = linkGlide.next (link != 0.0 ? 1.0 : 0.0);
        // With k at 1 both channels become their mean; at 0 they stay separate. Halfway, 0.8 and
        // 0.2 become 0.65 and 0.35.
        const double m = ((wl + wr) * 0.5) * k;
        wl = wl * (1.0 - k) + m;
        wr = (1.0 - k) * wr + m;
        wl = slew[0].next (wl);
        wr = slew[1].next (wr);
        // Scaling just the negative side makes the wave asymmetric, which adds harmonics and an
        // offset; the high-pass below removes the offset.
        if (wl < 0.0)
            wl = wl * (1.0 - drive);
        if (wr < 0.0)
            wr = wr * (1.0 - drive);
        bandHigh.run (wl, wr);
        toneLow.run (wl, wr);
        const double g = boost.next (boostGain);
        wl = wl * g;
        wr = wr * g;
        // Metered after the boost but before the wet delay and output gain, so neither of those
        // affects the reading.
        wetLevel[0] = std::abs (wl);
        wetLevel[1] = std::abs (wr);
        // Solo fades the dry signal ahead of its delay, so the fade is heard only after that delay
        // has passed.
        const double d = dryGlide.next (solo == 0.0 ? 1.0 : 0.0);
        dl = dl * d;
        dr = dr * d;
        dryDelay.run (dl, dr);
        wetDelay.run (wl, wr);
        l = wl + dl;
        r = wr + dr;
    }

    static double meter (double level)
    {
        // The threshold is -48 dB as a linear level, and testing it first keeps zero out of log10.
        // The result runs from 0 at -48 dB to 1 at 0 dB and above; a level of 0.5 gives about
        // 0.875.
        const double dB = 0.003981071705534973 > level ? -48.0 : 20.0 * std::log10 (level);
        return std::min (dB, 0.0) / 48.0 + 1.0;
    }

    // One block, in place; right is null in the mono layout.
    void process (float* left, float* right, int n)
    {
        // A NaN or infinite input sample counts as silence.
        const auto input = [] (float x) { return std::isfinite (x) ? (double) x : 0.0; };

        // An empty block leaves fresh set, so parameters changed before the first real sample are
        // still taken without a glide.
        if (n > 0 && fresh)
        {
            // Written out again on purpose: the reference shares no code with dsp/.
            inputGlide.current = inputGain;
            outputGlide.current = outputGain;
            boost.current = boostGain;
            linkGlide.current = link != 0.0 ? 1.0 : 0.0;
            dryGlide.current = solo == 0.0 ? 1.0 : 0.0;
            for (Cascade* c : { &bandLow, &bandHigh, &toneLow })
                for (int k = 0; k < 4; ++k)
                    c->gains[k].current = c->slope == k ? 1.0 : 0.0;
            fresh = false;
        }

        for (int i = 0; i < n; ++i)
        {
            double l = input (left[i]);
            // One gain step serves both channels; a second call for the right would make the glide
            // run twice as fast.
            const double g = inputGlide.next (inputGain);
            l = l * g;
            // In mono the right path still runs, fed with zero, so its filters, delays and meter
            // keep advancing.
            double r = right != nullptr ? input (right[i]) * g : g * 0.0;
            enhance (l, r);
            const double h = outputGlide.next (outputGain);
            l = l * h;
            r = h * r;
            // The slew works on the 0 to 1 meter scale, so the fall is smoothed in dB terms rather
            // than in linear level.
            meterLevel[0] = meters[0].next (meter (wetLevel[0]));
            meterLevel[1] = meters[1].next (meter (wetLevel[1]));
            left[i] = (float) l;
            if (right != nullptr)
                right[i] = (float) r;
        }
    }
};
} // namespace Reference
