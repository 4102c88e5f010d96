#pragma once

// The drop area's cover: while the kit plays sounds of an installed pack, the pack's own picture
// ("cover.jpg" in its folder) and its credit ("credit.txt"), with the pack named in the area's
// hint; while the store shows a pack, that pack's cover and author in its place; the pup while
// neither has a picture or the home list is open. The pack is looked
// for again only when the kit changes, and its files are read only when it is another pack.
//
// Threading: message thread only (it reads the pack's files).

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace qv::sampler
{
class DropArea;
struct Zone;

class DropCover
{
public:
    /** The pack folder the first sound of the kit from packsRoot lies in (browsing sounds do not
        count); none when no sound comes from a pack. */
    static juce::File packOf (const std::vector<Zone>& zones, const juce::File& packsRoot);

    /** After a kit change: the pack's picture, name and credit into the area, when the pack is
        another one than last time. */
    void kitChanged (DropArea& area, const std::vector<Zone>& zones, const juce::File& packsRoot);

    /** The picture shows while the home list does not. */
    static void homeShown (DropArea& area, bool shown);

    /** The store's shown pack over the kit's (an invalid cover clears it). */
    static void storeCover (DropArea& area, const juce::Image& cover, const juce::String& author);

private:
    juce::File shownPack;
    bool first = true;
};
} // namespace qv::sampler
