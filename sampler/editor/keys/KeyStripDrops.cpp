// The key strip's kit edits: moving a sound to a key, the play-mode menu, and the drops of
// sounds from the kit list ("zone:"), parts from the wave view ("part:") and files from the
// browsers ("file:"), on a key or along the range band with the menu that asks how.

#include "sampler/editor/keys/KeyStrip.h"

#include "framework/undo/History.h"
#include "sampler/editor/Palettes.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/LoadingService.h"

namespace qv::sampler
{
namespace
{
/** The text after the first ":" split at ":" (empty when there is no ":"). */
juce::StringArray tokensOf (const juce::String& text)
{
    // "part:0.25:0.5" gives "0.25" and "0.5", and "part:0:1:whole" gives three tokens.
    juce::StringArray tokens;
    if (text.containsChar (':'))
        tokens.addTokens (text.fromFirstOccurrenceOf (":", false, false), ":", "");
    return tokens;
}

bool isWholePart (const juce::StringArray& tokens) { return tokens.size() == 3 && tokens[2] == "whole"; }
} // namespace

void KeyStrip::moveSoundToKey (int zone, int fromKey, int toKey, bool copy)
{
    if (! processor.editing().list().isValidIndex (zone))
        return;
    // Name and layering are both read before the edit: the index may mean another zone afterwards,
    // and the moved sound would itself be counted on toKey.
    const auto name = processor.editing().zones()[(size_t) zone].getDisplayName();
    const bool others = ! processor.kitEdits().zonesOnKey (toKey).isEmpty();
    processor.kitEdits().moveSoundKeys (zone, fromKey, toKey, copy);
    processor.setStatus ((copy ? "copied " : "moved ") + name + " to " + kitui::noteName (toKey)
                         + (others ? ": layered, both play" : ""));
    picked();
}

juce::PopupMenu KeyStrip::playModeMenu (int key, juce::Array<int>& ids)
{
    // ids is an output as well: it lists the zones the choice will apply to, and an empty list
    // tells the caller that there is no menu to show.
    ids = processor.kitEdits().zonesOnKey (key);
    juce::PopupMenu menu;
    if (ids.isEmpty())
        return menu;
    const auto& zones = processor.editing().zones();
    // Item code (+ 10 for every sound) picks the trigger of that code.
    const Trigger m = zones[(size_t) ids[0]].trigger;
    // An item is ticked only if all the key's sounds share its trigger, so a key with mixed
    // triggers shows no tick in this section.
    bool same = true;
    for (const int i : ids)
        same = same && zones[(size_t) i].trigger == m;
    menu.addSectionHeader (kitui::noteName (key) + ": how it plays");
    menu.addItem (2, "until let go: it stops when the key comes up", true, same && m == Trigger::untilLetGo);
    menu.addItem (1, "to the end: it plays it all, whatever the key does", true, same && m == Trigger::toTheEnd);
    menu.addItem (3, "on and off: one press starts it, the next stops it", true, same && m == Trigger::onAndOff);
    if (zones.size() >= 2)
    {
        const auto every = [&zones] (Trigger mode) {
            return std::all_of (zones.begin(), zones.end(), [mode] (const Zone& z) { return z.trigger == mode; });
        };
        menu.addSeparator();
        menu.addSectionHeader ("every sound in the kit");
        menu.addItem (12, "every sound: until let go", true, every (Trigger::untilLetGo));
        menu.addItem (11, "every sound: to the end", true, every (Trigger::toTheEnd));
        menu.addItem (13, "every sound: on and off", true, every (Trigger::onAndOff));
    }
    return menu;
}

void KeyStrip::showPlayModeMenu (int key)
{
    // The menu is asynchronous, so its callback gets a copy of ids and checks that the strip still
    // exists. The choice goes to the zones that were on the key when the menu opened.
    juce::Array<int> ids;
    auto menu = playModeMenu (key, ids);
    if (ids.isEmpty())
        return;
    processor.editing().pick (ids[0]);
    if (onPick != nullptr)
        onPick();
    juce::Component::SafePointer<KeyStrip> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe, ids] (int result) {
        if (safe != nullptr)
            safe->applyPlayModeChoice (result, ids);
    });
}

