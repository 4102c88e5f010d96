// The meters processor in-process: parameters and buses, the trim ramp and bypass crossfade as
// measured on rendered audio, the silent pause, the host state with its clamps and the focus
// helpers.

#include "meters/processor/LumetraProcessor.h"

#include "testing/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::meters
{
namespace
{
// The same value in both channels makes a gain easy to read off the output: output over input at a
// sample is the gain there. With 0 it is digital silence, and the pause test uses it so.
juce::AudioBuffer<float> constant (int channels, int n, float value)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, n);
    return b;
}

// setValueNotifyingHost takes a normalised 0..1 value, so the plain one goes through the
// parameter's own range first: for the trim -24 becomes 0, 0 becomes 0.5 and 24 becomes 1. The id
// has to exist, since the pointer is used unchecked.
void setPlain (LumetraProcessor& p, const char* id, float value)
{
    auto* param = p.parameters().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** Processes the buffer in blocks; returns channel 0 of the output. */
std::vector<float> run (LumetraProcessor& p, juce::AudioBuffer<float>& buffer, int block)
{
    juce::MidiBuffer midi;
    std::vector<float> out;
    for (int i = 0; i < buffer.getNumSamples(); i += block)
    {
        // The last block is cut to what is left, so a buffer that is no multiple of the block size
        // ends in a shorter call.
        const int n = std::min (block, buffer.getNumSamples() - i);
        // The view refers to the caller's samples and copies nothing, so the processing happens in
        // place. After run() the buffer itself holds the output of every channel, which is how a
        // test reads channel 1, while the input is gone.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), i, n);
        p.processBlock (view, midi);
        out.insert (out.end(), view.getReadPointer (0), view.getReadPointer (0) + n);
    }
    return out;
}

// Saves the processor's state, lets the caller change the XML and packs it again with a fresh
// header. The length in the header therefore fits the edited text, and a load meets the changed
// attributes rather than a broken blob.
juce::MemoryBlock stateWith (LumetraProcessor& p, const std::function<void (juce::XmlElement&)>& edit)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    edit (*xml);
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (*xml, out);
    return out;
}
} // namespace

TEST (LumetraProcessor, ParametersBusesAndPrograms)
{
    LumetraProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 2);
    auto* trim = dynamic_cast<juce::RangedAudioParameter*> (p.parameters().getParameter ("trim"));
    ASSERT_NE (trim, nullptr);
    EXPECT_EQ (trim->getName (100), "Trim");
    EXPECT_EQ (trim->getNormalisableRange().start, -24.0f);
    EXPECT_EQ (trim->getNormalisableRange().end, 24.0f);
    EXPECT_FLOAT_EQ (trim->getNormalisableRange().interval, 0.1f);
    EXPECT_EQ (trim->convertFrom0to1 (trim->getDefaultValue()), 0.0f);
    // Compared as pointers: the host's bypass has to be the very parameter in the tree, or the
    // host's switch and the saved state would be two separate things.
    EXPECT_EQ (p.getBypassParameter(), p.parameters().getParameter ("bypass"));
    EXPECT_EQ (p.getBypassParameter()->getName (100), "Bypass");
    EXPECT_EQ (p.getBypassParameter()->getDefaultValue(), 0.0f);

    // Asked without recursion, so the count is of top-level groups only, and below of the
    // parameters lying directly in that group.
    const auto groups = p.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 1);
    EXPECT_EQ (groups[0]->getID(), "main");
    EXPECT_EQ (groups[0]->getName(), "Views");
    EXPECT_EQ (groups[0]->getParameters (false).size(), 2);

    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_EQ (p.getName(), "Lumetra");

    using Set = juce::AudioChannelSet;
    struct Layout
    {
        Set in, out;
        bool supported;
    };
    // Only equal mono or equal stereo on both sides passes. Matching input and output is not
    // enough, as the 5.1 pair shows, and neither is using supported widths that differ.
    const Layout layouts[] = { { Set::stereo(), Set::stereo(), true },   { Set::mono(), Set::mono(), true },
                               { Set::mono(), Set::stereo(), false },    { Set::stereo(), Set::mono(), false },
                               { Set::create5point1(), Set::create5point1(), false } };
    for (const auto& l : layouts)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (l.in);
        layout.outputBuses.add (l.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), l.supported) << l.in.getDescription() << " -> " << l.out.getDescription();
    }
}

