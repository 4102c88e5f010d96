/*
 * Turns the bytes of a groove file into sixteen timing shifts and loudness factors. The bytes are
 * unpacked and parsed, the groove and its clip are looked up by element name at any depth, and the
 * clip's notes are gathered. A grid and a stretch of beats are then settled, each note is paired
 * with a grid cell, and the deviations are averaged per sixteenth, scaled by the file's own
 * amounts and repeated to fill the bar. The helpers keep no state, and a stage that fails returns
 * its sentence before the feel is touched.
 */
#include "steps/GrooveImport.h"

#include "framework/xml/SafeXml.h"

#include <algorithm>
#include <cmath>

namespace qv::steps
{
namespace
{
const char* const unreadable = "that isn't a groove file we can read";
const char* const noGroove = "that isn't a groove file (no groove in it)";
const char* const noNotes = "that groove file has no notes to take a feel from";
const char* const noneInClip = "that groove file has no notes in its clip";

// Falls back for a missing parent, a missing element, one without a number and a number that is
// not finite, so callers can calculate with the result unchecked.
double settingBelow (const juce::XmlElement* parent, const char* name, const char* skip, double fallback)
{
    double v = 0;
    if (parent == nullptr || ! grooveNumber (findGrooveElement (parent, name, skip), v) || ! std::isfinite (v))
        return fallback;
    return v;
}
} // namespace

std::unique_ptr<juce::XmlElement> readGrooveXml (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data.getData());
    qv::xml::Limits limits;
    limits.maxBytes = maxGrooveTextBytes;
    // The size is tested first, so the two gzip marker bytes are read only when they exist.
    if (data.getSize() > 1 && bytes[0] == 0x1f && bytes[1] == 0x8b)
    {
        // The decompressor owns the inner stream, which reads the caller's block in place without
        // copying it.
        juce::GZIPDecompressorInputStream in (new juce::MemoryInputStream (data, false), true,
                                              juce::GZIPDecompressorInputStream::gzipFormat);
        juce::MemoryOutputStream text; // grows by doubling, not by one chunk at a time
        char buffer[8192];
        for (;;)
        {
            const auto n = in.read (buffer, (int) sizeof (buffer));
            // An end and a failure both stop the loop; whatever was written before goes to the
            // parser, which decides whether it is usable.
            if (n <= 0)
                break;
            text.write (buffer, (size_t) n);
            // Tested after every chunk, so a small file that unpacks to a huge one is given up at
            // most 8192 bytes past the limit.
            if (text.getDataSize() > maxGrooveTextBytes)
                return nullptr;
        }
        if (text.getDataSize() == 0)
            return nullptr;
        return qv::xml::parse (text.getData(), text.getDataSize(), limits);
    }
    if (data.isEmpty())
        return nullptr;
    return qv::xml::parse (data.getData(), data.getSize(), limits);
}

// Tries the "Value" attribute, then a "Manual" or "Value" child by recursion, then the element's
// own text. out is written only when true is returned. The result may still be NaN or infinite, so
// callers test for that.
bool grooveNumber (const juce::XmlElement* element, double& out)
{
    if (element == nullptr)
        return false;
    if (element->hasAttribute ("Value"))
    {
        const auto t = element->getStringAttribute ("Value").trim();
        if (t.isEmpty())
            return false;
        // Text that is no number reads as 0, which is also how "false" gets its value.
        out = t == "true" ? 1.0 : t.getDoubleValue();
        return true;
    }
    for (auto* childName : { "Manual", "Value" })
        if (auto* child = element->getChildByName (childName))
            if (grooveNumber (child, out))
                return true;
    const auto all = element->getAllSubText().trim();
    if (all.isNotEmpty() && all.containsOnly ("-+.0123456789eE"))
    {
        out = all.getDoubleValue();
        return true;
    }
    return false;
}

const juce::XmlElement* findGrooveElement (const juce::XmlElement* parent, const juce::String& name,
                                           const juce::String& skipName)
{
    if (parent == nullptr)
        return nullptr;
    // Two passes let a direct child win over a deeper element that comes earlier in the file.
    for (auto* child : parent->getChildIterator())
        if (child->hasTagName (name))
            return child;
    for (auto* child : parent->getChildIterator())
    {
        if (skipName.isNotEmpty() && child->hasTagName (skipName))
            continue;
        if (auto* found = findGrooveElement (child, name, skipName))
            return found;
    }
    return nullptr;
}

