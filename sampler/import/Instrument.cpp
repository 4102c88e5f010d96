#include "sampler/import/Instrument.h"

#include <algorithm>
#include <bitset>
#include <limits>

namespace qv::sampler::importer
{
ImportedInstrument::ImportedInstrument (ImportedInstrument&& other) noexcept { *this = std::move (other); }

ImportedInstrument& ImportedInstrument::operator= (ImportedInstrument&& other) noexcept
{
    if (this == &other)
        return *this;
    name = std::move (other.name);
    source = std::move (other.source);
    error = std::move (other.error);
    writeProblem = std::move (other.writeProblem);
    regions = std::move (other.regions);
    ignored = std::move (other.ignored);
    missing = std::move (other.missing);
    unreadable = std::move (other.unreadable);
    heldOut = std::move (other.heldOut);
    drumKit = other.drumKit;
    presets = std::move (other.presets);
    leftOut = other.leftOut;
    written = std::move (other.written);
    missingSeen = std::move (other.missingSeen);
    // The library leaves a moved-from container valid but says nothing of its contents: a
    // record that was moved on is empty, so nothing can apply it twice.
    other.name.clear();
    other.source.clear();
    other.error.clear();
    other.writeProblem.clear();
    other.regions.clear();
    other.ignored.clear();
    other.missing.clear();
    other.unreadable.clear();
    other.heldOut.clear();
    other.presets.clear();
    other.leftOut = 0;
    other.written.clear();
    other.missingSeen.clear();
    return *this;
}

void ImportedInstrument::ignore (const juce::String& feature, int times)
{
    if (times <= 0)
        return;
    auto it = ignored.find (feature);
    if (it == ignored.end())
        it = ignored.emplace ((int) ignored.size() < maxIgnoredFeatures ? feature : juce::String (otherFeatures), 0).first;
    it->second = (int) juce::jmin ((juce::int64) std::numeric_limits<int>::max(), (juce::int64) it->second + times);
}

void ImportedInstrument::add (ImportedRegion&& region)
{
    if (isFull())
        ++leftOut;
    else
        regions.push_back (std::move (region));
}

int ImportedInstrument::noteCount() const
{
    std::bitset<128> keys;
    for (const auto& r : regions)
        if (! r.releaseTrigger)
            for (int k = juce::jlimit (0, 127, r.keyLo); k <= juce::jlimit (0, 127, r.keyHi); ++k)
                keys.set ((size_t) k);
    return (int) keys.count();
}

void ImportedInstrument::addMissing (const juce::String& fileName)
{
    // A region that names no file at all (a part without a sample) has no name to list.
    if (fileName.isEmpty())
        return;
    if (missingSeen.size() != (size_t) missing.size()) // the list was changed by hand
        missingSeen = std::set<juce::String> (missing.begin(), missing.end());
    if (missingSeen.insert (fileName).second)
        missing.add (fileName);
}

void ImportedInstrument::addUnreadable (const juce::String& fileName)
{
    if (fileName.isEmpty())
        return;
    addMissing (fileName);
    unreadable.addIfNotAlreadyThere (fileName);
}

void ImportedInstrument::holdOut (const juce::String& feature, const juce::String& why)
{
    ignore (feature);
    auto& count = heldOut[why];
    count = juce::jmin (std::numeric_limits<int>::max() - 1, count) + 1;
}

juce::String ImportedInstrument::whyNothingPlays() const
{
    // What would have sounded comes first: a layer held off at the start was never going to.
    if (! unreadable.isEmpty())
        return juce::String (unreadable.size() < missing.size() ? "its samples are missing or not sounds we can read ("
                                                                : "its samples are not sounds we can read (")
               + unreadable[0] + ")";
    if (missing.isEmpty() && ! heldOut.empty())
        return std::max_element (heldOut.begin(), heldOut.end(), [] (const auto& a, const auto& b) { return a.second < b.second; })->first;
    return "none of its samples are there";
}
} // namespace qv::sampler::importer
