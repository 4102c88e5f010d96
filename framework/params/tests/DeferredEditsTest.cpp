// Parameter changes set where listeners may not be told: heard at once, told later from the
// message thread inside one gesture, with no lock or allocation where they are set, and the host's
// late echoes of them recognised and undone.

#include "framework/params/DeferredEdits.h"
#include "testing/TestProcessor.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv
{
namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("drive", 1), "Drive",
                                                        juce::NormalisableRange<float> (0.0f, 18.0f), 0.0f));
    l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("volume", 1), "Volume",
                                                        juce::NormalisableRange<float> (-24.0f, 0.0f), 0.0f));
    return l;
}

// What a plug-in wrapper sees of its processor: values and gestures, and whether a value came
// while it was itself delivering one (JUCE's VST3 wrapper drops those).
struct HostWrapper : juce::AudioProcessorListener
{
    bool delivering = false;
    int told = 0, dropped = 0, begins = 0, ends = 0;
    float lastValue = -1.0f;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float value) override
    {
        if (delivering)
        {
            ++dropped;
            return;
        }
        ++told;
        lastValue = value;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
};

struct Fixture
{
    Fixture()
    {
        edits.attach (proc, &proc.tree);
        proc.addListener (&host);
    }
    ~Fixture() { proc.removeListener (&host); }

    int index (const char* id) const { return proc.tree.getParameter (id)->getParameterIndex(); }
    juce::RangedAudioParameter& param (const char* id) { return *proc.tree.getParameter (id); }
    float raw (const char* id) { return proc.tree.getRawParameterValue (id)->load(); }
    /** The value the state saves. */
    float saved (const char* id) { return (float) proc.tree.copyState().getChildWithProperty ("id", id).getProperty ("value"); }
    void flush (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            edits.flush();
    }

    qtest::ParamProcessor proc { layout() };
    params::DeferredEdits edits;
    HostWrapper host;
};
} // namespace

TEST (DeferredEdits, AnAudioThreadChangeSoundsAtOnceTakesNoLockAndReachesTheHostInOneGesture)
{
    ASSERT_TRUE (host::rt::available());
    Fixture f;
    const int volume = f.index ("volume");

    host::rt::Counts counts;
    std::thread audio ([&] {
        for (float w : { 0.75f, 0.5f })
            counts += host::rt::watch (nullptr, false, [&] { f.edits.set (volume, w); }).counts;
    });
    audio.join();
    EXPECT_TRUE (counts.clean()) << counts.locks << " locks, " << counts.allocations << " allocations";

    // The sound follows at once: the parameter and the tree's raw value the audio code reads.
    EXPECT_FLOAT_EQ (f.param ("volume").getValue(), 0.5f);
    EXPECT_FLOAT_EQ (f.raw ("volume"), -12.0f);
    EXPECT_EQ (f.host.told + f.host.begins, 0);
    EXPECT_TRUE (f.edits.isPending (volume));

    // The host hears the latest value once, inside a gesture that ends after the quiet flushes.
    f.flush();
    EXPECT_EQ (f.host.begins, 1);
    EXPECT_EQ (f.host.told, 1);
    EXPECT_FLOAT_EQ (f.host.lastValue, 0.5f);
    EXPECT_FALSE (f.edits.isPending (volume));
    // And the state the host saves holds it, with the raw value exact again.
    EXPECT_FLOAT_EQ (f.saved ("volume"), -12.0f);
    EXPECT_EQ (f.raw ("volume"), -12.0f);

    f.edits.set (volume, 0.25f);
    f.flush();
    EXPECT_EQ (f.host.begins, 1);
    EXPECT_EQ (f.host.told, 2);
    f.flush (params::DeferredEdits::quietTicksToEnd - 1);
    EXPECT_EQ (f.host.ends, 0);
    EXPECT_TRUE (f.edits.isGestureOpen (volume));
    f.flush();
    EXPECT_EQ (f.host.ends, 1);
    EXPECT_FALSE (f.edits.isGestureOpen (volume));

    // Values outside 0..1 are held to the range; unknown indices change nothing.
    EXPECT_TRUE (f.edits.set (volume, 3.0f));
    EXPECT_FLOAT_EQ (f.raw ("volume"), 0.0f);
    EXPECT_FALSE (f.edits.set (-1, 0.5f));
    EXPECT_FALSE (f.edits.set (f.edits.getNumParameters(), 0.5f));
}

TEST (DeferredEdits, AChangeMadeInsideTheHostsCallbackReachesTheHostOnceTheCallbackHasReturned)
{
    Fixture f;
    // A rule that answers a drive change with a volume change, as the clipper's link does.
    struct Rule : juce::AudioProcessorParameter::Listener
    {
        Fixture& f;
        explicit Rule (Fixture& fx) : f (fx) {}
        void parameterValueChanged (int, float drive) override { f.edits.set (f.index ("volume"), 1.0f - drive); }
        void parameterGestureChanged (int, bool) override {}
    } rule (f);
    f.param ("drive").addListener (&rule);

    // The host delivers a drive value: everything the processor says meanwhile is dropped.
    f.host.delivering = true;
    f.param ("drive").setValueNotifyingHost (1.0f / 3.0f);
    f.host.delivering = false;
    EXPECT_EQ (f.host.dropped, 1); // the drive itself, which the host knows already
    EXPECT_FLOAT_EQ (f.raw ("volume"), -8.0f);
    EXPECT_EQ (f.host.told, 0);

    f.flush();
    EXPECT_EQ (f.host.told, 1);
    EXPECT_FLOAT_EQ (f.host.lastValue, 2.0f / 3.0f);
    EXPECT_EQ (f.host.begins, 1);
    f.param ("drive").removeListener (&rule);
}

