/*
 * Runs the audition button, the sources button and the bars menu for the picked sound. A click or
 * double-click ends in hear, which stops the sounding part or asks the wave view to play it, then
 * calls refresh. refresh derives the caption from the processor's state rather than from the
 * clicks, so it also notices a part that ended by itself, provided it is called regularly. Owners
 * hear of changes through onEdited and onRowChanged.
 */
#include "sampler/editor/sound/LoopControls.h"

#include "sampler/editor/keys/WaveView.h"
#include "sampler/editor/sound/SoundEdits.h"
#include "sampler/editor/sound/SoundMenus.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/PreviewService.h"
#include "sampler/processor/TembrixServices.h"

namespace qv::sampler
{
HearButton::HearButton() : uikit::Button ("hear") {}
HearButton::~HearButton() = default;

void HearButton::mouseDoubleClick (const juce::MouseEvent&)
{
    endsDoubleClick = true;
    if (onDoubleClick != nullptr)
        onDoubleClick();
}

void HearButton::mouseUp (const juce::MouseEvent& e)
{
    if (std::exchange (endsDoubleClick, false))
        return;
    uikit::Button::mouseUp (e);
}

LoopControls::LoopControls (TembrixServices p, juce::Component& parent) : processor (p)
{
    hearButton.hint = "the part picked, no key needed (space too). Double-click it to loop";
    hearButton.fontHeight = 11.0f;
    sourcesButton.hint = "the loops kept to chop from: pick one to see it and chop it";
    sourcesButton.fontHeight = 11.0f;
    hearButton.onClick = [this] { hear (false); };
    hearButton.onDoubleClick = [this] { hear (true); };
    sourcesButton.onClick = [this] {
        if (showSources)
            showSources (sourcesButton);
    };
    parent.addChildComponent (hearButton);
    parent.addChildComponent (sourcesButton);
}

LoopControls::~LoopControls() = default;

// Works as a toggle for a plain click: anything sounding, looped or not, is stopped and nothing
// new starts. With looped set the stop branch is passed over and the part is started again as a
// loop.
void LoopControls::hear (bool looped)
{
    const bool sounding = processor.preview().isPartLooping() || processor.auditionSounding();
    // A double-click's first click has already started the part once: the loop replaces it.
    if (sounding && ! looped)
    {
        processor.kitEdits().stopZonePart();
        refresh();
        return;
    }
    // The callback may be unset or return null; then nothing plays, but the caption is still
    // brought up to date.
    if (auto* wave = waveView ? waveView() : nullptr)
        wave->playPart (looped ? 1 : 0);
    refresh();
}

void LoopControls::showBarsMenu (juce::Rectangle<int> screenArea)
{
    const auto* z = soundedit::pickedZone (processor);
    if (z == nullptr)
        return;
    // The menu answers later, when the zone list may have changed, so the id is kept and not the
    // pointer z.
    const auto id = z->id;
    // hearButton is a member, so its SafePointer turning null also tells the callback that this
    // object is gone. It must be tested before edited() is reached.
    juce::Component::SafePointer<juce::Component> safe (&hearButton);
    const auto proc = processor;
    soundmenus::bars (*z).showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea),
                                         [this, safe, proc, id] (int result) {
                                             if (safe != nullptr && soundmenus::applyBars (proc, id, result))
                                                 edited();
                                         });
}

void LoopControls::refresh()
{
    // Looping is tested first, so a looping part reads "stop the loop" even if the audition also
    // reports sounding.
    const auto* caption = processor.preview().isPartLooping()                             ? "stop the loop"
                          : processor.auditionSounding() ? "stop"
                                                                              : "hear";
    bool changed = false;
    if (hearButton.caption != caption)
    {
        hearButton.caption = caption;
        hearButton.repaint();
        changed = true;
    }
    const bool kept = sourcesKept();
    changed = changed || kept != std::exchange (keptShown, kept);
    if (changed && onRowChanged)
        onRowChanged();
}

bool LoopControls::sourcesKept() const
{
    for (const auto& z : processor.editing().list().zones())
        if (z.source && ! z.preview)
            return true;
    return false;
}

void LoopControls::edited()
{
    if (onEdited)
        onEdited();
}
} // namespace qv::sampler
