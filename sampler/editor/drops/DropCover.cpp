/*
 * Finds which pack the kit's sounds come from and fills the drop area's two picture slots: slot 0
 * with the kit's pack, slot 1 with the store's. Each entry point compares with what is already
 * there and returns early, so repeated calls cost no file reads or repaints.
 */
#include "sampler/editor/drops/DropCover.h"

#include "sampler/dsp/Zone.h"
#include "sampler/editor/drops/DropArea.h"

#include "platform/PlainFiles.h"

namespace qv::sampler
{
namespace
{
// Far above any cover picture or credit line a pack carries.
constexpr juce::int64 maxCoverBytes = 16 << 20;
constexpr juce::int64 maxCreditBytes = 64 << 10;
} // namespace

juce::File DropCover::packOf (const std::vector<Zone>& zones, const juce::File& packsRoot)
{
    if (packsRoot == juce::File())
        return {};
    // The trailing separator keeps a sibling such as "/packs-old" from matching "/packs".
    const auto root = packsRoot.getFullPathName() + juce::File::getSeparatorString();
    for (const auto& z : zones)
        if (! z.preview && z.path.startsWith (root))
        {
            // With the root "/packs/", "/packs/Drums/808/kick.wav" leaves "Drums/808/kick.wav";
            // the cut at the first separator gives "/packs/Drums".
            const auto rest = z.path.substring (root.length());
            const auto sep = rest.indexOfChar (juce::File::getSeparatorChar());
            return packsRoot.getChildFile (sep < 0 ? rest : rest.substring (0, sep));
        }
    return {};
}

void DropCover::kitChanged (DropArea& area, const std::vector<Zone>& zones, const juce::File& packsRoot)
{
    const auto pack = packOf (zones, packsRoot);
    // The first call always goes on, even with no pack, because the hint texts below have not been
    // set yet.
    if (! first && pack == shownPack)
        return;
    first = false;
    shownPack = pack;

    auto& slot = area.pictures[0];
    // Emptied before reading, so a pack without a cover or credit does not keep the previous
    // pack's.
    slot = {};
    area.firstCredit = {};
    if (pack != juce::File())
    {
        // A pack's files are read only when plain: a pipe or a device would hold the window.
        if (const auto cover = platform::openPlainFile (pack.getChildFile ("cover.jpg"), maxCoverBytes))
            slot.image = juce::ImageFileFormat::loadFrom (*cover);
        slot.caption = pack.getFileName();
        if (const auto credit = platform::openPlainFile (pack.getChildFile ("credit.txt"), maxCreditBytes))
            area.firstCredit = credit->readEntireStreamAsString().trim();
    }
    auto& props = area.getProperties();
    if (slot.image.isValid())
    {
        props.set ("hintName", slot.caption);
        props.set ("hint", (area.firstCredit.isNotEmpty() ? area.firstCredit + ". " : juce::String())
                               + "drop sounds here, or click to pick files");
    }
    else
    {
        props.set ("hintName", "drop samples here");
        props.set ("hint", "drop a sound file here or onto a key, or click to look for one");
    }
    area.repaint();
}

void DropCover::homeShown (DropArea& area, bool shown)
{
    if (area.showCover == ! shown)
        return;
    area.showCover = ! shown;
    area.repaint();
}

void DropCover::storeCover (DropArea& area, const juce::Image& cover, const juce::String& author)
{
    auto& slot = area.pictures[1];
    // A credit without a picture is dropped, so an invalid cover empties the whole slot.
    const auto credit = cover.isValid() && author.isNotEmpty() ? "by " + author : juce::String();
    // Images compare by shared pixel data, not by content, so this test is cheap.
    if (slot.image == cover && slot.caption == credit)
        return;
    slot.image = cover.isValid() ? cover : juce::Image();
    slot.caption = credit;
    area.repaint();
}
} // namespace qv::sampler
