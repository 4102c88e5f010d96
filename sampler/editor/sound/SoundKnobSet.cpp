/*
 * Makes the picked sound's knobs from the two spec tables and joins them to the zone edits. The
 * constructor builds them and then looks up by key the few whose light depends on the sound. A
 * drag runs from onGesture, which opens an undo step, through onChange, which edits the zone, to
 * onGesture again, which closes it. refresh goes the other way, from the zone to the knobs. knobs
 * and specs share their keys.
 */
#include "sampler/editor/sound/SoundKnobSet.h"

#include "framework/undo/History.h"
#include "sampler/editor/sound/SoundEdits.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/TembrixServices.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
SoundKnobSet::SoundKnobSet (TembrixServices p, juce::Component& parent,
                            const std::function<bool (const SoundKnobSpec&)>& wanted)
    : processor (p)
{
    for (auto& s : soundFieldKnobs())
        if (wanted == nullptr || wanted (s))
            make (std::move (s), parent);
    for (auto& s : ownSettingKnobs (processor.parameters()))
        if (wanted == nullptr || wanted (s))
            make (std::move (s), parent);
    kitFollows = processor.parameters().getRawParameterValue ("follow");
    // These lookups need the knobs made above. One that wanted turned down gives null, which
    // setAlpha accepts.
    fitBars = knob ("zfitbars");
    ratio = knob ("zratio");
    tempo = knob ("zbpm");
    length = knob ("zbars");
    loopStart = knob ("zloopstart");
    loopEnd = knob ("zloopend");
    crossfade = knob ("zxfade");
    freezeAt = knob ("zfreezeat");
    grain = knob ("zgrain");
    refresh();
}

SoundKnobSet::~SoundKnobSet() = default;

void SoundKnobSet::make (SoundKnobSpec s, juce::Component& parent)
{
    const auto key = s.key;
    auto text = s.text;
    const auto proc = processor;
    // The text looks up the picked zone each time it is asked for, so a position is worded for the
    // sound picked now and not for the one picked when the knob was made.
    auto made = std::make_unique<ZoneKnob> (s.caption, s.hint, s.minimum, s.maximum, s.start, s.centre, s.step,
                                            [text, proc] (double v) { return text (v, soundedit::pickedZone (proc)); });
    made->getProperties().set ("zoneKey", key);
    // One drag is one undo step, however many values it passes.
    made->onGesture = [proc] (bool starts) {
        if (starts)
            proc.history().beginEditOnMessageThread();
        else
            proc.history().endEdit();
    };
    auto set = s.set;
    // The knob owns the callback that holds this pointer, so the pointer cannot outlive it there.
    auto* shown = made.get();
    const auto setting = s.setting;
    made->onChange = [this, proc, set, shown, setting] (double v) {
        const int i = soundedit::picked (proc);
        if (i < 0)
            return;
        proc.editing().editZone (i, [&set, v] (Zone& z) { set (z, v); });
        // Read from the list after the edit, because the edit itself may have given the sound its
        // own value.
        shown->setOwn (setting.has_value() && proc.editing().list().zones()[(size_t) i].isOwn (*setting));
        if (onEdited)
            onEdited();
        // Some setters also switch the sound's tempo mode, so the knobs lit for that mode have to
        // be worked out again.
        refreshFollowKnobs();
    };
    parent.addChildComponent (*made);
    knobs[key] = std::move (made);
    // The spec is moved last, after its parts have been copied for the callbacks above.
    specs[key] = std::move (s);
}

ZoneKnob* SoundKnobSet::knob (const juce::String& key) const
{
    const auto it = knobs.find (key);
    return it != knobs.end() ? it->second.get() : nullptr;
}

const SoundKnobSpec* SoundKnobSet::spec (const juce::String& key) const
{
    const auto it = specs.find (key);
    return it != specs.end() ? &it->second : nullptr;
}

void SoundKnobSet::refresh()
{
    const auto* zone = soundedit::pickedZone (processor);
    const bool picked = zone != nullptr;
    for (auto& [key, k] : knobs)
    {
        // make fills both maps under the same key, so at() finds a spec for every knob here.
        const auto& s = specs.at (key);
        k->setValue (picked ? s.get (*zone) : s.start);
        k->setOwn (picked && s.setting.has_value() && zone->isOwn (*s.setting));
        // With no sound picked a knob stands for nothing: dimmed and deaf to the mouse. The
        // follow-tempo knobs' light is theirs to set while a sound is picked.
        if (k->isEnabled() != picked)
            k->setEnabled (picked);
        // Setting these four to full light here would have refreshFollowKnobs dim them again
        // straight after, changing the alpha twice in each refresh.
        const bool follows = k.get() == fitBars || k.get() == ratio || k.get() == tempo || k.get() == length;
        if (! picked || ! follows)
            setAlpha (k.get(), picked ? 1.0f : 0.35f);
    }
    // The loop's knobs stand for nothing while the sound holds one moment, the freeze's while it
    // does not freeze.
    if (picked)
    {
        for (auto* k : { loopStart, loopEnd, crossfade })
            setAlpha (k, zone->loop && ! zone->freeze ? 1.0f : 0.35f);
        for (auto* k : { freezeAt, grain })
            setAlpha (k, zone->freeze ? 1.0f : 0.35f);
    }
    refreshFollowKnobs();
}

void SoundKnobSet::refreshFollowKnobs()
{
    const auto* zone = soundedit::pickedZone (processor);
    if (zone == nullptr)
        return;
    // A sound that follows the kit is resolved to a definite mode first: fitToBars when the kit's
    // switch is above 0.5, otherwise asRecorded, which lights none of the four.
    auto mode = zone->sync;
    if (mode == TempoSync::followKit)
        mode = kitFollows != nullptr && kitFollows->load() > 0.5f ? TempoSync::fitToBars : TempoSync::asRecorded;
    light (ratio, mode == TempoSync::byRatio);
    for (auto* k : { fitBars, tempo, length })
        light (k, mode == TempoSync::fitToBars);
}

void SoundKnobSet::light (ZoneKnob* k, bool lit) { setAlpha (k, lit ? 1.0f : 0.45f); }

// An alpha of 0.35 is kept as 89/255, about 0.349; an exact comparison would find a difference on
// every refresh and set it again.
void SoundKnobSet::setAlpha (ZoneKnob* k, float alpha)
{
    // The component keeps its alpha in 8 bits: compare within that step.
    if (k != nullptr && std::abs (k->getAlpha() - alpha) > 0.01f)
        k->setAlpha (alpha);
}

void SoundKnobSet::hideAll()
{
    for (auto& [key, k] : knobs)
        k->setVisible (false);
}
} // namespace qv::sampler
