#include "sampler/editor/browse/ColumnLayout.h"

namespace qv::sampler::browse
{
std::vector<ColumnPlace> columnPlaces (const ColumnState& s)
{
    std::vector<ColumnPlace> places;
    const auto add = [&places] (Piece piece, juce::Rectangle<int> r) { places.push_back ({ piece, r }); };
    if (s.browseOpen)
    {
        add (Piece::sampleBrowser, { 14, 129, 238, 561 });
        add (Piece::placeOnNextKey, { 14, 698, 238, 30 });
        add (Piece::saveButton, { 198, 738, 54, 24 });
        return places;
    }
    // The store and the home list are shown one at a time; the store wins while it is open.
    const bool store = s.storeShown, home = s.homeShown && ! store;
    add (Piece::dropArea, { 14, 129, 238, 156 });
    add (Piece::homeIcon, { 12, 296, 26, 24 });
    // Back leads out of the store and the kit list; the home list is where it leads to.
    if (! home)
        add (Piece::backIcon, { 42, 296, 22, 24 });
    // All the room between back and presets: narrower, its caption would touch its frame.
    add (Piece::browseButton, { 64, 296, 48, 24 });
    add (Piece::presetsIcon, { 112, 296, 22, 24 });
    add (Piece::storeButton, { 142, 296, 50, 24 });
    add (Piece::saveIcon, { 198, 296, 22, 24 });
    add (Piece::cog, { 228, 297, 24, 24 });
    if (! store)
        add (Piece::kitButton, home ? juce::Rectangle<int> (14, 326, 212, 24) : juce::Rectangle<int> (14, 326, 238, 24));
    if (store)
        add (Piece::storePanel, { 14, 330, 238, 432 });
    else if (home)
    {
        add (Piece::collapse, { 230, 330, 22, 22 });
        add (Piece::searchBox, { 14, 356, 238, 24 });
        add (Piece::homeList, { 14, 386, 238, 376 });
    }
    else
        add (Piece::kitList, juce::Rectangle<int> (14, 356, 238, 406).reduced (4)); // its rows sit inside the box
    // Two pixels left of the column's edge: the sound page's knob boxes reach 250.
    add (Piece::speaker, { 230, 768, 20, 18 });
    return places;
}

juce::Rectangle<int> placeOf (const std::vector<ColumnPlace>& places, Piece piece)
{
    for (const auto& p : places)
        if (p.piece == piece)
            return p.bounds;
    return {};
}
} // namespace qv::sampler::browse
