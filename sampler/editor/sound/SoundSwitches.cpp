/*
 * Puts the picked sound's flags, menus and tempo words on a set of switches owned by one object
 * and parented to the page. A click looks the picked zone up afresh and edits the kit through the
 * processor. edited() then runs refresh(), which reads the zone again and rewrites captions,
 * colours and the enabled state, before it calls onEdited. The switches keep no state of their own
 * that an edit starts from, so an edit made elsewhere shows once refresh() is called.
 */
#include "sampler/editor/sound/SoundSwitches.h"

#include "framework/undo/History.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/sound/SoundEdits.h"
#include "sampler/editor/sound/SoundMenus.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/TembrixServices.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
namespace
{

// Ties a word row to one enum field of the zone. A word's place in the list is the enum's code: a
// click on "FIT", index 2 in the follow row, stores (Mode) 2, and the getter turns the field back
// into an index with codeOf. So the words must stand in the enum's order. The closures hold copies
// of the services and the member pointer, and don't need this call's arguments to live on.
template <typename Mode>
void bindTempoRow (WordChoice& row, TembrixServices processor, const juce::StringArray& words, const char* title,
                   const char* hint, Mode Zone::*field, std::function<void()> after)
{
    row.words = words;
    row.title = title;
    row.hint = hint;
    row.getter = [processor, field] {
        // Looked up on every read, as the pick may have moved since the row was bound. With
        // nothing picked the index is negative and the first word is given instead of reading the
        // list.
        const int i = soundedit::pickedParent (processor);
        return i >= 0 ? codeOf (processor.editing().list().zones()[(size_t) i].*field) : 0;
    };
    row.setter = [processor, field, after] (int index) {
        // after() runs only when editAsStep reports an edit, so a click that changed nothing sets
        // off no refresh and no onEdited.
        if (soundedit::editAsStep (processor, soundedit::pickedParent (processor),
                                   [field, index] (Zone& z) { z.*field = (Mode) index; }))
            after();
    };
}
} // namespace

SoundSwitches::SoundSwitches (TembrixServices p, juce::Component& parent)
    : followPill (p.parameters(), "follow", "follow tempo", "every loop fits the song's tempo, unless it says otherwise"),
      processor (p)
{
    reverse.hint = "play this sound backwards";
    loop.hint = "a held note goes round the loop until you let go";
    freeze.hint = "hold one moment of the sound while the key is down";
    playMode.hint = "when it stops. Or right click a key to set it there";
    soundMode.hint = "this sound in its own mode, or the kit's";
    findNote.hint = "find its note and make that the root, so it plays in tune";
    release.hint = "it plays when the key comes up (a damper, a string let go)";
    release.fontHeight = 9.0f;
    autoMakeup.hint = "makeup worked out for you from the threshold and ratio";
    autoMakeup.fontHeight = 9.5f;

    reverse.onClick = [this] { flip (&Zone::reversed); };
    loop.onClick = [this] { flip (&Zone::loop); };
    freeze.onClick = [this] { flip (&Zone::freeze); };
    release.onClick = [this] { flip (&Zone::onRelease); };
    playMode.onClick = [this] { showPlayModeMenu(); };
    soundMode.onClick = [this] { showSoundModeMenu(); };
    findNote.onClick = [this] { findTheNote(); };
    autoMakeup.onClick = [this] { flipAutoMakeup(); };

    // The words and their order are the contract with Zone::sync: "KIT" is code 0, the same word
    // the getter falls back to with no sound picked.
    bindTempoRow (follow, processor, { "KIT", "OFF", "FIT", "RATIO" }, "follow tempo",
                  "the kit's, as recorded, fitted to bars, or by a ratio", &Zone::sync, [this] { edited(); });
    bindTempoRow (warp, processor, { "SMOOTH", "BEATS" }, "warp",
                  "smooth for anything, beats keeps every hit sharp (drum loops)", &Zone::warp, [this] { edited(); });

    // addChildComponent leaves visibility alone, unlike addAndMakeVisible, so the page decides
    // which switches its section and tab show.
    for (auto* c : parts())
        parent.addChildComponent (c);
    refresh();
}

SoundSwitches::~SoundSwitches() = default;

// The one list used for both parenting and hiding. A switch left out of it would have no parent
// and would be skipped by hideAll().
std::vector<juce::Component*> SoundSwitches::parts()
{
    return { &reverse, &loop, &freeze, &playMode, &soundMode, &findNote, &release, &autoMakeup, &follow, &warp, &followPill };
}

void SoundSwitches::edited()
{
    // Refreshed before onEdited, so a listener that lays out or paints the page finds the switches
    // already showing the edited sound.
    refresh();
    if (onEdited)
        onEdited();
}

// One function serves four flags through the member pointer. The new value is the opposite of what
// the zone holds at the edit, not of what the button shows.
void SoundSwitches::flip (bool Zone::*flag)
{
    if (soundedit::editPicked (processor, [flag] (Zone& z) { z.*flag = ! (z.*flag); }))
        edited();
}

