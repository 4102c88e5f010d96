/*
 * Builds popup menus whose item numbers encode a setting, and turns the chosen number back into an
 * edit of the kit. A builder and its apply function share one numbering, so a number changed in
 * one must change in the other. show() opens a menu and holds the sound's id until the answer
 * comes; the apply function then looks up that id's current index, because sounds may have moved
 * or gone meanwhile. An apply function's true result is what lets the caller's follow-up run.
 */
#include "sampler/editor/sound/SoundMenus.h"

#include "framework/undo/History.h"
#include "sampler/editor/Palettes.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler::soundmenus
{
namespace
{
// True for an empty list too, as std::all_of is; the menus here ask only when the kit has two
// sounds or more.
bool every (const std::vector<Zone>& zones, const std::function<bool (const Zone&)>& test)
{
    return std::all_of (zones.begin(), zones.end(), test);
}

/** One undo step over every sound of the kit. */
void editEvery (TembrixServices processor, const std::function<void (Zone&)>& edit)
{
    // The scope must outlive the loop, so that the edits of all the sounds fall into the one step.
    const undo::EditScope step (&processor.history());
    const int n = (int) processor.editing().list().zones().size();
    for (int i = 0; i < n; ++i)
        processor.editing().editZone (i, edit);
}

// False when no sound has the id, and then edit is never called. The index is looked up here, at
// the moment of the edit, and not kept from when the menu opened.
bool editById (TembrixServices processor, int32_t id, const std::function<void (Zone&)>& edit)
{
    const int i = indexOfId (processor.editing().list().zones(), id);
    if (i < 0)
        return false;
    processor.editing().editSound (i, edit);
    return true;
}
} // namespace

void show (juce::PopupMenu menu, juce::Component& button, TembrixServices processor, int32_t soundId, Answer answer,
           std::function<void()> after)
{
    // The menu answers later, when the button may already be deleted; the safe pointer turns null
    // then, where a plain reference would dangle.
    juce::Component::SafePointer<juce::Component> safe (&button);
    uikit::showMenu (std::move (menu), &button, [safe, processor, soundId, answer, after] (int result) {
        // The order matters: a missing button stops the answer from being applied at all, and
        // after runs only when the answer returned true and a callback was given.
        if (safe != nullptr && answer (processor, soundId, result) && after)
            after();
    });
}

int indexOfId (const std::vector<Zone>& zones, int32_t id)
{
    // Searches from the end, so of two sounds with the same id the later one wins. With three
    // sounds i runs 2, 1, 0; an empty list skips the loop.
    for (int i = (int) zones.size(); --i >= 0;)
        if (zones[(size_t) i].id == id)
            return i;
    return -1;
}

juce::String playModeWord (Trigger trigger)
{
    switch (trigger)
    {
        case Trigger::automatic: return "auto";
        case Trigger::toTheEnd: return "to the end";
        case Trigger::onAndOff: return "on and off";
        // Leaves the switch for the return below, which also gives any value without a case its
        // words.
        case Trigger::untilLetGo: break;
    }
    return "until let go";
}

juce::String soundModeWord (PlayMode ownMode)
{
    static const char* names[] = { "the kit's", "beats", "melodic", "voice", "classic" };
    // Codes start at -1 for the kit's mode, so adding 1 gives the array index: -1 reads "the
    // kit's", 0 reads "beats". The limit keeps an unexpected code inside the five names.
    return names[juce::jlimit (0, 4, codeOf (ownMode) + 1)];
}

juce::PopupMenu soundMode (const std::vector<Zone>& zones, int picked)
{
    juce::PopupMenu m;
    if (picked < 0 || picked >= (int) zones.size())
        return m;
    // Item i + 1 is the own mode of code i - 1: the kit's first.
    const int own = codeOf (zones[(size_t) picked].mode);
    const char* items[] = { "the kit's mode", "beats", "melodic", "voice", "classic" };
    // With own = 1, own + 2 is 3, so item 3, "melodic", is ticked. The second test ticks the first
    // item for any negative code.
    for (int i = 0; i < 5; ++i)
        m.addItem (i + 1, items[i], true, own + 2 == i + 1 || (own < 0 && i == 0));
    if (zones.size() >= 2)
    {
        m.addSeparator();
        // Greyed out once every sound already follows the kit, since choosing it would change
        // nothing.
        m.addItem (10, "every sound: the kit's mode", ! every (zones, [] (const Zone& z) { return z.mode == PlayMode::followKit; }));
    }
    return m;
}

juce::PopupMenu playMode (const std::vector<Zone>& zones, int picked)
{
    juce::PopupMenu m;
    if (picked < 0 || picked >= (int) zones.size())
        return m;
    // Item code + 1 picks the trigger of that code, item code + 11 gives it to every sound.
    const Trigger trigger = zones[(size_t) picked].trigger;
    m.addItem (3, "until let go: it stops when the key comes up", true, trigger == Trigger::untilLetGo);
    m.addItem (2, "to the end: it plays it all, whatever the key does", true, trigger == Trigger::toTheEnd);
    m.addItem (4, "on and off: one press starts it, the next stops it", true, trigger == Trigger::onAndOff);
    // Offered only while the sound still has this trigger; after another is chosen, the menu no
    // longer lists it.
    if (trigger == Trigger::automatic)
        m.addItem (1, "auto (from an older kit)", true, true);
    if (zones.size() >= 2)
    {
        m.addSeparator();
        m.addSectionHeader ("every sound in the kit");
        // An item for the whole kit is ticked only when all sounds share its trigger; in a mixed
        // kit none of the three is.
        const auto all = [&zones] (Trigger t) { return every (zones, [t] (const Zone& z) { return z.trigger == t; }); };
        m.addItem (13, "every sound: until let go", true, all (Trigger::untilLetGo));
        m.addItem (12, "every sound: to the end", true, all (Trigger::toTheEnd));
        m.addItem (14, "every sound: on and off", true, all (Trigger::onAndOff));
    }
    return m;
}

juce::PopupMenu sliceGrid (const Zone& owner)
{
    juce::PopupMenu m;
    if (owner.chopBy == ChopBy::equalParts)
    {
        // Counts are offset by 100, so 16 slices is item 116. That keeps them apart from the step
        // items 1 to 4 below, and applySliceGrid can tell which menu answered.
        for (int n : { 4, 8, 16, 32, 64 })
            m.addItem (100 + n, juce::String (n) + " equal slices", true, n == owner.chopCount);
        return m;
    }
    const char* items[] = { "every beat", "every 1/8", "every 1/16", "every 1/32" };
    for (int i = 0; i < 4; ++i)
        m.addItem (i + 1, items[i], true, codeOf (owner.chopStep) == i);
    return m;
}

juce::PopupMenu sliceKey (const Zone& owner, int lastKey)
{
    juce::PopupMenu m;
    // The key is offset by 1 because a result of 0 means no choice: key 36 is item 37. Item 1000
    // lies above any key's number.
    for (int key : { 24, 36, 48, 60, 72, 84 })
        m.addItem (key + 1, kitui::noteName (key), true, owner.chopKey == key);
    m.addItem (1000, "the key last clicked (" + kitui::noteName (juce::jlimit (0, 127, lastKey)) + ")");
    return m;
}

bool applySoundMode (TembrixServices processor, int32_t soundId, int result)
{
    // The choice for the whole kit doesn't need the picked sound, so its id is not looked up.
    if (result == 10)
    {
        editEvery (processor, [] (Zone& z) { z.mode = PlayMode::followKit; });
        return true;
    }
    if (result < 1 || result > 5)
        return false;
    // Item 1 becomes code -1, the kit's mode, and item 5 becomes code 3, "classic".
    return editById (processor, soundId, [result] (Zone& z) { z.mode = ownModeFromCode (result - 2); });
}

bool applyPlayMode (TembrixServices processor, int32_t soundId, int result)
{
    if (result >= 12 && result <= 14)
    {
        // Item 13 less 11 is code 2, until let go, the same code that item 3 gives below.
        editEvery (processor, [result] (Zone& z) { z.trigger = triggerFromCode (result - 11); });
        return true;
    }
    if (result < 1 || result > 4)
        return false;
    return editById (processor, soundId, [result] (Zone& z) { z.trigger = triggerFromCode (result - 1); });
}

bool applySliceGrid (TembrixServices processor, int32_t soundId, int result)
{
    if (result <= 0)
        return false;
    return editById (processor, soundId, [result] (Zone& z) {
        // Only the field the menu offered is written: item 3 sets step code 2, every 1/16, while
        // item 116 sets a count of 16. The other field keeps its value.
        if (result < 100)
            z.chopStep = chopStepFromCode (result - 1);
        else
            z.chopCount = result - 100;
    });
}

bool applySliceKey (TembrixServices processor, int32_t soundId, int result)
{
    if (result <= 0)
        return false;
    const int key = result == 1000 ? processor.kitState().window().lastKey() : result - 1;
    return editById (processor, soundId, [key] (Zone& z) { z.chopKey = key; });
}

juce::PopupMenu bars (const Zone& sound)
{
    juce::PopupMenu m;
    // The item number is the length itself. The tick allows a difference of 0.01, as the stored
    // length is a float; a length such as 3 ticks nothing.
    for (int n : { 1, 2, 4, 8, 16 })
        m.addItem (n, juce::String (n) + (n == 1 ? " bar" : " bars"), true, std::abs (sound.bars - (float) n) < 0.01f);
    m.addSeparator();
    m.addItem (100, "double the tempo");
    m.addItem (101, "halve the tempo");
    return m;
}

bool applyBars (TembrixServices processor, int32_t soundId, int result)
{
    const int i = indexOfId (processor.editing().list().zones(), soundId);
    if (i < 0 || result <= 0)
        return false;
    const auto was = processor.editing().list().zones()[(size_t) i].bars;
    // The same audio counted as twice as many bars plays at twice the tempo, so doubling the tempo
    // doubles the length: 4 bars become 8, and halving makes them 2.
    const float now = result == 100 ? was * 2.0f : result == 101 ? was * 0.5f : (float) result;
    const undo::EditScope step (&processor.history());
    processor.kitEdits().setSoundTempo (i, now, 0.0f);
    return true;
}
} // namespace qv::sampler::soundmenus
