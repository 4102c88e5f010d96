/*
 * Joins the switch between the kit's and the picked sound's settings, the sound's filter-type row
 * and its own knobs, all placed on one parent. The switch writes `shown`; `on()` combines that
 * with the current pick, so nothing has to be reset when the pick goes away. The row's getter and
 * setter look the sound up when called, and edits from the row and the knobs leave through
 * `onEdited`.
 */
#include "sampler/editor/kit/OwnSettings.h"

#include "sampler/editor/sound/SoundEdits.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/TembrixServices.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
namespace
{
/** The own forms of the knobs the kit's pages show, with the sound's tune (MAIN) and its sends
    beside the kit's echo and room. */
bool onKitPages (const SoundKnobSpec& s)
{
    return standsForKitKnob (s) || s.key == "ztune" || s.key == "zechosend" || s.key == "zroomsend";
}
} // namespace

OwnSettings::OwnSettings (TembrixServices p, juce::Component& parent)
    : knobs (p, parent, onKitPages), processor (p)
{
    kitFilterType = processor.parameters().getRawParameterValue ("ftype");

    whose.words = { "WHOLE KIT", "THIS SOUND" };
    whose.title = "whose";
    whose.hint = "the whole kit's settings, or the sound picked's own";
    whose.getProperties().set ("hintName", "whose");
    whose.getProperties().set ("hint", whose.hint);
    // Reads `shown`, not `on()`: the switch stays at THIS SOUND with nothing picked, though the
    // pages then show the kit's knobs.
    whose.getter = [this] { return shown ? 1 : 0; };
    whose.setter = [this] (int index) {
        // Set before the callback, because a page laying itself out asks `on()`, which reads it.
        shown = index == 1;
        refresh();
        if (onSwitched)
            onSwitched();
        whose.repaint();
    };
    parent.addChildComponent (whose);

    filterType.words = { "LOW", "BAND", "HIGH" };
    filterType.title = "its filter type";
    filterType.hint = "this sound's own filter: low, band or high";
    filterType.getter = [this] {
        const auto* z = soundedit::pickedZone (processor);
        if (z == nullptr)
            return 0;
        // An own value wins, then the kit's parameter. Both are clamped to 0..2, the indexes of
        // the three words, so 1.0 gives BAND.
        if (z->isOwn (OwnSetting::filterType))
            return juce::jlimit (0, 2, (int) z->ownValue (OwnSetting::filterType));
        return kitFilterType != nullptr ? juce::jlimit (0, 2, (int) kitFilterType->load()) : 0;
    };
    filterType.setter = [this] (int index) {
        const int i = soundedit::picked (processor);
        if (i < 0)
            return;
        // One undo step of its own.
        processor.kitEdits().setZoneOverride (i, OwnSetting::filterType, (float) index);
        filterType.repaint();
        if (onEdited)
            onEdited();
    };
    parent.addChildComponent (filterType);

    // Forwarded through a lambda, so the owner may assign `onEdited` after construction.
    knobs.onEdited = [this] {
        if (onEdited)
            onEdited();
    };
}

OwnSettings::~OwnSettings() = default;

bool OwnSettings::on() const { return shown && soundedit::pickedZone (processor) != nullptr; }

void OwnSettings::refresh()
{
    knobs.refresh();
    filterType.repaint();
}
} // namespace qv::sampler