void SoundSwitches::showPlayModeMenu()
{
    const int i = soundedit::picked (processor);
    // A negative index means no sound is picked; it has to be ruled out before i indexes the zone
    // list below.
    if (i < 0)
        return;
    const auto& zones = processor.editing().list().zones();
    soundmenus::show (soundmenus::playMode (zones, i), playMode, processor, zones[(size_t) i].id, soundmenus::applyPlayMode,
                      [this] { edited(); });
}

void SoundSwitches::showSoundModeMenu()
{
    const int i = soundedit::picked (processor);
    if (i < 0)
        return;
    const auto& zones = processor.editing().list().zones();
    soundmenus::show (soundmenus::soundMode (zones, i), soundMode, processor, zones[(size_t) i].id,
                      soundmenus::applySoundMode, [this] { edited(); });
}

void SoundSwitches::findTheNote()
{
    // The root is searched for only when the zone has a sample to listen to. edited() runs in
    // either case, so the switches are refreshed even when there was nothing to search.
    const auto* zone = soundedit::pickedZone (processor);
    if (zone != nullptr && zone->sample != nullptr)
        processor.kitEdits().refindRoot (soundedit::picked (processor));
    edited();
}

void SoundSwitches::flipAutoMakeup()
{
    const auto* zone = soundedit::pickedZone (processor);
    if (zone == nullptr)
        return;
    // The flag is kept as a number, with anything over 0.5 meaning on. A sound without an own
    // value reads as 0, so its first click writes 1 and the next writes 0.
    const float was = zone->ownOr (OwnSetting::compAuto, 0.0f);
    {
        // The inner block ends the undo step before edited() runs, which keeps whatever onEdited
        // does out of it.
        const undo::EditScope step (&processor.history());
        processor.kitEdits().setZoneOverride (soundedit::picked (processor), OwnSetting::compAuto, was > 0.5f ? 0.0f : 1.0f);
    }
    edited();
}

void SoundSwitches::setCaption (uikit::Button& b, const juce::String& text)
{
    if (b.caption != text)
    {
        b.caption = text;
        b.repaint();
    }
}

// Buttons are compared before they are written, so a call that finds nothing new asks for no
// button repaint and may be made often.
void SoundSwitches::refresh()
{
    const auto* z = soundedit::pickedZone (processor);
    const auto light = [] (uikit::Button& b, bool on) {
        if (b.on != on)
        {
            b.on = on;
            b.repaint();
        }
    };
    // The sound's switches say their state in colour, not by a fill: the on colour while set, the
    // palette's text otherwise; the buttons beside them stand in the text colour too.
    const auto& palette = kitui::paletteOf (&reverse);
    const auto onColour = kitui::onColour (palette);
    const auto colour = [&palette, onColour] (uikit::Button& b, bool set) {
        const auto c = set ? onColour : palette.text;
        // The fill is tested along with the colour: a button with the right colour but its fill
        // still on has to be rewritten too.
        if (b.on || b.colour != c)
        {
            b.on = false;
            b.colour = c;
            b.repaint();
        }
    };
    colour (reverse, z != nullptr && z->reversed);
    colour (loop, z != nullptr && z->loop);
    colour (freeze, z != nullptr && z->freeze);
    colour (release, z != nullptr && z->onRelease);
    for (auto* b : { &playMode, &soundMode, &findNote })
        colour (*b, false);
    // Unlike the flags above, this one shows its state by the fill, so it goes through light and
    // not colour.
    light (autoMakeup, z != nullptr && z->ownOr (OwnSetting::compAuto, 0.0f) > 0.5f);
    setCaption (playMode, soundmenus::playModeWord (z != nullptr ? z->trigger : Trigger::untilLetGo));
    // With no sound picked the mode button keeps its own caption, not the kit's mode's word.
    setCaption (soundMode, z != nullptr ? soundmenus::soundModeWord (z->mode) : juce::String ("plays as: kit"));
    setCaption (release, z != nullptr && z->onRelease ? "plays" : "off");
    // With no sound picked the switches stand for nothing: they show their plain captions, dimmed,
    // and take no click. The release word ("off") and the tempo rows (their first words) say what a
    // new sound would do, undimmed; a click on them edits nothing.
    for (auto* b : { &reverse, &loop, &freeze, &playMode, &soundMode, &findNote, &autoMakeup })
        if (b->enabled != (z != nullptr))
        {
            b->enabled = z != nullptr;
            b->repaint();
        }
    // The rows read the zone through their getters and hold no copy to compare with, so they are
    // repainted on each refresh.
    follow.repaint();
    warp.repaint();
}

void SoundSwitches::hideAll()
{
    for (auto* c : parts())
        c->setVisible (false);
}
} // namespace qv::sampler
