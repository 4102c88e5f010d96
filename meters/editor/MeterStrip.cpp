/*
 * Turns one analyser's readings into moving levels, holds and a number, and edits the markers kept
 * in the processor's view. The panel's time step drives tick, which copies the readings and
 * applies the fall rates; the text, colour and advice value are then worked out from those stored
 * fields. Clicks clear holds, change focus or open the marker menu, whose answer arrives later and
 * may lead on to the name dialog. The processor is reached through withSource, so a strip whose
 * source has gone leaves the data alone. In the level fields -200 means no reading, and tests
 * against -100 tell it from a real one.
 */
#include "meters/editor/MeterStrip.h"

#include "meters/processor/LumetraProcessor.h"
#include "meters/roster/Roster.h"
#include "uikit/menus/Menus.h"

#include <cmath>

namespace qv::meters
{
namespace
{
// Indexed by meter number, as is hints below, so the rows of both must stay in the order of the
// meter constants. The last two values are the ends of the scale that position and valueAt map.
const MeterInfo infos[numMeters] = {
    { "PEAK", "P", "DBFS", -60.0f, 3.0f },  { "TP", "TP", "DBTP", -60.0f, 3.0f },
    { "RMS", "R", "DBFS", -60.0f, 3.0f },   { "VU", "VU", "VU", -20.0f, 3.0f },
    { "M", "M", "LUFS", -48.0f, 0.0f },     { "S", "S", "LUFS", -48.0f, 0.0f },
    { "I", "I", "LUFS", -60.0f, 3.0f },     { "LRA", "LR", "LU", -60.0f, 3.0f },
    { "CORR", "C", "", -1.0f, 1.0f },
};

const char* const hints[numMeters] = {
    "peak: the highest sample, left and right. Click: clear the hold. Right click: a marker",
    "true peak: the highest point between samples too, what a converter can reach. Click to clear",
    "rms: the average level over 300 ms. Right click: a marker to aim for",
    "vu: the classic needle, 0 VU at the level set in the menu. Right click: a marker",
    "momentary loudness: the last 400 ms, in LUFS",
    "short term loudness: the last 3 seconds, in LUFS",
    "integrated loudness: the whole song since you last cleared it. Click to start again",
    "loudness range: how much the loudness moves, in LU. Click to start again",
    "correlation: +1 the same both sides, 0 wide, below 0 parts cancel in mono",
};

// The place of a value in its list is part of its menu id (10 + place), so the menu and its answer
// must both read the list from here.
std::vector<float> offeredValues (int meter)
{
    switch (meter)
    {
        case peakMeter:
        case truePeakMeter: return { -6, -10, -12, -18 };
        case rmsMeter: return { -12, -14, -18, -20, -24 };
        case vuMeter: return { 0, -3, -6 };
        case momentaryMeter:
        case shortTermMeter: return { -8, -14, -16, -18, -23 };
        default: return {};
    }
}

int clampedMeter (int m) { return juce::jlimit (0, numMeters - 1, m); }
} // namespace

const MeterInfo& meterInfo (int meter) { return infos[clampedMeter (meter)]; }

juce::String menuValueText (float v)
{
    // A half step keeps its decimal: -14 reads "-14" and -13.5 reads "-13.5".
    if (std::abs (v - std::round (v)) < 0.05f)
        return juce::String ((int) std::round (v));
    return juce::String (v, 1);
}

MeterStrip::MeterStrip (LumetraProcessor* p, int m) : meter (m), source (p)
{
    setTooltip (hints[clampedMeter (m)]);
}

MeterStrip::~MeterStrip() = default;

bool MeterStrip::tick (float seconds)
{
    const auto& info = meterInfo (meter);
    // The integrated and range meters fill only newNumber, so their levels and holds stay at -200.
    float fresh[2] { -200.0f, -200.0f };
    float newNumber = number;
    const bool alive = withSource ([&] (LumetraProcessor& p)
    {
        auto& a = p.analyserFor (meter);
        const auto get = [] (const std::atomic<float>& r) { return r.load (std::memory_order_relaxed); };
        switch (meter)
        {
            case peakMeter: fresh[0] = get (a.peakLeft); fresh[1] = get (a.peakRight); break;
            case truePeakMeter:
                fresh[0] = get (a.truePeakLeft);
                fresh[1] = get (a.truePeakRight);
                newNumber = get (a.truePeakMax);
                break;
            case rmsMeter: fresh[0] = get (a.rmsLeft); fresh[1] = get (a.rmsRight); break;
            case vuMeter: fresh[0] = get (a.vuLeft); fresh[1] = get (a.vuRight); break;
            case momentaryMeter: fresh[0] = fresh[1] = get (a.momentary); break;
            case shortTermMeter: fresh[0] = fresh[1] = get (a.shortTerm); break;
            case integratedMeter: newNumber = get (a.integrated); break;
            case rangeMeter: newNumber = get (a.range); break;
            default: fresh[0] = fresh[1] = get (a.correlation); break;
        }
    });
    // Leaves before any field is changed: the values of a strip whose source has gone stay as they
    // were.
    if (! alive)
        return false;

    // Values are compared no lower than one unit under the scale. On the peak meter that is -61,
    // so a level sinking from -90 to -120 counts as unchanged and causes no repaint.
    const float floorValue = info.lo - 1.0f;
    const auto shown = [floorValue] (float v) { return juce::jmax (v, floorValue); };
    const float before[5] { shown (level[0]), shown (level[1]), shown (hold[0]), shown (hold[1]), shown (number) };

    for (int s = 0; s < 2; ++s)
    {
        // Peaks rise at once and fall by 20 a second: from -6 with a fresh -40, a step of 0.05 s
        // gives -7. The other meters take the analyser's value as it comes.
        if (meter == peakMeter || meter == truePeakMeter)
            level[s] = juce::jmax (level[s] - 20.0f * seconds, fresh[s]);
        else
            level[s] = fresh[s];

        // An equal reading also restarts the age, so a steady level keeps its hold from falling.
        if (fresh[s] >= hold[s])
        {
            hold[s] = fresh[s];
            holdAge[s] = 0.0f;
        }
        else
        {
            holdAge[s] += seconds;
            // After 1.5 s the hold falls by 30 a second, faster than the peak bars, and stops at
            // the fresh reading.
            if (holdAge[s] > 1.5f)
                hold[s] = juce::jmax (hold[s] - 30.0f * seconds, fresh[s]);
        }
    }

    const float larger = juce::jmax (fresh[0], fresh[1]);
    // The highest sample peak is kept here in the strip and only clearHolds lowers it; the
    // true-peak maximum is kept by the analyser and arrives in newNumber.
    if (meter == peakMeter)
    {
        peakMax = juce::jmax (peakMax, larger);
        number = peakMax;
    }
    else if (meter >= rmsMeter && meter <= shortTermMeter)
        number = larger;
    else if (meter == correlationMeter)
        number = fresh[0];
    else
        number = newNumber;

    const float after[5] { shown (level[0]), shown (level[1]), shown (hold[0]), shown (hold[1]), shown (number) };
    // The label is compared too, since title() shows it and it can change while the readings stand
    // still.
    if (std::equal (std::begin (before), std::end (before), std::begin (after)) && label == lastLabel)
        return false;
    lastLabel = label;
    repaint();
    return true;
}

// number is left alone here; the next tick works it out again from the cleared maximum or from the
// analyser.
void MeterStrip::clearHolds()
{
    peakMax = -200.0f;
    hold[0] = hold[1] = -200.0f;
    // Each click restarts only what its own strip shows: the true-peak strip its maximum, the
    // integrated and range strips the loudness measurement. A long integrated reading is never
    // lost to a click meant for the peaks.
    int request = 0;
    if (meter == truePeakMeter)
        request = MeterAnalyser::resetTruePeak;
    else if (meter == integratedMeter || meter == rangeMeter)
        request = MeterAnalyser::resetLoudness;
    // The bit is added to the request word, so a reset already waiting there for the other
    // measurement is kept.
    if (request != 0)
        withSource ([&] (LumetraProcessor& p) { p.analyserFor (meter).resetRequest.fetch_or (request); });
    repaint();
}

float MeterStrip::reading() const
{
    if (meter == integratedMeter || meter == rangeMeter || meter == correlationMeter)
        return number;
    // The holds keep a short peak readable for about 1.5 s, where the level would already have
    // begun to fall.
    if (meter == peakMeter || meter == truePeakMeter)
        return juce::jmax (hold[0], hold[1]);
    return juce::jmax (level[0], level[1]);
}

juce::String MeterStrip::title() const
{
    return label.isNotEmpty() ? label : juce::String (meterInfo (meter).shortTitle);
}

juce::String MeterStrip::valueText() const
{
    // A correlation lies within -1 to 1, so anything under -1.5 is the -200 of no reading. Zero
    // gets a plus: "+0.00".
    if (meter == correlationMeter)
        return number < -1.5f ? juce::String ("--") : (number >= 0.0f ? "+" : "") + juce::String (number, 2);
    if (meter == rangeMeter)
        return juce::String (number, 1);
    if (number <= -100.0f)
        return "--";
    const bool loudness = meter == momentaryMeter || meter == shortTermMeter || meter == integratedMeter;
    // The 0.05 limit keeps a value that rounds to zero from reading "+0.0". A peak of 1.24 reads
    // "+1.2", a loudness of 1.24 just "1.2".
    return (number > 0.05f && ! loudness ? "+" : "") + juce::String (number, 1);
}

// The power gives the upper part of the scale more room: the middle of the peak scale, -28.5,
// lands at 0.5 ^ 1.35, about 0.39, so the louder half takes some 61% of the bar. Correlation stays
// linear, with 0 in the middle.
float MeterStrip::position (float value) const
{
    const auto& info = meterInfo (meter);
    const float f = juce::jlimit (0.0f, 1.0f, (value - info.lo) / (info.hi - info.lo));
    return meter == correlationMeter ? f : std::pow (f, 1.35f);
}

// The inverse of position, so the exponents of the two must change together or a marker would land
// away from the click. A point beyond the bar gives the nearest end of the scale.
float MeterStrip::valueAt (juce::Point<float> p) const
{
    // Without a bar there is nothing to divide by; callers take -200 as no value.
    if (barArea.isEmpty())
        return -200.0f;
    const auto& info = meterInfo (meter);
    float f = horizontal ? (p.x - barArea.getX()) / barArea.getWidth()
                         : (barArea.getBottom() - p.y) / barArea.getHeight();
    f = juce::jlimit (0.0f, 1.0f, f);
    if (meter != correlationMeter)
        f = std::pow (f, 1.0f / 1.35f);
    return info.lo + (info.hi - info.lo) * f;
}

// With markers at -18 and -12, a value of -13.5 reaches both, since -12 - 2 = -14, and the higher
// one wins. Of two equal markers the first in the list wins.
int MeterStrip::markerIndexIn (const std::vector<Marker>& list, float value) const
{
    int best = -1;
    for (int i = 0; i < (int) list.size(); ++i)
        if (value >= list[(size_t) i].value - 2.0f && (best < 0 || list[(size_t) i].value > list[(size_t) best].value))
            best = i;
    return best;
}

int MeterStrip::markerIndexFor (float value) const
{
    int found = -1;
    withSource ([&] (LumetraProcessor& p) { found = markerIndexIn (p.view().markers[(size_t) clampedMeter (meter)], value); });
    return found;
}

// The first rule that fits decides: red for a warning, then the reached marker's colour, then
// green near the loudness target, then plain text. With a target of -14, a loudness of -15.5 is
// green only if it reaches no marker.
juce::Colour MeterStrip::valueColourOf (const uikit::Palette& palette, const LumetraProcessor& p) const
{
    const float v = number;
    // The lower bound keeps the -200 of no reading from turning red.
    if (meter == correlationMeter)
        return v >= -1.0f && v < 0.0f ? warningRed : palette.text;
    if ((meter == peakMeter || meter == truePeakMeter) && v > -0.05f)
        return warningRed;
    const auto& list = p.view().markers[(size_t) clampedMeter (meter)];
    if (v > -100.0f)
        if (const int k = markerIndexIn (list, v); k >= 0)
            return markerColour (list[(size_t) k].colour);
    if (meter == momentaryMeter || meter == shortTermMeter || meter == integratedMeter)
    {
        const float t = targetLufs (p.view().target);
        // A target at or below -100 counts as none.
        if (t > -100.0f && std::abs (v - t) <= 2.0f)
            return accentGreen;
    }
    return palette.text;
}

juce::Colour MeterStrip::valueColour (const uikit::Palette& palette) const
{
    juce::Colour c = palette.text;
    withSource ([&] (LumetraProcessor& p) { c = valueColourOf (palette, p); });
    return c;
}

void MeterStrip::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        showMarkerMenu (e.position);
        return;
    }
    // JUCE sends this call for the second click as well and then mouseDoubleClick, which does the
    // work.
    if (e.getNumberOfClicks() >= 2)
        return;

    // Marker boxes come before the focus test, so a marker can still be picked in a focused strip.
    // Nothing of the strip is used after the callback, which matters if its owner rebuilds the
    // strips there.
    for (const auto& b : markerBoxes)
        if (b.box.contains (e.position))
        {
            if (onFocusMarker)
                onFocusMarker (b.index);
            return;
        }
    if (focused)
    {
        if (onLeaveFocus)
            onLeaveFocus();
        return;
    }

    // A single click acts only once no second click has come within 420 ms.
    const int count = ++clickCount;
    singleClick.call (420, [this, count]
    {
        if (clickCount == count)
            clearHolds();
    });
}

