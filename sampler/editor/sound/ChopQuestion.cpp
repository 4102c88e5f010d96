/*
 * Offers to cut a newly arrived loop at its hits. tick takes the id waiting in the window state
 * and has judge decide whether to wait, drop the question or ask it. The id stays in place while
 * the answer is wait and is cleared otherwise, so a question is put once at most. If the user
 * accepts, chop looks the sound up again by id, cuts it and opens the chop page.
 */
#include "sampler/editor/sound/ChopQuestion.h"

#include "framework/undo/History.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/sound/SoundMenus.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/KitState.h"

namespace qv::sampler
{
namespace chopquestion
{
Verdict judge (const std::vector<Zone>& zones, int32_t id, bool asking)
{
    const int i = soundmenus::indexOfId (zones, id);
    if (i < 0)
        return Verdict::drop;
    const auto& z = zones[(size_t) i];
    // Tested before the wait below: a missing sound with no sample would otherwise keep the
    // question waiting on each tick.
    if (z.missing)
        return Verdict::drop;
    if (z.sample == nullptr || z.loading || z.tempoOnArrival)
        return Verdict::wait;
    if (! asking || z.source || z.preview)
        return Verdict::drop;
    // A known tempo is enough. Without one, 2 s with 5 onsets passes, while 0.6 s with 5 onsets or
    // 2 s with 3 does not.
    const bool loop = z.bpm > 0.0f || (z.sample->getLengthSeconds() >= 1.0 && z.sample->onsets.size() >= 4);
    if (! loop)
        return Verdict::drop;
    // A sound that already has parts has been cut, so it is not asked about again.
    const bool hasParts = std::any_of (zones.begin(), zones.end(), [id] (const Zone& o) { return o.parent == id; });
    return hasParts ? Verdict::drop : Verdict::ask;
}

juce::String message (const juce::String& displayName)
{
    return displayName.substring (0, 28) + " isn't a one-shot. Cut it at its hits, each part on its own key?";
}
} // namespace chopquestion

ChopQuestion::ChopQuestion (TembrixFrame& p) : panel (p) {}

void ChopQuestion::tick()
{
    const auto processor = panel.services();
    const int32_t id = processor.kitState().window().chopQuestionId();
    // A prompt the user has open (a name being typed) is never replaced: the question waits.
    if (id == 0 || panel.promptBox().isOpen())
        return;
    const auto& zones = processor.editing().list().zones();
    // The setting is read only once a sound is ready, so a waiting sound costs no file read.
    auto verdict = chopquestion::judge (zones, id, true);
    if (verdict == chopquestion::Verdict::wait)
        return;
    // Cleared before the prompt opens, so the next tick does not find the same id again.
    processor.kitState().window().setChopQuestionId (0);
    if (verdict == chopquestion::Verdict::ask && ! kits::isSettingOn ("askChop"))
        verdict = chopquestion::Verdict::drop;
    if (verdict != chopquestion::Verdict::ask)
        return;
    // The verdict ask is given only for an id found in these zones, so the index cannot be
    // negative here.
    const auto name = zones[(size_t) soundmenus::indexOfId (zones, id)].getDisplayName();
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    // The answer comes later, so the callback checks that the frame still exists before it uses
    // this, and carries the id because indices may have moved by then.
    panel.promptForName ("Chop it up?", chopquestion::message (name), "Chop it", {}, [this, safe, id] (const juce::String&) {
        if (safe != nullptr)
            chop (id);
    });
}

void ChopQuestion::chop (int32_t id)
{
    const auto processor = panel.services();
    const int i = soundmenus::indexOfId (processor.editing().list().zones(), id);
    // The sound may have been removed while the prompt was open; nothing is changed then.
    if (i < 0)
        return;
    processor.editing().pick (i);
    {
        // One scope holds both edits, so they belong to a single undo step. The hits mode is set
        // first, so that the slicing finds it; the inner braces end the step before the page
        // changes.
        const undo::EditScope step (&processor.history());
        processor.editing().editZone (i, [] (Zone& z) { z.chopBy = ChopBy::hits; });
        processor.kitEdits().sliceOnKeys (i);
    }
    panel.showPage (pageids::chop);
    panel.frameComponent().repaint();
}
} // namespace qv::sampler
