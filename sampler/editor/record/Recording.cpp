/*
 * Turns the record page's actions into steps on the input recorder, and reads the recorder back as
 * a status line and list indices. toggle and recordNow look at the state first: an armed or
 * running take is dealt with on the spot, anything else passes through keepWaitingTake, whose
 * result decides whether arming may follow. Nothing is remembered here; what counts is read anew
 * from the services on each call.
 */
#include "sampler/editor/record/Recording.h"

#include "sampler/editor/Palettes.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/PreviewService.h"
#include "sampler/processor/TembrixServices.h"

#include <cmath>

namespace qv::sampler::recording
{
namespace
{
// Indexed by the stop list's position; 0 bars stands for stopping by hand. stopChoice and
// setStopChoice both rely on this order.
constexpr int stopBars[] = { 0, 1, 2, 4, 8 };

/** Saves a take that waits in the buffers, so that arming cannot write over it. */
Kept keepWaitingTake (TembrixServices p)
{
    if (p.preview().recorder().state.load() != InputRecorder::done)
        return Kept::nothing;
    if (p.preview().saveTake().isNotEmpty())
        return Kept::saved;
    // An empty path has two meanings, and the state tells them apart: still done means the take is
    // in the buffers and must not be overwritten, any other state means it was let go.
    return p.preview().recorder().state.load() == InputRecorder::done ? Kept::failed : Kept::silent;
}
} // namespace

Kept toggle (TembrixServices p)
{
    p.preview().prepareTakeBuffers();
    const int state = p.preview().recorder().state.load();
    if (state == InputRecorder::armed || state == InputRecorder::recording)
    {
        p.preview().recorder().pressRecord();
        return Kept::nothing;
    }
    const auto kept = keepWaitingTake (p);
    if (kept != Kept::failed)
        p.preview().pressRecord();
    return kept;
}

Kept recordNow (TembrixServices p)
{
    const int state = p.preview().recorder().state.load();
    // A running take keeps its source; one still waiting to start takes the mic instead.
    if (state == InputRecorder::recording)
        return Kept::nothing;
    if (state == InputRecorder::armed)
    {
        // Nothing has been recorded yet, so changing the source is enough and the take stays
        // armed.
        p.preview().recorder().recordFrom.store (0);
        return Kept::nothing;
    }
    // prepareTakeBuffers is not called here, unlike in toggle; the guide calls it when it becomes
    // visible.
    const auto kept = keepWaitingTake (p);
    if (kept != Kept::failed)
        p.preview().armSideChainTake();
    return kept;
}

juce::String saveFinished (TembrixServices p)
{
    if (p.preview().recorder().state.load() != InputRecorder::done)
        return {};
    return p.preview().saveTake();
}

juce::String statusText (TembrixServices p)
{
    const auto& r = p.preview().recorder();
    const int state = r.state.load();
    if (state == InputRecorder::armed)
    {
        // The recorder waits for the bar when both flags are set.
        if (r.startOnBar.load())
            return "WAITING FOR THE NEXT BAR (PLAY THE SONG)";
        return r.waitForSound.load() ? "WAITING FOR SOUND" : "STARTING";
    }
    if (state == InputRecorder::recording)
    {
        const double rate = p.sampleRate() > 0.0 ? p.sampleRate() : 48000.0;
        // Rounded to tenths before the minutes are split off, so 59.96 s reads 1:00.0, not 0:60.0.
        const auto tenths = (juce::int64) std::llround (10.0 * r.count.load() / std::max (rate, 1.0));
        // At 48000 Hz a count of 4320000 is 900 tenths: 1 minute and 300 tenths, shown as 1:30.0.
        // Padding to four characters turns 5.0 into 05.0.
        const auto minutes = tenths / 600;
        return "RECORDING  " + juce::String (minutes) + ":" + juce::String ((double) (tenths % 600) / 10.0, 1).paddedLeft ('0', 4);
    }
    if (p.preview().lastTakeFile().isNotEmpty())
        return "THE TAKE: " + juce::String (p.preview().lastTakeSeconds(), 1) + " S. WHAT SHOULD IT BE?";
    return "PRESS RECORD. IT GOES ON THE NEXT FREE KEY (" + kitui::noteName (juce::jlimit (0, 127, p.kitState().window().nextSoundKey())).toUpperCase() + ")";
}

int sourceChoice (const InputRecorder& r) { return r.recordFrom.load() == 1 ? 1 : 0; }
void setSourceChoice (InputRecorder& r, int index) { r.recordFrom.store (index == 1 ? 1 : 0); }

int startChoice (const InputRecorder& r)
{
    if (r.waitForSound.load())
        return 1;
    return r.startOnBar.load() ? 2 : 0;
}

void setStartChoice (InputRecorder& r, int index)
{
    // Both flags are written on each call, so the choice not taken is cleared; index 0 clears the
    // two of them.
    r.waitForSound.store (index == 1);
    r.startOnBar.store (index == 2);
}

int stopChoice (const InputRecorder& r)
{
    const int bars = r.lengthBars.load();
    // The last entry needs no test, since whatever is not found falls through to 4: a stored 4
    // gives index 3, while 8 and an unlisted 3 both give 4.
    for (int i = 0; i < 4; ++i)
        if (stopBars[i] == bars)
            return i;
    return 4;
}

void setStopChoice (InputRecorder& r, int index)
{
    // A negative index, as from a list with no pick, means by hand; one past the end is held to
    // the last entry, so 7 stores 8 bars.
    r.lengthBars.store (index < 0 ? 0 : stopBars[std::min (index, 4)]);
}
} // namespace qv::sampler::recording