void MeterStrip::mouseDoubleClick (const juce::MouseEvent&)
{
    // Makes the waiting single click stale: it noted 1, the count is now 2, so its test fails and
    // the holds survive a double click.
    ++clickCount;
    if (onToggleFocus)
        onToggleFocus();
}

void MeterStrip::showMarkerMenu (juce::Point<float> p)
{
    // Only the first six meters, peak to short term, have a marker menu.
    if (meter > shortTermMeter)
        return;

    // A copy, so the menu is built without holding the roster's lock.
    std::vector<Marker> list;
    if (! withSource ([&] (LumetraProcessor& src) { list = src.view().markers[(size_t) meter]; }))
        return;

    const auto& info = meterInfo (meter);
    const juce::String unit = juce::String (" ") + info.unit;
    const float at = valueAt (p);
    // Rounded to the nearest half: -13.7 becomes -13.5. It is kept in a member because the menu
    // answers after this method has returned.
    menuValue = at > -100.0f ? std::round (at * 2.0f) / 2.0f : -200.0f;
    const float v = menuValue;
    const bool roomForMore = (int) list.size() < maxMarkersPerMeter;

    // The ids carry the choice to markerMenuChosen: 1 adds here, 3 clears, 10 and up are offered
    // values, 100 + 20 * k are the actions on marker k, 1000 + 20 * k + c its colours. A marker's
    // colours must stay within 20, and k below 45, where the actions would run into the colours.
    juce::PopupMenu menu;
    menu.addSectionHeader (meterNames()[meter] + ": markers");
    if (v > -100.0f)
        menu.addItem (1, "add a marker here, at " + menuValueText (v) + unit, roomForMore);
    {
        juce::PopupMenu offered;
        const auto values = offeredValues (meter);
        for (size_t i = 0; i < values.size(); ++i)
            offered.addItem (10 + (int) i, menuValueText (values[i]) + unit);
        menu.addSubMenu ("add a marker at", offered, roomForMore);
    }
    if (! list.empty())
        menu.addSeparator();
    for (int k = 0; k < (int) list.size(); ++k)
    {
        const auto& marker = list[(size_t) k];
        juce::PopupMenu sub;
        if (v > -100.0f)
            sub.addItem (100 + 20 * k, "move it here, to " + menuValueText (v) + unit);
        sub.addItem (101 + 20 * k, "name it...");
        juce::PopupMenu colours;
        for (int c = 0; c < numMarkerColours; ++c)
        {
            juce::PopupMenu::Item item (markerColourNames()[c]);
            item.itemID = 1000 + 20 * k + c;
            item.colour = markerColour (c);
            item.isTicked = marker.colour == c;
            colours.addItem (std::move (item));
        }
        sub.addSubMenu ("colour", colours);
        sub.addItem (102 + 20 * k, "remove it");
        menu.addSubMenu ((marker.name.isNotEmpty() ? marker.name : juce::String ("marker")) + "  "
                             + menuValueText (marker.value) + unit,
                         sub);
    }
    if (list.size() >= 2)
        menu.addItem (3, "remove them all");

    // The strip may be deleted while the menu is open; the answer is then dropped.
    juce::Component::SafePointer<MeterStrip> safe (this);
    uikit::useLookOf (menu, this);
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), [safe] (int id)
    {
        if (safe != nullptr)
            safe->markerMenuChosen (id);
    });
}

