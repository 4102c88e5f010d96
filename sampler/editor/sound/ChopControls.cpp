/*
 * Wires the chop page's buttons and word row to the kit's editing calls and keeps their captions
 * and enabled states in step with the picked sound. Cutting, menus and the MIDI file work on the
 * zone that soundedit::pickedParent finds, while makeSound works on the picked zone itself. Edits
 * made here end in edited, which refreshes the controls first and then tells the owner through
 * onEdited. The owner places the components and shows them, as they are added to its parent
 * hidden.
 */
#include "sampler/editor/sound/ChopControls.h"

#include "sampler/editor/Palettes.h"
#include "sampler/editor/sound/SoundEdits.h"
#include "sampler/editor/sound/SoundMenus.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/TembrixServices.h"

namespace qv::sampler
{
ChopControls::ChopControls (TembrixServices p, juce::Component& parent) : processor (p)
{
    // The position of a word is the code that chopByFromCode and codeOf translate, so reordering
    // the words would change what a click stores.
    chopBy.words = { "LENGTH", "COUNT", "HITS", "BY HAND" };
    chopBy.title = "chop by";
    chopBy.hint = "beat steps, equal parts, at each hit, or where you click";
    chopBy.getter = [this] {
        // The picked loop is looked up again on each read, so no index is held that a changed zone
        // list could make wrong. A negative index means no loop, and reads as 0.
        const int i = soundedit::pickedParent (processor);
        return i >= 0 ? codeOf (processor.editing().list().zones()[(size_t) i].chopBy) : 0;
    };
    chopBy.setter = [this] (int index) {
        // edited runs only if editAsStep reports true, so a refused edit sends no notice to the
        // owner.
        if (soundedit::editAsStep (processor, soundedit::pickedParent (processor), [index] (Zone& z) { z.chopBy = chopByFromCode (index); }))
            edited();
    };
    firstKey.hint = "the key the first slice goes on";
    firstKey.fontHeight = 10.0f;
    every.hint = "how finely it cuts";
    sliceButton.hint = "cut it now: a slice a key, all sharing the one sample";
    sliceButton.on = sliceButton.filled = true;
    dragMidi.hint = "drag onto a track: the slices in the loop's order and timing";
    makeSoundButton.hint = "the part picked as an instrument: its note found, looped, trimmed";
    makeSoundButton.fontHeight = 10.0f;

    firstKey.onClick = [this] { showKeyMenu(); };
    every.onClick = [this] { showSliceMenu(); };
    sliceButton.onClick = [this] { slice(); };
    makeSoundButton.onClick = [this] {
        // Without a markedPart callback the range is empty, which makeSound takes as nothing
        // marked.
        const auto part = markedPart ? markedPart() : juce::Range<double>();
        makeSound (part.getStart(), part.getEnd());
    };
    dragMidi.makeFile = [this] {
        const int i = soundedit::pickedParent (processor);
        const auto path = i >= 0 ? processor.kitEdits().writeSlicesMidi (i) : juce::String();
        // juce::File expects an absolute path, so an empty or relative one becomes an empty File
        // instead.
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    };
    dragMidi.onFailed = [this] {
        if (showStatus)
            showStatus ("couldn't write the midi file to drag", 6000);
    };
    dragMidi.onDragOut = [this] {
        if (showStatus)
            showStatus ("drag it onto a track in your DAW", 6000);
    };
    // The cast gives the list one element type; a DragOutButton pointer among Button pointers
    // would stop the type from being deduced.
    for (auto* b : { &firstKey, &every, &sliceButton, &makeSoundButton, (uikit::Button*) &dragMidi })
        panelui::markWordButton (*b);
    // The parent does not own these components. They are members here, and a JUCE component leaves
    // its parent when it is destroyed.
    for (auto* c : parts())
        parent.addChildComponent (c);
    refresh();
}

ChopControls::~ChopControls() = default;

int ChopControls::chopByValue() const { return chopBy.getter ? chopBy.getter() : 0; }

bool ChopControls::showsSensitivity() const { return chopByValue() == codeOf (ChopBy::hits); }

bool ChopControls::showsEvery() const
{
    const int by = chopByValue();
    return by == codeOf (ChopBy::beatSteps) || by == codeOf (ChopBy::equalParts);
}

std::vector<juce::Component*> ChopControls::parts()
{
    return { &chopBy, &firstKey, &every, &sliceButton, &dragMidi, &makeSoundButton };
}

void ChopControls::edited()
{
    refresh();
    // Called after refresh, so the owner finds captions and enabled states that already match the
    // edit.
    if (onEdited)
        onEdited();
}

int ChopControls::slice()
{
    const int i = soundedit::pickedParent (processor);
    const int n = i >= 0 ? processor.kitEdits().sliceOnKeys (i) : 0;
    // Runs with no loop picked too; the count is then 0.
    edited();
    return n;
}

int ChopControls::makeSound (double from, double to)
{
    const auto* zone = soundedit::pickedZone (processor);
    if (zone == nullptr)
        return -1;
    // Written as a negation so that a NaN at either end also falls back to the zone's own range. A
    // mark from 0.4 to 0.4 is empty and falls back as well.
    if (! (from < to))
    {
        from = zone->start;
        to = zone->end;
    }
    // The zone pointer is not used past this call, which may change the list it points into.
    const int made = processor.kitEdits().makeSoundFromTake (soundedit::picked (processor), from, to);
    edited();
    return made;
}

void ChopControls::showSliceMenu()
{
    const int i = soundedit::pickedParent (processor);
    if (i < 0)
        return;
    const auto& owner = processor.editing().list().zones()[(size_t) i];
    // The menu is given the zone's id and not its index, because the list can change while the
    // menu is open.
    soundmenus::show (soundmenus::sliceGrid (owner), every, processor, owner.id, soundmenus::applySliceGrid, [this] { edited(); });
}

void ChopControls::showKeyMenu()
{
    const int i = soundedit::pickedParent (processor);
    if (i < 0)
        return;
    const auto& owner = processor.editing().list().zones()[(size_t) i];
    soundmenus::show (soundmenus::sliceKey (owner, processor.kitState().window().lastKey()), firstKey, processor, owner.id, soundmenus::applySliceKey,
                      [this] { edited(); });
}

void ChopControls::refresh()
{
    const int i = soundedit::pickedParent (processor);
    const auto* owner = i >= 0 ? &processor.editing().list().zones()[(size_t) i] : nullptr;
    static const char* steps[] = { "beat", "1/8", "1/16", "1/32" };
    // Equal parts show a count, as in "count: 8"; the other modes show the step, so step code 2
    // reads "every: 1/16". The clamp keeps an unexpected code inside the four names.
    const auto everyText = owner == nullptr ? juce::String ("every: 1/16")
                           : owner->chopBy == ChopBy::equalParts ? "count: " + juce::String (owner->chopCount)
                                                : "every: " + juce::String (steps[juce::jlimit (0, 3, codeOf (owner->chopStep))]);
    // With no sound picked the button keeps the caption it was made with.
    const auto keyText = owner != nullptr ? "first key: " + kitui::noteName (owner->chopKey).toLowerCase() : juce::String ("first key: c2");
    for (auto [b, text] : { std::pair<uikit::Button*, juce::String> { &every, everyText }, { &firstKey, keyText } })
        if (b->caption != text)
        {
            b->caption = text;
            b->repaint();
        }
    const bool can = owner != nullptr;
    for (auto* b : { &sliceButton, &every, &firstKey, &makeSoundButton })
        if (b->enabled != can)
        {
            b->enabled = can;
            b->repaint();
        }
    // Only slices on the keys make a MIDI file worth dragging.
    bool sliced = false;
    // A part counts when it hangs on this loop and has a slice number above 0; a child zone with
    // slice 0 does not enable the drag.
    if (owner != nullptr)
        for (const auto& z : processor.editing().list().zones())
            sliced = sliced || (z.parent == owner->id && z.slice > 0);
    dragMidi.enabled = sliced;
    chopBy.repaint();
}

void ChopControls::hideAll()
{
    for (auto* c : parts())
        c->setVisible (false);
}
} // namespace qv::sampler