// The text has one decimal and a sign, except that whatever rounds to zero reads a bare "0 db":
// 0.04 and -0.04 both do, while 0.05 already rounds up to "+0.1 db".
TEST (LumetraProcessor, DbText)
{
    const std::pair<float, const char*> cases[] = { { 0.0f, "0 db" },       { 0.04f, "0 db" },    { -0.04f, "0 db" },
                                                    { 0.05f, "+0.1 db" },   { 3.5f, "+3.5 db" },  { -12.0f, "-12.0 db" },
                                                    { -24.0f, "-24.0 db" }, { 24.0f, "+24.0 db" } };
    for (const auto& [db, text] : cases)
        EXPECT_EQ (meters::dbText (db), text) << db;
    LumetraProcessor p;
    // getText takes the normalised value, so 1.0 is the top of the range, +24 dB. This ties the
    // parameter's display to the same wording as dbText.
    EXPECT_EQ (p.parameters().getParameter ("trim")->getText (1.0f, 32), "+24.0 db");
}

// A trim change is a ramp of floor(0.03 fs) samples, even in dB: every sample's gain a constant
// factor times the one before, the target reached on the ramp's last sample.
TEST (LumetraProcessor, TrimRampsEvenlyInDb)
{
    struct Case
    {
        double fs;
        float to;
        int block;
    };
    // The block sizes put the ramp's end in different places. At 48 kHz it is 1440 samples, ending
    // inside the third block of 512; at 44.1 kHz 1323, ending 43 samples into the 21st block of
    // 64. At 96 kHz the 2880 samples fit in one call, and blocks of 1 carry the ramp's state over
    // 1440 calls.
    const Case cases[] = { { 48000, -24.0f, 512 }, { 44100, 6.0f, 64 }, { 96000, 12.5f, 4096 }, { 48000, 6.0f, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz to " << c.to << " dB in blocks of " << c.block);
        LumetraProcessor p;
        p.prepareToPlay (c.fs, c.block);
        const int ramp = (int) std::floor (c.fs * 0.03);
        EXPECT_EQ (p.trimRampLength(), ramp);
        setPlain (p, "trim", c.to);
        auto buffer = constant (2, ramp + 400, 0.25f);
        const auto out = run (p, buffer, c.block);

        // Decibels to a linear factor on the 0.25 input: 6 dB gives 0.25 * 1.995, about 0.499.
        const double target = 0.25 * std::pow (10.0, c.to / 20.0);
        EXPECT_NEAR (out[(size_t) ramp - 1], target, 1.0e-6);
        EXPECT_NEAR (out.back(), target, 1.0e-6);
        // One sample earlier the target must not be reached yet, or the ramp would be too short.
        // The smallest last step is that of the -24 dB case, about 0.0158 * 0.0019 = 3.0e-5, still
        // above the limit of 1.0e-5.
        EXPECT_GT (std::abs (out[(size_t) ramp - 2] - target), 1.0e-5);
        const double factor = out[1] / out[0];
        // The change is divided into as many equal steps as the ramp has samples. As the target
        // falls on index ramp - 1, the first output sample already carries one step.
        EXPECT_NEAR (factor, std::pow (10.0, c.to / 20.0 / ramp), 1.0e-6);
        for (int i = 1; i < ramp - 1; ++i)
            ASSERT_NEAR (out[(size_t) i] / out[(size_t) i - 1], factor, 1.0e-5) << i;
        // Channel 1 is read from the buffer, processed in place, 100 samples after the ramp: both
        // channels must get the same trim.
        EXPECT_NEAR (buffer.getSample (1, ramp + 100), target, 1.0e-6);
    }
}

// The output analyser reads what an analyser of its own fed the processor's output reads, to
// the float, and so does every block's true peak, while it takes the true peak from the input
// analyser at unity gain: through the trim at 0 dB, a move to -3 dB and back, bypass on and off,
// in blocks of changing length. It does take it for most of the blocks, and not while the trim
// is away from 0 dB.
TEST (LumetraProcessor, OutputMetersAtUnityGainReadAsTheirOwn)
{
    constexpr double rate = 48000.0;
    LumetraProcessor p;
    p.prepareToPlay (rate, 512);
    // The reference: a plain analyser that gets the finished output and has no input analyser to
    // take anything from. It has to be prepared with the same rate and block size to be comparable
    // to the float.
    meters::MeterAnalyser own;
    own.prepare (rate, 512);

    const int total = (int) (6 * rate);
    // 3 Hz below a quarter of the sample rate a sine has only about four samples a cycle, and
    // their position on the wave drifts slowly. Its true peak often lies between samples, up to
    // about 3 dB above them, so a true peak wrongly taken over would show.
    const auto tone = qtest::sine (11997.0, rate, total, 0.6, 0.785);
    auto left = qtest::noise (total, 0.3, 3), right = qtest::noise (total, 0.2, 4);
    for (int i = 0; i < total; ++i)
        left[(size_t) i] += tone[(size_t) i];
    left[(size_t) total / 2 + 77] = 0.99f; // a lone spike while both were fed alike again

    struct Step
    {
        double at;
        const char* id;
        float value;
    };
    const Step steps[] = { { 1.5, "trim", -3.0f }, { 3.0, "trim", 0.0f }, { 4.0, "bypass", 1.0f }, { 5.0, "bypass", 0.0f } };
    // The lengths are cycled through and include a single sample as well as the full 512 given to
    // prepareToPlay. None may be longer than 512, the size of io and the margin used in the loop.
    const int blocks[] = { 64, 37, 64, 1, 64, 100, 64, 512, 256 };
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> io (2, 512);
    int calls = 0, trimmedCalls = 0, followedWhenTrimmed = 0, mismatches = 0;
    for (int i = 0; i < total; ++calls)
    {
        // A step is given before the first block that starts less than 512 samples ahead of its
        // time, so it can come up to 511 samples early. Shorter blocks may fall into that span
        // several times; they only set the same value again.
        for (const auto& s : steps)
            if (i <= (int) (s.at * rate) && (int) (s.at * rate) < i + 512)
                setPlain (p, s.id, s.value);
        const int n = std::min (blocks[calls % (int) std::size (blocks)], total - i);
        // The last argument keeps the memory when the buffer shrinks or grows back, so changing
        // lengths does not reallocate it.
        io.setSize (2, n, false, false, true);
        io.copyFrom (0, 0, left.data() + i, n);
        io.copyFrom (1, 0, right.data() + i, n);
        const int before = p.analyserOut().truePeaksFollowed();
        p.processBlock (io, midi);
        // This must come after processBlock, which has by now overwritten io with the output.
        // Called before it, the reference would measure the input.
        own.process (io.getReadPointer (0), io.getReadPointer (1), n);
        // The extra 512 samples, one longest block, make sure the move to -3 dB has been given.
        // The span includes the ramp down and ends with the last block starting before 3 s.
        if (i > (int) (1.5 * rate) + 512 && i < 3 * (int) rate)
        {
            ++trimmedCalls;
            followedWhenTrimmed += p.analyserOut().truePeaksFollowed() - before;
        }
        // The comparison is exact, without a tolerance. Once five differences are listed the
        // checks stop, so that one early divergence does not flood the log with every later block.
        for (int c = 0; c < 2 && mismatches < 5; ++c)
            if (p.analyserOut().lastTruePeak (c) != own.lastTruePeak (c))
            {
                ADD_FAILURE() << "true peak " << c << " of the block ending at " << i + n << ": " << p.analyserOut().lastTruePeak (c)
                              << " against " << own.lastTruePeak (c);
                ++mismatches;
            }
        for (int r = 0; r < meters::MeterAnalyser::numReadings && mismatches < 5; ++r)
            if (p.analyserOut().reading (r).load() != own.reading (r).load())
            {
                ADD_FAILURE() << "reading " << r << " after " << i + n << " samples: " << p.analyserOut().reading (r).load()
                              << " against " << own.reading (r).load();
                ++mismatches;
            }
        i += n;
    }
    EXPECT_GT (own.reading (meters::MeterAnalyser::truePeakMaxIndex).load(), -0.2f); // the spike
    EXPECT_EQ (followedWhenTrimmed, 0);
    // Keeps the zero above meaningful: it would also hold if no block had been counted. About
    // 71500 samples in lengths averaging 129 make some 550 calls.
    EXPECT_GT (trimmedCalls, 100);
    // Taking over the true peak is only demanded where the upsampler runs its wide loops. The
    // equal readings checked above are demanded everywhere.
    if (meters::TruePeakUpsampler::runsWideLoops())
    {
        EXPECT_GT (p.analyserOut().truePeaksFollowed(), calls / 2);
    }
}

// Bypass returns the output to the input within 10 ms while the input analyser goes on
// measuring; the output analyser then measures the input level.
TEST (LumetraProcessor, BypassCrossfadesToTheInput)
{
    LumetraProcessor p;
    p.prepareToPlay (48000.0, 480);
    setPlain (p, "trim", -12.0f);
    // Three seconds at the trimmed level, so the ramp is long over and the meters have settled
    // before bypass is touched.
    auto warm = juce::AudioBuffer<float> (qtest::toBuffer (qtest::sine (1000, 48000, 48000 * 3, std::pow (10.0, -20.0 / 20.0))));
    run (p, warm, 480);
    // A sine of amplitude 0.1 has its peak at -20 dB and its RMS 3 dB lower, at -23; the trim
    // takes off another 12.
    EXPECT_NEAR (p.analyserOut().rmsLeft.load(), -35.0, 0.1);

    setPlain (p, "bypass", 1.0f);
    const auto tone = qtest::sine (1000, 48000, 48000 * 4, 0.1);
    auto buffer = qtest::toBuffer (tone);
    const auto out = run (p, buffer, 480);
    // 480 samples are 10 ms at 48 kHz. From there on the output has to equal the input bit for
    // bit, so a crossfade that merely comes close to the dry signal fails.
    for (size_t i = 480; i < out.size(); ++i)
        ASSERT_EQ (out[i], tone[i]) << i;
    // Within the crossfade the output may not be louder than the dry tone, whose sample 100 is 0.1
    // * sin(30 degrees) = 0.05.
    EXPECT_LT (std::abs (out[100]), std::abs (tone[100]) + 1.0e-7);
    EXPECT_NEAR (p.analyserOut().rmsLeft.load(), -23.0, 0.1);
    EXPECT_NEAR (p.analyserIn().rmsLeft.load(), -23.0, 0.1);
    // Four seconds fill the 3 s short-term window with bypassed signal only. A 1 kHz sine alike in
    // both channels reads its peak level in LUFS, here -20.
    EXPECT_NEAR (p.analyserOut().shortTerm.load(), -20.0, 0.1);
}

// A mono layout processes and measures channel 0 only.
TEST (LumetraProcessor, MonoLayout)
{
    LumetraProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    // The layout is set before prepareToPlay, so that the processor prepares for one channel.
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.prepareToPlay (48000.0, 512);
    setPlain (p, "trim", 6.0f);
    auto buffer = qtest::toBuffer (qtest::sine (1000, 48000, 48000 * 4, std::pow (10.0, -23.0 / 20.0)), 1);
    run (p, buffer, 512);
    // A single channel adds up to 3 dB less loudness than two equal ones: a peak of -23 dB reads
    // -26 LUFS. The 6 dB of trim bring the output to -20.
    EXPECT_NEAR (p.analyserIn().shortTerm.load(), -26.0, 0.1);
    EXPECT_NEAR (p.analyserOut().shortTerm.load(), -20.0, 0.1);
    EXPECT_NEAR (p.analyserIn().correlation.load(), 1.0, 1.0e-3);
}

// After samplesPerBlock + 3.5 s of digital silence the analysers stop and their readings hold;
// a reset asked for meanwhile still happens; sound brings the analysis back.
TEST (LumetraProcessor, SilencePausesTheAnalysis)
{
    LumetraProcessor p;
    p.prepareToPlay (48000.0, 512);
    auto tone = qtest::toBuffer (qtest::sine (1000, 48000, 48000 * 4, 0.1));
    run (p, tone, 512);
    // Five seconds go past the pause's start at 512 + 168000 samples, so the last second and a
    // half runs with the analysis stopped.
    auto silence = constant (2, 48000 * 5, 0.0f);
    run (p, silence, 512);

    const float frozenRms = p.analyserIn().rmsLeft.load();
    const float frozenMomentary = p.analyserIn().momentary.load();
    EXPECT_EQ (frozenRms, -200.0f); // 3.5 s of silence emptied the 300 ms window first
    // Integrated loudness is gated, so the silent blocks do not pull it down and it keeps the
    // tone's -20.
    EXPECT_NEAR (p.analyserIn().integrated.load(), -20.0, 0.2);
    const float frozenCorr = p.analyserIn().correlation.load();

    // The bits are or-ed in, so a request already pending is kept. It is only carried out by a
    // later processBlock, which is why a second of silence follows.
    p.analyserIn().resetRequest.fetch_or (meters::MeterAnalyser::resetAll);
    auto more = constant (2, 48000, 0.0f);
    run (p, more, 512);
    EXPECT_EQ (p.analyserIn().integrated.load(), -200.0f);
    // The request is cleared once served, or each further block would reset the readings again.
    EXPECT_EQ (p.analyserIn().resetRequest.load(), 0);
    // Momentary and correlation stand exactly where the pause left them: the reset clears the
    // integrated value without setting the analysis going.
    EXPECT_EQ (p.analyserIn().momentary.load(), frozenMomentary);
    EXPECT_EQ (p.analyserIn().correlation.load(), frozenCorr);

    // Within the pause a single loud sample is measured again at once.
    auto click = constant (2, 512, 0.0f);
    // One sample of 0.5 on the left, 20 * log10 (0.5) = -6.02 dB, inside an otherwise silent
    // block: the pause must look at the whole block, not just its first sample.
    click.setSample (0, 10, 0.5f);
    run (p, click, 512);
    EXPECT_NEAR (p.analyserIn().peakLeft.load(), -6.02, 0.01);
}

// Dark, pup, barkAt, breaks, focus, orientation and vuRef all get values other than their
// defaults, so a setting missing from the save or the load shows up in the second processor.
TEST (LumetraProcessor, StateRoundTripsEveryViewSetting)
{
    LumetraProcessor a;
    setPlain (a, "trim", -7.5f);
    // One bit for each meter: 1 + 4 + 256 shows meters 0, 2 and 8.
    a.view().shown = 1 + 4 + 256;
    a.view().afterTrim = 3;
    a.view().orientation = 2;
    a.view().target = 4;
    a.vuRef() = -14.0f;
    a.view().width = 640;
    a.view().height = 320;
    a.view().dark = false;
    a.view().markers[6] = { { -12.5f, "chorus", 1 } };
    a.view().markers[0] = { { -6.0f, "KICK", 3 }, { -1.0f, "", 5 } };
    a.view().focus = 0;
    a.view().focusMarker = 1;
    a.view().pup = false;
    a.view().barkAt = 3;
    a.view().board = true;
    a.view().breaks = false;

    juce::MemoryBlock block;
    a.getStateInformation (block);
    ASSERT_GE (block.getSize(), 9u);
    // The first four bytes are the mark JUCE puts before XML state, followed by a four-byte length
    // and then the text. Saved sessions depend on this form.
    EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    // An entry is meter|level|colour|name, with the level to one decimal. Entries go by meter
    // number, not by the order they were set in, and an empty name still leaves its bar, so the
    // piece count stays at four.
    EXPECT_EQ (xml->getStringAttribute ("marks"), "0|-6.0|3|KICK;0|-1.0|5|;6|-12.5|1|chorus");
    EXPECT_EQ (xml->getIntAttribute ("sizeV"), 2);

    LumetraProcessor b;
    b.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_TRUE (b.stateLoaded().load());
    EXPECT_NEAR (b.parameters().getRawParameterValue ("trim")->load(), -7.5f, 1.0e-4);
    EXPECT_EQ (b.view().shown, a.view().shown);
    EXPECT_EQ (b.view().afterTrim, 3);
    EXPECT_EQ (b.view().orientation, 2);
    EXPECT_EQ (b.view().target, 4);
    EXPECT_EQ (b.vuRef().load(), -14.0f);
    EXPECT_EQ (b.view().width, 640);
    EXPECT_EQ (b.view().height, 320);
    EXPECT_FALSE (b.view().dark);
    EXPECT_EQ (b.view().markers, a.view().markers);
    EXPECT_EQ (b.view().focus, 0);
    EXPECT_EQ (b.view().focusMarker, 1);
    EXPECT_FALSE (b.view().pup);
    EXPECT_EQ (b.view().barkAt, 3);
    EXPECT_TRUE (b.view().board);
    EXPECT_FALSE (b.view().breaks);

    // Saving what was loaded has to give the same bytes. This also catches a value that is read
    // correctly but written differently the second time.
    juce::MemoryBlock again;
    b.getStateInformation (again);
    EXPECT_EQ (again, block);
}

// Damaged and out-of-range states: each property clamped or defaulted as it is read.
TEST (LumetraProcessor, StateClampsAndDefaults)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::XmlElement&)> edit;
        std::function<void (const LumetraProcessor&)> check;
    };
    const Case cases[] = {
        { "marks: bad meter, clamps, empty piece, short piece",
          [] (juce::XmlElement& x) { x.setAttribute ("marks", "9|0|0|x;2|-70|9|loud;;2|3"); },
          [] (const LumetraProcessor& p)
          {
              // Of the four pieces one survives. Meter 9 does not exist, the empty piece is
              // skipped and "2|3" has too few fields; in "2|-70|9|loud" the level is raised to -60
              // and the colour index lowered to 5.
              ASSERT_EQ (p.view().markers[2].size(), 1u);
              EXPECT_EQ (p.view().markers[2][0], (meters::Marker { -60.0f, "loud", 5 }));
              for (int m = 0; m < meters::numMeters; ++m)
              {
                  EXPECT_TRUE (m == 2 || p.view().markers[(size_t) m].empty()) << m;
              }
          } },
        { "marks: a ninth marker on one meter is dropped, numbers without digits read 0",
          [] (juce::XmlElement& x)
          {
              juce::StringArray e;
              // Nine entries for meter 4, from "4|-10|0|m0" to "4|-18|2|m8". The first eight are
              // kept, so the last one left is m7.
              for (int i = 0; i < 9; ++i)
                  e.add ("4|-" + juce::String (10 + i) + "|" + juce::String (i % 6) + "|m" + juce::String (i));
              // Text without digits reads as 0 for the meter as well as the level, so this lands
              // on meter 0 at 0.0 instead of being dropped.
              e.add ("x|abc|2|zero");
              e.add ("1|99|-3|top");
              x.setAttribute ("marks", e.joinIntoString (";"));
          },
          [] (const LumetraProcessor& p)
          {
              ASSERT_EQ (p.view().markers[4].size(), 8u);
              EXPECT_EQ (p.view().markers[4].back().name, "m7");
              ASSERT_EQ (p.view().markers[0].size(), 1u);
              EXPECT_EQ (p.view().markers[0][0], (meters::Marker { 0.0f, "zero", 2 }));
              ASSERT_EQ (p.view().markers[1].size(), 1u);
              EXPECT_EQ (p.view().markers[1][0], (meters::Marker { 6.0f, "top", 0 }));
          } },
        { "older markers list",
          [] (juce::XmlElement& x)
          {
              x.removeAttribute ("marks");
              // The older form has one number for each meter in order and neither names nor
              // colours. -100 stands for no marker, so meter 0 stays empty while meters 1 and 2
              // get one each.
              x.setAttribute ("markers", "-100,-14,3");
          },
          [] (const LumetraProcessor& p)
          {
              EXPECT_TRUE (p.view().markers[0].empty());
              EXPECT_EQ (p.view().markers[1], (std::vector<meters::Marker> { { -14.0f, "", 0 } }));
              EXPECT_EQ (p.view().markers[2], (std::vector<meters::Marker> { { 3.0f, "", 0 } }));
          } },
        { "numbers out of range",
          [] (juce::XmlElement& x)
          {
              x.setAttribute ("orientation", 7);
              x.setAttribute ("target", -3);
              x.setAttribute ("vuRef", -40.0);
              x.setAttribute ("focus", 12);
              x.setAttribute ("focusMarker", -5);
              x.setAttribute ("barkAt", 9);
              x.setAttribute ("w", 50);
              x.setAttribute ("h", 5000);
          },
          [] (const LumetraProcessor& p)
          {
              // Each number goes to the nearer end of its range rather than to its default:
              // orientation 7 becomes 2, vuRef -40 becomes -24. For focusMarker the lower end is
              // -2.
              EXPECT_EQ (p.view().orientation, 2);
              EXPECT_EQ (p.view().target, 0);
              EXPECT_EQ (p.vuRef().load(), -24.0f);
              EXPECT_EQ (p.view().focus, 8);
              EXPECT_EQ (p.view().focusMarker, -2);
              EXPECT_EQ (p.view().barkAt, 3);
              EXPECT_EQ (p.view().width, 90);
              EXPECT_EQ (p.view().height, 1600);
          } },
        { "no sizeV keeps the size; missing properties take their defaults",
          [] (juce::XmlElement& x)
          {
              for (const char* name : { "sizeV", "dark", "pup", "barkAt", "breaks", "focus", "orientation", "vuRef" })
                  x.removeAttribute (name);
              x.setAttribute ("w", 700);
          },
          [] (const LumetraProcessor& p)
          {
              // Without sizeV the saved width does not count, neither the 700 written here nor the
              // source's 444: the 333 the processor had before the load stays.
              EXPECT_EQ (p.view().width, 333);
              EXPECT_TRUE (p.view().dark);
              EXPECT_TRUE (p.view().pup);
              EXPECT_EQ (p.view().barkAt, 2);
              EXPECT_TRUE (p.view().breaks);
              EXPECT_EQ (p.view().focus, -1);
              EXPECT_EQ (p.view().orientation, 0);
              EXPECT_EQ (p.vuRef().load(), -18.0f);
          } },
        { "a damaged trim value takes the default",
          [] (juce::XmlElement& x)
          {
              // Parameters are child elements with an id and a value, unlike the view settings,
              // which are attributes of the root. The unreadable value gives 0 dB, not the 3 dB
              // the source had saved.
              for (auto* child : x.getChildIterator())
                  if (child->getStringAttribute ("id") == "trim")
                      child->setAttribute ("value", "nan");
          },
          [] (const LumetraProcessor& p) { EXPECT_EQ (p.parameters().getRawParameterValue ("trim")->load(), 0.0f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LumetraProcessor source;
        source.view().width = 444;
        source.view().dark = false;
        source.view().pup = false;
        source.view().barkAt = 0;
        source.view().breaks = false;
        source.view().focus = 3;
        source.view().orientation = 1;
        source.vuRef() = -12.0f;
        source.view().markers[5] = { { -14.0f, "old", 2 } };
        setPlain (source, "trim", 3.0f);
        const auto state = stateWith (source, c.edit);

        LumetraProcessor p;
        p.view().width = 333;
        p.setStateInformation (state.getData(), (int) state.getSize());
        c.check (p);
    }
}

// Blobs that are not our state change nothing.
TEST (LumetraProcessor, ForeignStateIsIgnored)
{
    LumetraProcessor source;
    juce::MemoryBlock good;
    source.getStateInformation (good);

    // A well-formed blob with an intact header, so only the root's name can give it away. Its
    // "shown" of 1 would replace the 7 below if it were read.
    juce::XmlElement other ("SOMETHING");
    other.setAttribute ("shown", 1);
    juce::MemoryBlock otherRoot;
    juce::AudioProcessor::copyXmlToBinary (other, otherRoot);

    auto badMagic = good;
    static_cast<char*> (badMagic.getData())[0] = 'X';
    auto hugeLength = good;
    // Byte 7 is the highest of the little-endian length, so its top bit makes the length negative
    // when read as a signed number.
    static_cast<unsigned char*> (hugeLength.getData())[7] = 0x80;

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "too short", juce::MemoryBlock (good.getData(), 8) }, { "other magic", badMagic },
        { "top bit in the length", hugeLength },                { "other root", otherRoot },
        { "empty", juce::MemoryBlock() },
    };
    for (const auto& [name, blob] : cases)
    {
        SCOPED_TRACE (name);
        LumetraProcessor p;
        p.view().shown = 7;
        p.view().markers[3] = { { -3.0f, "keep", 1 } };
        setPlain (p, "trim", 5.0f);
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (p.view().shown, 7);
        EXPECT_EQ (p.view().markers[3].size(), 1u);
        EXPECT_NEAR (p.parameters().getRawParameterValue ("trim")->load(), 5.0f, 1.0e-4);
        // The flag must stay down as well, since it is what makes an open window rebuild itself at
        // its next tick.
        EXPECT_FALSE (p.stateLoaded().load());
    }
}