void KeyStrip::applyPlayModeChoice (int result, const juce::Array<int>& ids)
{
    // A menu closed without a choice reports 0.
    if (result <= 0)
        return;
    {
        // The inner block puts all the zone edits in one edit scope and closes it before picked()
        // runs.
        const undo::EditScope step (&processor.history());
        // The last digit is the trigger and the tens tell how far it reaches: 2 sets code 2 on the
        // zones in ids, while 12 sets code 2 on every zone in the kit.
        const Trigger mode = triggerFromCode (result % 10);
        const auto set = [mode] (Zone& z) { z.trigger = mode; };
        if (result <= 10)
        {
            for (const int i : ids)
                processor.editing().editZone (i, set);
        }
        else
            for (int i = 0; i < processor.editing().size(); ++i)
                processor.editing().editZone (i, set);
    }
    picked();
}

//==============================================================================
bool KeyStrip::isInterestedInDragSource (const SourceDetails& d)
{
    const auto text = d.description.toString();
    return text.startsWith ("part:") || text.startsWith ("file:") || text.startsWith ("zone:");
}

void KeyStrip::itemDragMove (const SourceDetails& d)
{
    const auto p = d.localPosition.toFloat();
    if (inBand (p))
    {
        // The pointer's x is kept and its y moved to just inside the key height, so a place on the
        // band maps to a key by its horizontal position.
        if (const int k = keyAt ({ p.x, keyHeight() - 4.0f }); k >= 0)
        {
            // The first key met in the band anchors the range and bandTo follows the pointer, so
            // bandTo may end up below bandFrom. Leaving the band drops the anchor.
            if (bandFrom < 0)
                bandFrom = k;
            bandTo = k;
        }
        dropKey = -1;
        askRepaint();
        return;
    }
    bandFrom = bandTo = -1;
    const int k = keyAt (p);
    if (k == dropKey)
        return;
    dropKey = k;
    askRepaint();
}

void KeyStrip::itemDragExit (const SourceDetails&)
{
    bandFrom = bandTo = dropKey = -1;
    askRepaint();
}

void KeyStrip::itemDropped (const SourceDetails& d)
{
    const auto text = d.description.toString();
    const auto p = d.localPosition.toFloat();
    const auto tokens = tokensOf (text);
    const int key = keyAt (p);
    // Alt is read at the moment of the drop. It makes a "zone:" drop copy instead of move, and
    // makes a "part:" drop layer over the key instead of replacing what is there.
    const bool alt = juce::ModifierKeys::getCurrentModifiers().isAltDown();
    dropKey = -1;
    const auto& list = processor.editing().list();

    // Tested ahead of the band, so a sound from the kit list never opens the range menu; without a
    // key under the pointer it does nothing.
    if (text.startsWith ("zone:"))
    {
        const int index = text.fromFirstOccurrenceOf (":", false, false).getIntValue();
        if (key >= 0 && list.isValidIndex (index))
            moveSoundToKey (index, list.zones()[(size_t) index].keyLow, key, alt);
    }
    else if (inBand (p))
    {
        const int above = keyAt ({ p.x, keyHeight() - 4.0f });
        // A drag that entered the band over key 48 and is let go over 55 gives start 48 and above
        // 55. If no move recorded an anchor, both ends are the key at the drop.
        const int start = bandFrom >= 0 ? bandFrom : above;
        bandFrom = bandTo = -1;
        showRangeDropMenu (text, start, above);
    }
    else if (text.startsWith ("file:"))
    {
        // The path is everything after the first colon, not a token, since a path such as
        // C:\kick.wav has a colon of its own.
        processor.loading().addFileOnKey (text.fromFirstOccurrenceOf (":", false, false), key);
        picked();
    }
    else if (isWholePart (tokens) && list.isValidIndex (processor.editing().picked()) && list.zones()[(size_t) processor.editing().picked()].source && key >= 0)
    {
        // The picked zone itself takes the key, because its source is set and the whole of it was
        // dragged. Without a source, "part:0:1:whole" falls to the next branch and becomes a new
        // sound from 0 to 1.
        processor.kitEdits().putSoundOnKey (processor.editing().picked(), key);
        picked();
    }
    else if (tokens.size() >= 2 && key >= 0 && list.isValidIndex (processor.editing().picked()))
    {
        processor.kitEdits().addPartAsSound (processor.editing().picked(), tokens[0].getDoubleValue(), tokens[1].getDoubleValue(), key, ! alt);
        picked();
    }
    askRepaint();
}