void MeterStrip::markerMenuChosen (int id)
{
    // JUCE answers 0 when the menu is closed without a choice.
    if (id <= 0 || meter > shortTermMeter)
        return;

    // Adding and naming open the name dialog, so they run after the source is let go of.
    float toAdd = -200.0f;
    int toName = -1;
    withSource ([&] (LumetraProcessor& p)
    {
        auto& list = p.view().markers[(size_t) meter];
        // The list may have changed while the menu was open, so each index is checked again before
        // use.
        const auto valid = [&list] (int k) { return k >= 0 && k < (int) list.size(); };
        if (id == 1)
            toAdd = menuValue;
        else if (id == 3)
            list.clear();
        else if (id >= 10 && id < 100)
        {
            const auto values = offeredValues (meter);
            if (id - 10 < (int) values.size())
                toAdd = values[(size_t) (id - 10)];
        }
        else if (id >= 1000)
        {
            // Id 1022 is marker 1, colour 2: 22 / 20 = 1, remainder 2.
            const int k = (id - 1000) / 20, c = (id - 1000) % 20;
            if (valid (k) && c < numMarkerColours)
                list[(size_t) k].colour = c;
        }
        else if (id >= 100)
        {
            // Id 121 is marker 1, action 1, its naming: 21 / 20 = 1, remainder 1.
            const int k = (id - 100) / 20, action = (id - 100) % 20;
            if (valid (k))
            {
                if (action == 0 && menuValue > -100.0f)
                    list[(size_t) k].value = menuValue;
                else if (action == 1)
                    toName = k;
                else if (action == 2)
                    list.erase (list.begin() + k);
            }
        }
    });

    if (toAdd > -100.0f)
        addMarker (toAdd);
    else if (toName >= 0)
        nameMarker (toName);

    if (auto* parent = getParentComponent())
        parent->repaint();
    repaint();
}