// Walks the whole subtree in file order; notes is appended to, not cleared.
void collectGrooveNotes (const juce::XmlElement* element, std::vector<GrooveNote>& notes)
{
    if (element == nullptr)
        return;
    for (auto* child : element->getChildIterator())
    {
        if (! child->hasTagName ("MidiNoteEvent"))
        {
            collectGrooveNotes (child, notes);
            continue;
        }
        if (child->getStringAttribute ("IsEnabled", "true") == "false")
            continue;
        double time = 0;
        // A note without a readable time is dropped, while one without a velocity counts as 100.
        if (child->hasAttribute ("Time"))
            time = child->getStringAttribute ("Time").getDoubleValue();
        else if (! grooveNumber (child->getChildByName ("Time"), time))
            continue;
        double velocity = 100;
        if (child->hasAttribute ("Velocity"))
            velocity = child->getStringAttribute ("Velocity").getDoubleValue();
        else if (! grooveNumber (child->getChildByName ("Velocity"), velocity))
            velocity = 100;
        // A time a hair below zero is taken as rounding and raised to 0; a note at -0.5 is
        // dropped.
        if (! std::isfinite (time) || time < -0.000001 || ! std::isfinite (velocity))
            continue;
        notes.push_back ({ juce::jmax (time, 0.0), juce::jlimit (0.0, 127.0, velocity) });
    }
}

