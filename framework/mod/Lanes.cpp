/*
 * Holds step lanes in two forms, converts between them and works out a lane's value at a beat
 * position. Lane is the shared form, made of separate atomics, and LaneData a plain copy: snapshot
 * and assign move between the two, while the evaluation and the text and tree conversions work on
 * the copy. A stored lane travels from laneFromTree through assign into a Lane, and back through
 * snapshot and laneToTree. The atomics are relaxed and each stands alone, so nothing orders one
 * field against another.
 */
#include "framework/mod/Lanes.h"
#include "framework/xml/SafeXml.h"

#include <cmath>

namespace qv::mod
{
namespace
{
// The finite test comes first because NaN fails every comparison and would pass through jlimit
// unchanged. Infinity becomes 0 as well, not 1.
float clampUnit (float v) noexcept
{
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
}

const juce::Identifier laneTag ("LANE");
} // namespace

// Compares all parts of a step, also those beyond its part count, so two lanes can differ here and
// still play alike.
bool LaneData::operator== (const LaneData& other) const noexcept
{
    if (length != other.length || rate != other.rate || on != other.on || glide != other.glide)
        return false;
    for (int s = 0; s < laneSteps; ++s)
    {
        if (parts[s] != other.parts[s])
            return false;
        for (int j = 0; j < laneParts; ++j)
            if (values[s][j] != other.values[s][j])
                return false;
    }
    return true;
}

// Copies the first value into the other parts, so the step sounds as before until a part is
// edited. A count below 1 becomes 1, and one above laneParts is cut to it.
void Lane::splitStep (int step, int count)
{
    if (step < 0 || step >= laneSteps)
        return;
    const float v = first[(size_t) step].load (std::memory_order_relaxed);
    for (auto& m : more[(size_t) step])
        m.store (v, std::memory_order_relaxed);
    parts[(size_t) step].store (count > 0 ? juce::jmin (count, laneParts) : 1, std::memory_order_relaxed);
}

// Part 0 lives in its own array and part n at n - 1 in the other; setValue uses the same layout.
float Lane::value (int step, int part) const noexcept
{
    if (step < 0 || step >= laneSteps || part < 0 || part >= laneParts)
        return 0.0f;
    return part == 0 ? first[(size_t) step].load (std::memory_order_relaxed)
                     : more[(size_t) step][(size_t) part - 1].load (std::memory_order_relaxed);
}

void Lane::setValue (int step, int part, float v) noexcept
{
    if (step < 0 || step >= laneSteps || part < 0 || part >= laneParts)
        return;
    if (part == 0)
        first[(size_t) step].store (v, std::memory_order_relaxed);
    else
        more[(size_t) step][(size_t) part - 1].store (v, std::memory_order_relaxed);
}

LaneData Lane::snapshot() const noexcept
{
    LaneData d;
    for (int s = 0; s < laneSteps; ++s)
    {
        for (int j = 0; j < laneParts; ++j)
            d.values[s][j] = value (s, j);
        d.parts[s] = parts[(size_t) s].load (std::memory_order_relaxed);
    }
    d.length = length.load (std::memory_order_relaxed);
    d.rate = rate.load (std::memory_order_relaxed);
    d.on = on.load (std::memory_order_relaxed);
    d.glide = glide.load (std::memory_order_relaxed);
    return d;
}

// Stores the numbers as they come; laneValueAt limits length, rate and part counts when it reads
// them.
void Lane::assign (const LaneData& d) noexcept
{
    for (int s = 0; s < laneSteps; ++s)
    {
        for (int j = 0; j < laneParts; ++j)
            setValue (s, j, d.values[s][j]);
        parts[(size_t) s].store (d.parts[s], std::memory_order_relaxed);
    }
    length.store (d.length, std::memory_order_relaxed);
    rate.store (d.rate, std::memory_order_relaxed);
    on.store (d.on, std::memory_order_relaxed);
    glide.store (d.glide, std::memory_order_relaxed);
}

double laneStepBeats (int rate) noexcept
{
    static constexpr double beats[] = { 1.0, 0.5, 0.25, 0.125 };
    return beats[juce::jlimit (0, 3, rate)];
}

LaneData defaultLane() noexcept
{
    LaneData d;
    for (int s = 0; s < laneSteps; ++s)
    {
        d.values[s][0] = (s % 2 == 0) ? 1.0f : 0.0f;
        d.parts[s] = 1;
    }
    return d;
}

void initLanes (Lanes& lanes) noexcept
{
    const auto d = defaultLane();
    for (auto& lane : lanes)
        lane.assign (d);
}

float laneValueAt (const LaneData& lane, double beats, int* step) noexcept
{
    const int n = juce::jlimit (1, laneSteps, lane.length);
    const double r = laneStepBeats (lane.rate);

    const double q = std::isfinite (beats) ? beats / r : 0.0;
    // Rounds down rather than toward zero, so q - b stays a forward fraction for negative
    // positions too.
    const double b = std::floor (q);
    // Positions far from zero lose nothing that matters: only the step and the fraction are used.
    const auto whole = (long long) std::fmod (b, (double) n);
    // The remainder keeps the sign of the position, so n is added before the second one. With 16
    // steps of 0.25 beats, beat -0.25 gives -1 and so step 15.
    const int s = (int) (((whole % n) + n) % n);
    if (step != nullptr)
        *step = s;

    const int p = juce::jlimit (1, laneParts, lane.parts[s]);
    const double f = (q - b) * p;
    // For a tiny negative position q - b can round up to exactly 1, which would give index p; the
    // limit keeps it on the last part. Halfway through a step of three parts, f is 1.5 and i is 1.
    const int i = juce::jmin ((int) f, p - 1);
    const float a = lane.values[s][i];
    if (! lane.glide)
        return a;

    // The last part glides toward the first part of the next step, and the last step within the
    // length toward step 0.
    const float next = (i + 1 < p) ? lane.values[s][i + 1] : lane.values[(s + 1) % n][0];
    // Holds the value for the first half of the part and eases over the second. At three quarters
    // t is 0.5, which gives the midpoint of the two values.
    const float t = juce::jlimit (0.0f, 1.0f, (float) ((f - i - 0.5) * 2.0));
    return a + (3.0f - 2.0f * t) * t * t * (next - a);
}

float laneValueAt (const Lane& lane, double beats, int* step) noexcept
{
    const auto d = lane.snapshot();
    return laneValueAt (d, beats, step);
}

// Writes only the parts in use, with three decimals, as in "1.000|0.500", so finer differences are
// lost on reloading.
juce::String stepsToText (const LaneData& lane)
{
    juce::StringArray entries;
    for (int s = 0; s < laneSteps; ++s)
    {
        juce::StringArray values;
        const int p = juce::jlimit (1, laneParts, lane.parts[s]);
        for (int j = 0; j < p; ++j)
            values.add (juce::String (lane.values[s][j], 3));
        entries.add (values.joinIntoString ("|"));
    }
    return entries.joinIntoString (",");
}

void stepsFromText (LaneData& lane, const juce::String& text)
{
    // Text that is not UTF-8 (never from a checked file or state) reads as no steps at all.
    const auto entries = qv::xml::tokens (text, ",").value_or (juce::StringArray());

    for (int s = 0; s < laneSteps; ++s)
    {
        // Steps missing from the text get the same alternating pattern as defaultLane.
        juce::String entry = s < entries.size() ? entries[s] : juce::String ((s % 2 == 0) ? "1" : "0");
        juce::StringArray values;
        values.addTokens (entry, "|", "");
        // Keeps at least one value, so that c - 1 below is a valid index.
        if (values.isEmpty())
            values.add ("0");

        const int c = values.size();
        lane.parts[s] = juce::jlimit (1, laneParts, c);
        // Parts beyond the text repeat its last value: "0.2|0.8" sets two parts and fills the
        // others with 0.8.
        for (int j = 0; j < laneParts; ++j)
            lane.values[s][j] = clampUnit (values[juce::jmin (j, c - 1)].trim().getFloatValue());
    }
}

LaneData laneFromTree (const juce::ValueTree& macros, int k)
{
    juce::ValueTree found;
    // Does not stop at the first match, so the last lane stored for k wins. Without a match the
    // tree stays invalid and its properties read as the defaults below.
    for (const auto& child : macros)
        if (child.hasType (laneTag) && (int) child.getProperty ("macro", -1) == k)
            found = child;

    LaneData d;
    stepsFromText (d, found.getProperty ("steps").toString());
    d.on = (bool) found.getProperty ("on", false);
    d.glide = (bool) found.getProperty ("glide", false);
    d.length = juce::jlimit (1, laneSteps, (int) found.getProperty ("length", 16));
    d.rate = juce::jlimit (0, 3, (int) found.getProperty ("rate", 2));
    return d;
}

juce::ValueTree laneToTree (const LaneData& lane, int k)
{
    // The property names must match those in laneFromTree, which would otherwise fall back to its
    // defaults without a sign.
    juce::ValueTree t (laneTag);
    t.setProperty ("macro", k, nullptr);
    t.setProperty ("on", lane.on, nullptr);
    t.setProperty ("glide", lane.glide, nullptr);
    t.setProperty ("length", lane.length, nullptr);
    t.setProperty ("rate", lane.rate, nullptr);
    t.setProperty ("steps", stepsToText (lane), nullptr);
    return t;
}
} // namespace qv::mod