// Saved names lose the separators, so the text always splits back into the same entries.
TEST (LumetraProcessor, MarkerNamesLoseSeparators)
{
    LumetraProcessor a;
    a.view().markers[5] = { { -14.0f, "a|b;c", 0 } };
    juce::MemoryBlock block;
    a.getStateInformation (block);
    LumetraProcessor b;
    b.setStateInformation (block.getData(), (int) block.getSize());
    ASSERT_EQ (b.view().markers[5].size(), 1u);
    // Left in, the separators would give "5|-14.0|0|a|b;c", which splits at the semicolon into a
    // marker with a cut name and a stray "c".
    EXPECT_EQ (b.view().markers[5][0].name, "abc");
}

// The order of choice: a focus set by hand, then a shown meter with markers, then a meter with
// markers though not shown, and only then one picked from the shown meters.
TEST (LumetraProcessor, FocusMeterAndMarker)
{
    LumetraProcessor p;
    p.view().shown = 99;
    EXPECT_EQ (meters::focusMeter (p), 0);
    // Meters 6 and 7 alone are passed over and the answer is 5, although it is not shown. Adding
    // meter 8 makes that the answer.
    p.view().shown = 64 + 128;
    EXPECT_EQ (meters::focusMeter (p), 5);
    p.view().shown = 64 + 128 + 256;
    EXPECT_EQ (meters::focusMeter (p), 8);
    EXPECT_EQ (meters::focusMarkerIndex (p), -1);

    p.view().markers[4] = { { -14.0f, "", 0 }, { -9.0f, "", 1 } }; // not shown, but the only markers
    EXPECT_EQ (meters::focusMeter (p), 4);
    p.view().markers[7] = { { 5.0f, "", 0 } }; // shown and with markers: it wins
    EXPECT_EQ (meters::focusMeter (p), 7);
    p.view().focus = 4;
    p.view().focusMarker = 1;
    EXPECT_EQ (meters::focusMeter (p), 4);
    EXPECT_EQ (meters::focusMarkerIndex (p), 1);
    // An index past the two markers falls back to the first one; a meter without markers, as
    // below, gives -1.
    p.view().focusMarker = 5;
    EXPECT_EQ (meters::focusMarkerIndex (p), 0);
    p.view().focus = 2;
    EXPECT_EQ (meters::focusMarkerIndex (p), -1);
}

// The name is kept as the host gives it, trailing space included, and the colour as packed ARGB.
// Empty properties clear both, so a track that loses its name does not go on showing the old one.
TEST (LumetraProcessor, TrackProperties)
{
    LumetraProcessor p;
    juce::AudioProcessor::TrackProperties t;
    t.name = "Kick ";
    t.colour = juce::Colour (0xff112233);
    p.updateTrackProperties (t);
    EXPECT_EQ (p.getTrackName(), "Kick ");
    EXPECT_EQ (p.getTrackColour(), 0xff112233u);
    p.updateTrackProperties ({});
    EXPECT_EQ (p.getTrackName(), "");
    EXPECT_EQ (p.getTrackColour(), 0u);
}
} // namespace qv::meters