GrooveImport importGrooveFile (const juce::MemoryBlock& data, const juce::String& name)
{
    GrooveImport result;
    const auto xml = readGrooveXml (data);
    if (xml == nullptr)
    {
        result.error = unreadable;
        return result;
    }

    const juce::XmlElement* groove = xml->hasTagName ("Groove") ? xml.get() : findGrooveElement (xml.get(), "Groove", {});
    if (groove == nullptr || ! (xml->hasTagName ("Ableton") || xml->hasTagName ("Groove")))
    {
        result.error = noGroove;
        return result;
    }

    const auto* clip = findGrooveElement (groove, "MidiClip", {});
    std::vector<GrooveNote> notes;
    // Without a clip the whole groove is searched for notes, and the clip settings read below then
    // take their fallbacks.
    collectGrooveNotes (clip != nullptr ? clip : groove, notes);
    if (notes.empty())
    {
        result.error = noNotes;
        return result;
    }

    // The "Clip" subtree is skipped so that an element of the same name inside it can't pass for
    // the groove's own setting.
    const auto timing = settingBelow (groove, "TimingAmount", "Clip", 100.0);
    const auto velocityAmount = settingBelow (groove, "VelocityAmount", "Clip", 100.0);

    double grid = 0.25;
    double base = 0;
    if (grooveNumber (findGrooveElement (groove, "Base", "Clip"), base) && std::isfinite (base))
    {
        const auto b = roundHalfEven (base);
        grid = b == 0.0 ? 1.0 : (b == 1.0 ? 0.5 : 0.25);
    }
    else if (const auto* gridElement = findGrooveElement (clip, "Grid", {}))
    {
        const auto numerator = settingBelow (gridElement, "FixedNumerator", "", 1.0);
        const auto denominator = settingBelow (gridElement, "FixedDenominator", "", 16.0);
        // Turns a fraction of a whole note into beats, so 1/8 gives 1 * 4 / 8 = 0.5. Values in
        // between snap to the finer grid: 3/16 is 0.75 and becomes 0.5.
        const auto v = denominator > 0 ? numerator * 4.0 / denominator : 0.25;
        grid = v >= 0.99 ? 1.0 : (v >= 0.49 ? 0.5 : 0.25);
    }

    // The merging, the first and last note and the one-note-per-cell pairing all rely on time
    // order. Velocity breaks ties so that the file's order has no influence.
    std::sort (notes.begin(), notes.end(), [] (const GrooveNote& a, const GrooveNote& b)
               { return a.time < b.time || (a.time == b.time && a.velocity < b.velocity); });

    auto start = settingBelow (clip, "LoopStart", "", 0.0);
    // With a start of 0, a missing LoopEnd gives a length of -1, which fails the next test and
    // leads on to CurrentStart and CurrentEnd.
    auto length = settingBelow (clip, "LoopEnd", "", -1.0) - start;
    if (! (length > 0.2))
    {
        const auto currentStart = settingBelow (clip, "CurrentStart", "", 0.0);
        length = settingBelow (clip, "CurrentEnd", "", -1.0) - currentStart;
        if (length > 0.2)
            start = currentStart;
        else
            start = 0, length = 0;
    }
    if (! (length > 0) || notes.front().time < start - 0.000001)
    {
        start = 0;
        // Whole bars from beat 0 that hold the last note: one at 3.5 gives 4 beats, one at exactly
        // 4 gives 8, because the small addition pushes it into the second bar.
        length = juce::jmax (4.0, 4.0 * std::ceil ((notes.back().time + 0.000001) / 4.0));
    }
    const auto span = grid > length ? grid : juce::jmin (length, 64.0);

    std::vector<GrooveNote> kept;
    for (const auto& n : notes)
    {
        const auto t = n.time - start;
        // The end is exclusive: a note on it belongs to the next pass of the loop.
        if (! (t >= -0.000001 && t < span - 0.000001))
            continue;
        // Notes struck together count as one, at the first one's time and the loudest velocity;
        // otherwise a chord would weigh more than a single note and spoil the count per cell.
        if (! kept.empty() && t - kept.back().time < 0.0001)
            kept.back().velocity = juce::jmax (kept.back().velocity, n.velocity);
        else
            kept.push_back ({ t, n.velocity });
    }
    if (kept.empty())
    {
        result.error = noneInClip;
        return result;
    }

    const auto cells = juce::jmax (1, (int) roundHalfEven (span / grid));
    // With as many notes as cells, the i-th note is taken for the i-th cell however far it strays.
    const bool onePerCell = (int) kept.size() == cells;
    const int numSteps = juce::jlimit (1, 16, (int) roundHalfEven (span * 4.0));
    // Two beats are 8 steps, which repeat twice in the bar; three beats are 12, which don't divide
    // 16, so the period stays 16.
    const int period = 16 % numSteps == 0 ? numSteps : 16;

    double loudest = 0;
    for (const auto& n : kept)
        loudest = juce::jmax (loudest, n.velocity);

    std::array<double, 16> shiftSum {}, levelSum {};
    std::array<int, 16> count {};
    for (size_t i = 0; i < kept.size(); ++i)
    {
        const auto t = kept[i].time;
        // Picks the nearest cell, with a note exactly halfway going to the earlier one: 0.125 on a
        // 0.25 grid is cell 0, played late.
        const auto cell = onePerCell ? (double) i : std::ceil (t / grid - 0.5 - 0.000000001);
        const auto x = cell * grid;
        // On a coarse grid, a note more than three quarters of a sixteenth away is one between the
        // grid lines, not a displaced one.
        if (! onePerCell && grid > 0.25 && std::abs (t - x) > 0.1875)
            continue;
        // Later bars fold onto the first: beat 5 is sixteenth 20, which lands on step 4.
        const auto k = (int) ((((std::int64_t) std::round (x * 4.0)) % period + period) % period);
        shiftSum[(size_t) k] += (t - x) * 4.0;
        levelSum[(size_t) k] += loudest > 0 ? kept[i].velocity / loudest : 1.0;
        ++count[(size_t) k];
    }

    const auto a = juce::jlimit (-100.0, 200.0, timing) / 100.0;
    const auto b = juce::jlimit (-100.0, 200.0, velocityAmount) / 100.0;
    Feel feel;
    feel.name = name;
    for (int k = 0; k < period; ++k)
        if (count[(size_t) k] > 0)
        {
            feel.shift[(size_t) k] = (float) (shiftSum[(size_t) k] / count[(size_t) k] * a);
            // A level of 0.8 at an amount of 50 gives (0.8 - 1) * 0.5 + 1 = 0.9.
            feel.vel[(size_t) k] = (float) ((levelSum[(size_t) k] / count[(size_t) k] - 1.0) * b + 1.0);
        }

    const int g = (int) roundHalfEven (grid * 4.0);
    if (g > 1)
    {
        // Steps between grid lines have no notes of their own, so their shift is blended from both
        // neighbours, the last pair wrapping to step 0. With g = 4 and shifts 0.2 and 0.4 at steps
        // 0 and 4, step 2 gets 0.3.
        const auto measured = feel.shift;
        for (int k = 0; k < period; ++k)
        {
            if (k % g == 0)
                continue;
            const int p = k - k % g;
            const int q = (p + g) % period;
            const auto sp = count[(size_t) p] > 0 ? measured[(size_t) p] : 0.0f;
            const auto sq = count[(size_t) q] > 0 ? measured[(size_t) q] : 0.0f;
            feel.shift[(size_t) k] = sp + (sq - sp) * (float) (k % g) / (float) g;
        }
    }
    for (int k = period; k < 16; ++k)
    {
        feel.shift[(size_t) k] = feel.shift[(size_t) (k % period)];
        feel.vel[(size_t) k] = feel.vel[(size_t) (k % period)];
    }
    // Comes last so that the blended and repeated values are covered as well.
    feel.clampValues();

    result.feel = feel;
    result.notes = (int) kept.size();
    result.grid = grid;
    result.length = span;
    return result;
}
} // namespace qv::steps
