/*
 * Numbers kit and baseline texts from one shared counter.
 */
#include "sampler/processor/KitService.h"

namespace qv::sampler
{
int KitVersions::numberOf (const juce::String& text, int& last)
{
    // Only the latest number is compared: texts A, B, A get 1, 2, 3.
    if (const auto* known = find (last); known != nullptr && *known == text)
        return last;
    const int number = next++;
    texts[number] = text;
    last = number;
    return number;
}

const juce::String* KitVersions::find (int number) const
{
    const auto it = texts.find (number);
    return it == texts.end() ? nullptr : &it->second;
}

void KitVersions::keepOnly (std::set<int> named)
{
    // The set is a copy, so the caller's stays unchanged.
    named.insert (kitNumber);
    named.insert (baseNumber);
    for (auto it = texts.begin(); it != texts.end();)
        it = named.count (it->first) != 0 ? std::next (it) : texts.erase (it);
}
} // namespace qv::sampler