//==============================================================================
juce::Range<int> KeyStrip::dropRange (int a, int b)
{
    // A negative b means there is no second key. The ends may come in either order, so 64 and 60
    // give 60 to 64.
    if (b < 0)
        b = a;
    int low = juce::jmin (a, b), high = juce::jmax (a, b);
    // Key 60 alone becomes 48 to 72, and key 5 becomes 0 to 17, cut off at the lowest key. The
    // range's end is itself a key of the range: callers take getEnd() as the highest one.
    if (low == high)
    {
        low = juce::jmax (0, low - 12);
        high = juce::jmin (127, high + 12);
    }
    return { low, high };
}

juce::PopupMenu KeyStrip::rangeDropMenu (int a, int low, int high) const
{
    const auto& list = processor.editing().list();
    const int pickedId = list.isValidIndex (processor.editing().picked()) ? list.zones()[(size_t) processor.editing().picked()].id : 0;
    // Two ranges overlap when each starts no later than the other ends: a zone on 40 to 50 meets
    // 48 to 60. The picked sound, zones with a source and previews don't count as taking the keys.
    const bool taken = std::any_of (list.zones().begin(), list.zones().end(), [&] (const Zone& z) {
        return z.id != pickedId && ! z.source && ! z.preview && z.keyLow <= high && z.keyHigh >= low;
    });
    const auto r = kitui::noteName (a) + ", where you put it";
    const juce::String f = "find its note (its name or its sound)";
    juce::PopupMenu menu;
    // The item numbers carry the answer for showRangeDropMenu: 1 and 2 use the key a as root, 3
    // and 4 leave the root to be found, and the even ones replace. The shorter menu keeps 1 and 3
    // so they mean the same.
    if (taken)
    {
        menu.addSectionHeader (kitui::noteName (low) + " to " + kitui::noteName (high) + " has sounds on it");
        menu.addItem (1, "layer over them, root " + r);
        menu.addItem (2, "replace them, root " + r);
        menu.addItem (3, "layer over them, " + f);
        menu.addItem (4, "replace them, " + f);
    }
    else
    {
        menu.addSectionHeader ("its root");
        menu.addItem (1, r);
        menu.addItem (3, f);
    }
    return menu;
}

void KeyStrip::showRangeDropMenu (const juce::String& description, int a, int b)
{
    if (a < 0)
        return;
    const auto range = dropRange (a, b);
    const int low = range.getStart(), high = range.getEnd();
    // Zone and range are fixed before the menu opens, so a change of pick while it is up doesn't
    // alter which sound a part is taken from.
    const int zone = processor.editing().picked();
    juce::Component::SafePointer<KeyStrip> safe (this);
    rangeDropMenu (a, low, high).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                                [safe, description, low, high, a, zone] (int result) {
                                                    // Choice 4, for example, passes root -1 and replace
                                                    // true.
                                                    if (safe != nullptr && result > 0)
                                                        safe->dropAcrossKeys (description, low, high, result <= 2 ? a : -1,
                                                                              result == 2 || result == 4, zone);
                                                });
}

void KeyStrip::dropAcrossKeys (const juce::String& description, int low, int high, int root, bool replace, int zone)
{
    {
        const undo::EditScope step (&processor.history());
        const auto& list = processor.editing().list();
        int s = -1;
        if (description.startsWith ("file:"))
        {
            const auto onKey = replace ? LoadingService::OnKey::replace : LoadingService::OnKey::layer;
            // When the file is accepted, the sound to spread is taken to be the one picked after
            // the call; otherwise s stays -1 and nothing is spread.
            s = processor.loading().addFileOnKey (description.fromFirstOccurrenceOf (":", false, false), low, onKey) ? processor.editing().picked() : -1;
        }
        else
        {
            const auto tokens = tokensOf (description);
            if (isWholePart (tokens) && list.isValidIndex (zone) && list.zones()[(size_t) zone].source)
            {
                processor.kitEdits().putSoundOnKey (zone, low);
                s = zone;
            }
            else if (tokens.size() >= 2 && list.isValidIndex (zone))
                s = processor.kitEdits().addPartAsSound (zone, tokens[0].getDoubleValue(), tokens[1].getDoubleValue(), low, replace);
        }
        // The sound was first put on low alone; here it is picked and then stretched over low to
        // high. An invalid s skips all this, though picked() below still runs.
        if (list.isValidIndex (s))
        {
            processor.editing().pick (s);
            processor.kitEdits().spreadSound (s, low, high, root);
            // The rest of the range is claimed after the spread, with the new sound's id passed
            // along to tell it from the other sounds on those keys.
            if (replace)
                processor.kitEdits().claimKeyRange (low, high, list.zones()[(size_t) processor.editing().picked()].id);
        }
    }
    picked();
}
} // namespace qv::sampler