// Takes the lowest colour no marker of this meter uses, or colour 0 when all are taken: with 0 and
// 2 in use the new marker gets 1. A full list is left as it is and no name is asked for.
void MeterStrip::addMarker (float value)
{
    int added = -1;
    withSource ([&] (LumetraProcessor& p)
    {
        auto& list = p.view().markers[(size_t) clampedMeter (meter)];
        if ((int) list.size() >= maxMarkersPerMeter)
            return;
        int colour = 0;
        for (int c = 0; c < numMarkerColours; ++c)
        {
            bool used = false;
            for (const auto& m : list)
                used = used || m.colour == c;
            if (! used)
            {
                colour = c;
                break;
            }
            if (c == numMarkerColours - 1)
                colour = 0;
        }
        list.push_back ({ value, {}, colour });
        added = (int) list.size() - 1;
    });
    // The marker is already in the list, without a name, so cancelling the dialog keeps it.
    if (added >= 0)
        nameMarker (added);
}

void MeterStrip::nameMarker (int index)
{
    juce::String current;
    bool valid = false;
    // Only the name is copied out; the source is let go of before anyone is asked.
    withSource ([&] (LumetraProcessor& p)
    {
        const auto& list = p.view().markers[(size_t) clampedMeter (meter)];
        valid = index >= 0 && index < (int) list.size();
        if (valid)
            current = list[(size_t) index].name;
    });
    if (! valid)
        return;
    if (askForName)
    {
        askForName (index, current);
        return;
    }
    // No screen (a headless host): nobody could answer the dialog.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    auto* window = new juce::AlertWindow ("Name the marker", "What it's for: kick, bass, vocal...",
                                          juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor ("name", current);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("No name", 2);
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    if (auto* look = &getLookAndFeel())
        window->setLookAndFeel (look);

    juce::Component::SafePointer<MeterStrip> safe (this);
    // The window deletes itself once dismissed (the last argument), but only after this callback,
    // so its text can still be read here. The strip may have gone by then, hence the safe pointer.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, window, index] (int result)
    {
        const auto typed = window->getTextEditorContents ("name");
        if (safe != nullptr)
            safe->nameChosen (index, result, typed);
    }), true);
}

void MeterStrip::nameChosen (int index, int result, const juce::String& typed)
{
    if (result == 0)
        return;
    withSource ([&] (LumetraProcessor& p)
    {
        auto& list = p.view().markers[(size_t) clampedMeter (meter)];
        // The marker may have been removed while the name was being asked for.
        if (index < 0 || index >= (int) list.size())
            return;
        // Trimmed first, then cut to 12 characters: "  kick drum low" becomes "KICK DRUM LO".
        // Result 2 wipes an earlier name.
        list[(size_t) index].name = result == 2 ? juce::String() : typed.trim().substring (0, 12).toUpperCase();
    });
    if (auto* parent = getParentComponent())
        parent->repaint();
    repaint();
}
} // namespace qv::meters
