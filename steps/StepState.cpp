// The store as the "STEPS" tree of host states and kit files. The reader forgives everything: a
// missing attribute takes its default, a bad value is clamped or skipped, nothing is reported.

#include "steps/StepPlayer.h"

#include <cmath>

namespace qv::steps
{
namespace
{
juce::String decimals4 (const std::array<float, 16>& values)
{
    juce::StringArray parts;
    for (auto v : values)
        parts.add (fourDecimals (v));
    return parts.joinIntoString (" ");
}

// Empty text gives no tokens, but two spaces in a row give an empty token between them, so callers
// must cope with empty strings.
juce::StringArray splitAtSpaces (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, " ", "");
    return parts;
}

float numberOr (const juce::StringArray& values, int i, float fallback)
{
    // The fallback covers only a list that is too short. A token that is present is parsed,
    // whatever it holds.
    return i < values.size() ? values[i].getFloatValue() : fallback;
}
} // namespace

// Writes optional attributes only where they differ from what fromValueTree assumes, so a small
// setup gives a small tree. A new attribute needs a matching default in the reader.
juce::ValueTree StepPlayer::toValueTree() const
{
    juce::ValueTree tree ("STEPS");
    tree.setProperty ("swing", (double) swing.load(), nullptr);
    tree.setProperty ("showing", juce::jlimit (0, 7, showing.load()), nullptr);
    tree.setProperty ("chain", chainText(), nullptr);
    // Kept as text because a seed above 2147483647 does not fit a signed int; low32Value reads it
    // back.
    tree.setProperty ("seed", juce::String ((juce::uint64) seed.load()), nullptr);
    if (grooveName.isNotEmpty())
        tree.setProperty ("groove", grooveName, nullptr);
    if (! withDaw.load())
        tree.setProperty ("withDaw", 0, nullptr);
    if (feelOn.load())
    {
        const auto feel = getFeel();
        tree.setProperty ("feel", feel.name, nullptr);
        tree.setProperty ("feelShift", decimals4 (feel.shift), nullptr);
        tree.setProperty ("feelVel", decimals4 (feel.vel), nullptr);
    }
    juce::StringArray lens;
    for (auto& l : lengths)
        lens.add (juce::String (l.load()));
    tree.setProperty ("lengths", lens.joinIntoString (" "), nullptr);

    for (int r = 0; r < numRows; ++r)
    {
        // Only rows bound to a sound get an entry. The slot is stored with it, so skipped rows do
        // not shift the others.
        if (rowSound[(size_t) r] == 0)
            continue;
        juce::ValueTree sound ("SOUND");
        sound.setProperty ("slot", r, nullptr);
        sound.setProperty ("id", rowSound[(size_t) r], nullptr);
        // The message thread's copy is saved; setRowKey keeps it equal to the key used for
        // playback.
        sound.setProperty ("key", rowKeyCopy[(size_t) r], nullptr);
        if (mute[(size_t) r].load())
            sound.setProperty ("mute", 1, nullptr);
        if (solo[(size_t) r].load())
            sound.setProperty ("solo", 1, nullptr);
        if (const auto s = rowSwing[(size_t) r].load(); s > 0.0f)
            sound.setProperty ("swing", (double) s, nullptr);
        tree.appendChild (sound, nullptr);
    }

    for (int p = 0; p < numPatterns; ++p)
    {
        juce::ValueTree pattern ("PATTERN");
        pattern.setProperty ("name", juce::String::charToString ((juce::juce_wchar) ('A' + p)), nullptr);
        for (int r = 0; r < numRows; ++r)
        {
            juce::StringArray texts;
            // Each text carries its own step number, so empty steps can be left out: hits on steps
            // 0 and 4 become "0:100 4:90".
            for (int s = 0; s < numSteps; ++s)
                if (const auto word = steps[p][r][s].load(); word != 0)
                    texts.add (stepText (s, decodeStep (word)));
            // Rows and patterns without steps are omitted, which loads back as empty because the
            // reader clears the grid first.
            if (texts.isEmpty())
                continue;
            juce::ValueTree row ("ROW");
            row.setProperty ("slot", r, nullptr);
            row.setProperty ("steps", texts.joinIntoString (" "), nullptr);
            pattern.appendChild (row, nullptr);
        }
        if (pattern.getNumChildren() > 0)
            tree.appendChild (pattern, nullptr);
    }
    return tree;
}

