// The meters plug-in's part of the host state: the view settings as properties beside the
// parameter tree the shell keeps; all of them but vuRef are the shell's owned part (message
// thread).

#include "meters/processor/LumetraProcessor.h"

#include "framework/xml/SafeXml.h"

#include <cmath>

namespace qv::meters
{
namespace
{
// Clamps the stored number and the fallback alike, so the result lies within lo..hi whatever the
// state holds: "w" at 2000 with the range 90..1600 reads as 1600.
int intProperty (const juce::ValueTree& t, const char* name, int fallback, int lo, int hi)
{
    return juce::jlimit (lo, hi, (int) t.getProperty (name, fallback));
}

/** A number field of a state text; non-finite numbers count as no number. */
float numberField (const juce::String& text)
{
    // The test has to come before a caller's jlimit: NaN fails both of its comparisons and would
    // pass through the clamp unchanged.
    const float v = text.getFloatValue();
    return std::isfinite (v) ? v : 0.0f;
}
} // namespace

// Goes meter by meter in list order: a marker at -14 on meter 5 in colour 1 is written as
// "5|-14.0|1|SPOTIFY". Values keep one decimal. Separators are taken out of names because
// readMarks splits on them, so "a|b;c" is saved as "abc".
juce::String LumetraProcessor::marksText() const
{
    juce::StringArray entries;
    for (int m = 0; m < meters::numMeters; ++m)
        for (const auto& marker : views.markers[(size_t) m])
            entries.add (juce::String (m) + "|" + juce::String (marker.value, 1) + "|" + juce::String (marker.colour)
                         + "|" + marker.name.removeCharacters ("|;"));
    return entries.joinIntoString (";");
}

// Of "9|0|0|x;2|-70|9|loud;;2|3" only the second entry survives, as -60 in colour 5 on meter 2:
// meter 9 is outside 0..8, the empty piece is removed and "2|3" has no colour field.
void LumetraProcessor::readMarks (const juce::String& text)
{
    // Cleared before the text is looked at, so a refused text leaves no markers rather than the
    // former ones.
    for (auto& list : views.markers)
        list.clear();

    // The tokeniser trusts its text to be UTF-8; text from anywhere else but a checked state is
    // refused whole.
    auto pieces = qv::xml::tokens (text, ";");
    if (! pieces)
        return;
    pieces->removeEmptyStrings (false);
    for (const auto& piece : *pieces)
    {
        const auto fields = qv::xml::tokens (piece, "|").value_or (juce::StringArray());
        if (fields.size() < 3)
            continue;
        const int meter = fields[0].getIntValue();
        if (meter < 0 || meter >= meters::numMeters)
            continue;
        auto& list = views.markers[(size_t) meter];
        // Goes on rather than stopping: this meter keeps its first eight entries, and later ones
        // may belong to other meters.
        if ((int) list.size() >= meters::maxMarkersPerMeter)
            continue;
        meters::Marker marker;
        marker.value = juce::jlimit (-60.0f, 6.0f, numberField (fields[1]));
        marker.colour = juce::jlimit (0, meters::numMarkerColours - 1, fields[2].getIntValue());
        marker.name = fields.size() > 3 ? fields[3] : juce::String();
        list.push_back (marker);
    }
}

void LumetraProcessor::saveOwned (juce::ValueTree& state)
{
    state.setProperty ("shown", views.shown, nullptr);
    state.setProperty ("afterTrim", views.afterTrim, nullptr);
    state.setProperty ("orientation", views.orientation, nullptr);
    state.setProperty ("target", views.target, nullptr);
    state.setProperty ("vuRef", (double) vuReference.load(), nullptr);
    state.setProperty ("w", views.width, nullptr);
    state.setProperty ("h", views.height, nullptr);
    state.setProperty ("dark", views.dark, nullptr);
    state.setProperty ("marks", marksText(), nullptr);
    state.setProperty ("focus", views.focus, nullptr);
    state.setProperty ("focusMarker", views.focusMarker, nullptr);
    state.setProperty ("pup", views.pup, nullptr);
    state.setProperty ("barkAt", views.barkAt, nullptr);
    state.setProperty ("board", views.board, nullptr);
    state.setProperty ("breaks", views.breaks, nullptr);
    // Lets restoreOwned use "w" and "h"; a state without it counts as 1 and leaves the current
    // size alone.
    state.setProperty ("sizeV", 2, nullptr);
}

// vuRef is atomic: the value now, in the place the view settings give it.
void LumetraProcessor::saveShared (juce::ValueTree& state) { state.setProperty ("vuRef", (double) vuReference.load(), nullptr); }

void LumetraProcessor::restoreShared (const juce::ValueTree& tree)
{
    const double ref = (double) tree.getProperty ("vuRef", -18.0);
    // A missing or non-finite value gives -18, and a finite one is clamped, so -3 becomes -8.
    vuReference.store ((float) juce::jlimit (-24.0, -8.0, std::isfinite (ref) ? ref : -18.0));
}

// A missing property has one of two outcomes: the two masks and the size keep their present
// values, while the other settings go back to fixed defaults. The flag is stored last, so a panel
// that sees it finds the restore complete.
void LumetraProcessor::restoreOwned (const juce::ValueTree& tree)
{
    views.shown = (int) tree.getProperty ("shown", views.shown);
    views.afterTrim = (int) tree.getProperty ("afterTrim", views.afterTrim);
    views.orientation = intProperty (tree, "orientation", 0, 0, 2);
    views.target = intProperty (tree, "target", 0, 0, meters::numTargets - 1);
    if ((int) tree.getProperty ("sizeV", 1) >= 2)
    {
        views.width = intProperty (tree, "w", views.width, 90, 1600);
        views.height = intProperty (tree, "h", views.height, 90, 1600);
    }
    views.dark = (bool) tree.getProperty ("dark", true);

    // Presence decides, not content: an empty "marks" means no markers, and "markers" is then not
    // consulted.
    if (tree.hasProperty ("marks"))
    {
        readMarks (tree.getProperty ("marks").toString());
    }
    else
    {
        for (auto& list : views.markers)
            list.clear();
        if (tree.hasProperty ("markers"))
        {
            // Here the position is the meter: "-14,-100,-9" puts markers on meters 0 and 2, as an
            // entry of -100 or less adds none.
            const auto fields = qv::xml::tokens (tree.getProperty ("markers").toString(), ",").value_or (juce::StringArray());
            for (int m = 0; m < juce::jmin ((int) meters::numMeters, fields.size()); ++m)
            {
                const float v = numberField (fields[m]);
                if (v > -100.0f)
                    views.markers[(size_t) m].push_back ({ v, {}, 0 });
            }
        }
    }

    views.focus = intProperty (tree, "focus", -1, -1, meters::numMeters - 1);
    // May still point past the end of the focus meter's list; focusMarkerIndex checks it against
    // the list's size.
    views.focusMarker = intProperty (tree, "focusMarker", -1, -2, meters::maxMarkersPerMeter - 1);
    views.pup = (bool) tree.getProperty ("pup", true);
    views.barkAt = intProperty (tree, "barkAt", 2, 0, 3);
    views.board = (bool) tree.getProperty ("board", false);
    views.breaks = (bool) tree.getProperty ("breaks", true);

    loaded.store (true);
}
} // namespace qv::meters