TEST (DeferredEdits, AHostsLateEchoOfAnOlderValueIsRecognisedAndTheLatestPutBack)
{
    Fixture f;
    const int volume = f.index ("volume");
    auto& v = f.param ("volume");

    f.edits.set (volume, 0.75f);
    f.flush(); // the host is told 0.75
    f.edits.set (volume, 0.5f);

    // The host hands 0.75 back, the way a wrapper delivers it: the value and the tree both move.
    v.setValueNotifyingHost (0.75f);
    EXPECT_FLOAT_EQ (f.raw ("volume"), -6.0f);
    EXPECT_TRUE (f.edits.isStaleEcho (volume, 0.75f));
    EXPECT_FALSE (f.edits.isStaleEcho (volume, 0.5f));  // the latest is no echo
    EXPECT_FALSE (f.edits.isStaleEcho (volume, 0.25f)); // never told: the host's own change
    f.edits.repairEchoes();
    EXPECT_FLOAT_EQ (v.getValue(), 0.5f);
    EXPECT_FLOAT_EQ (f.raw ("volume"), -12.0f);
    // Told again, so the host and the saved state end on the latest value as well.
    EXPECT_TRUE (f.edits.isPending (volume));
    f.flush();
    EXPECT_FLOAT_EQ (f.host.lastValue, 0.5f);
    EXPECT_FLOAT_EQ (f.saved ("volume"), -12.0f);

    // A listener put the latest value back into the parameter, and the tree heard the echo after it.
    f.proc.tree.getRawParameterValue ("volume")->store (-6.0f);
    f.edits.repairEchoes();
    EXPECT_FLOAT_EQ (f.raw ("volume"), -12.0f);

    // A value the host sets of its own stays.
    v.setValueNotifyingHost (0.25f);
    f.edits.repairEchoes();
    EXPECT_FLOAT_EQ (v.getValue(), 0.25f);
    EXPECT_FLOAT_EQ (f.raw ("volume"), -18.0f);

    // Once the gesture has ended the told values are forgotten: an old value is the host's again.
    f.flush (params::DeferredEdits::quietTicksToEnd + 1);
    EXPECT_FALSE (f.edits.isGestureOpen (volume));
    EXPECT_FALSE (f.edits.isStaleEcho (volume, 0.75f));
    v.setValueNotifyingHost (0.75f);
    f.edits.repairEchoes();
    EXPECT_FLOAT_EQ (v.getValue(), 0.75f);
}
TEST (DeferredEdits, TheEchoOfAValueTheHostSetItselfIsNeverUndone)
{
    // The link sets the volume once; then the host's own automation moves it. A flush tells the
    // host what the parameter holds (the host's value), and the host hands that back a block
    // later while its lane has moved on: the echo is the host's, so the latest set() value from
    // before must not come back over the lane.
    Fixture f;
    const int volume = f.index ("volume");
    auto& v = f.param ("volume");

    f.edits.set (volume, 0.75f);
    v.setValueNotifyingHost (0.5f); // the host's lane
    f.flush();                      // tells 0.5
    EXPECT_FLOAT_EQ (f.host.lastValue, 0.5f);
    v.setValueNotifyingHost (0.25f); // the lane moves on
    v.setValueNotifyingHost (0.5f);  // the host's echo of what it was told
    EXPECT_FALSE (f.edits.isStaleEcho (volume, 0.5f));
    f.edits.repairEchoes();
    EXPECT_FLOAT_EQ (v.getValue(), 0.5f);
    EXPECT_FALSE (f.edits.isPending (volume));

    // A set() after that tell makes the same echo stale again, and the latest comes back.
    f.edits.set (volume, 0.125f);
    v.setValueNotifyingHost (0.5f);
    EXPECT_TRUE (f.edits.isStaleEcho (volume, 0.5f));
    f.edits.repairEchoes();
    EXPECT_FLOAT_EQ (v.getValue(), 0.125f);
}

TEST (DeferredEdits, AStateRestoreBetweenForgetsIsNeverTakenForAnEcho)
{
    Fixture f;
    const int volume = f.index ("volume");
    auto& v = f.param ("volume");
    f.edits.set (volume, 0.75f);
    f.flush();
    f.edits.set (volume, 0.5f);

    // The restored state holds a value that was told before: it stays, and nothing old is told.
    f.edits.forget();
    v.setValueNotifyingHost (0.75f);
    f.edits.forget();
    EXPECT_FALSE (f.edits.isStaleEcho (volume, 0.75f));
    EXPECT_FALSE (f.edits.isPending (volume));
    f.edits.repairEchoes();
    EXPECT_FLOAT_EQ (v.getValue(), 0.75f);
    EXPECT_FLOAT_EQ (f.raw ("volume"), -6.0f);
    const int toldBefore = f.host.told;
    f.flush (params::DeferredEdits::quietTicksToEnd);
    EXPECT_EQ (f.host.told, toldBefore);
    EXPECT_FALSE (f.edits.isGestureOpen (volume));
}
} // namespace qv