void StepPlayer::fromValueTree (const juce::ValueTree& tree)
{
    // Everything goes back to its default first, so missing parts of the tree need no handling of
    // their own. An invalid tree therefore leaves an empty store, not the previous one.
    clear();
    if (! tree.isValid())
        return;

    auto swingValue = (double) tree.getProperty ("swing", 0.5);
    // Tested for finiteness before the limits, as jlimit would return NaN unchanged.
    swing.exchange ((float) (std::isfinite (swingValue) ? juce::jlimit (0.5, 0.75, swingValue) : 0.5));
    showing.exchange (juce::jlimit (0, 7, intValue (tree.getProperty ("showing"), 0)));
    setChainText (tree.getProperty ("chain").toString());
    // Without this test a missing seed would be read from empty text as 0 and replace the default
    // set by clear().
    if (tree.hasProperty ("seed"))
        seed.exchange (low32Value (tree.getProperty ("seed").toString()));
    grooveName = tree.getProperty ("groove").toString();
    withDaw.exchange (boolValue (tree.getProperty ("withDaw"), true));

    if (const auto feelText = tree.getProperty ("feel").toString(); feelText.isNotEmpty())
    {
        Feel feel;
        feel.name = feelText;
        const auto shifts = splitAtSpaces (tree.getProperty ("feelShift").toString());
        const auto vels = splitAtSpaces (tree.getProperty ("feelVel").toString());
        for (int i = 0; i < 16; ++i)
        {
            feel.shift[(size_t) i] = numberOr (shifts, i, 0.0f);
            feel.vel[(size_t) i] = numberOr (vels, i, 1.0f);
        }
        // setFeel clamps the parsed values, so they need no limits here. It also puts the overall
        // swing back to 0.5, whatever was read above.
        setFeel (feel);
    }

    const auto lens = splitAtSpaces (tree.getProperty ("lengths").toString());
    for (int p = 0; p < juce::jmin (8, lens.size()); ++p)
    {
        const auto l = atoiField (lens[p]);
        // Only four lengths are accepted: "16 12 32" gives 16, 16, 32. Patterns past the end of
        // the list keep the 16 from clear().
        lengths[(size_t) p].exchange (l == 8 || l == 16 || l == 32 || l == 64 ? l : 16);
    }

    for (const auto& child : tree)
    {
        if (child.hasType ("SOUND"))
        {
            const int slot = intValue (child.getProperty ("slot"), -1);
            if (! juce::isPositiveAndBelow (slot, numRows))
                continue;
            // Negative ids all become -1. Such a row does not count as free, yet rowForSound
            // cannot match it, since it refuses ids below 1. A missing id gives 0 and leaves the
            // row free.
            rowSound[(size_t) slot] = juce::jmax (-1, intValue (child.getProperty ("id"), 0));
            setRowKey (slot, intValue (child.getProperty ("key"), -1));
            mute[(size_t) slot].exchange (boolValue (child.getProperty ("mute"), false));
            solo[(size_t) slot].exchange (boolValue (child.getProperty ("solo"), false));
            const auto s = (double) child.getProperty ("swing", 0.0);
            // 0 means that the row has no swing of its own, so it must not be raised to 0.5.
            // Positive values are limited instead: 0.3 becomes 0.5 and 0.9 becomes 0.75.
            rowSwing[(size_t) slot].exchange (s > 0.0 && std::isfinite (s) ? (float) juce::jlimit (0.5, 0.75, s) : 0.0f);
        }
        else if (child.hasType ("PATTERN"))
        {
            const auto name = child.getProperty ("name").toString();
            // The name becomes an array index, so it has to be exactly one capital from A to H.
            // Unlike chain text, lower case is not accepted.
            if (name.length() != 1 || name[0] < 'A' || name[0] > 'H')
                continue;
            const int p = (int) (name[0] - 'A');
            for (const auto& row : child)
            {
                if (! row.hasType ("ROW"))
                    continue;
                const int slot = intValue (row.getProperty ("slot"), -1);
                if (! juce::isPositiveAndBelow (slot, numRows))
                    continue;
                for (const auto& text : splitAtSpaces (row.getProperty ("steps").toString()))
                {
                    const auto fields = juce::StringArray::fromTokens (text, ":", "");
                    // Also drops the empty tokens that doubled spaces leave behind.
                    if (fields.size() < 2)
                        continue;
                    const int number = atoiField (fields[0]);
                    if (! juce::isPositiveAndBelow (number, numSteps))
                        continue;
                    Step step;
                    step.velocity = juce::jlimit (0, 127, atoiField (fields[1]));
                    // The extra fields count only as a full set: "7:90" is a plain hit, and with
                    // three or four fields the extras are ignored. "4:100:0:2:75:58" gives step 4,
                    // velocity 100, no flam, 2 rolls, chance 75 and swing 58.
                    if (fields.size() >= 5)
                    {
                        step.flam = atoiField (fields[2]) != 0;
                        step.rolls = juce::jlimit (1, 4, atoiField (fields[3]));
                        step.chance = juce::jlimit (1, 100, atoiField (fields[4]));
                    }
                    if (fields.size() >= 6)
                        step.swing = swingCode (atoiField (fields[5])) != 0 ? atoiField (fields[5]) : 0;
                    // Stored directly and not through setStep, which would raise changeCount for
                    // each step and rescan the grid for each empty one. If a step number is
                    // repeated, the last text wins.
                    steps[p][slot][number].exchange (encodeStep (step));
                }
            }
        }
    }
    // The words above bypassed setStep, so anySteps is brought up to date once, after all of them
    // are in.
    refreshAnySteps();
    ++changeCount;
}

const juce::String& StepPlayer::stateXml()
{
    // The cached count starts at -1, which changeCount never equals at first, so the first call
    // builds the text. A field written directly shows up here only if its writer also raises
    // changeCount.
    if (stateTextCount != changeCount)
    {
        const auto xml = toValueTree().createXml();
        stateText = xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
        stateTextCount = changeCount;
    }
    // The reference is to the cached member, whose contents a later call may replace; copy it to
    // keep it.
    return stateText;
}
} // namespace qv::steps
