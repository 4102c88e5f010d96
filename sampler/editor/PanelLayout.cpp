#include "sampler/editor/PanelLayout.h"

namespace qv::sampler
{
const std::vector<RoomName>& roomNames()
{
    static const std::vector<RoomName> names {
        { "kit column", "kit controls" },    { "kit page", "kit controls" },
        { "mode tiles", "sound controls" },  { "sound page", "sound controls" },
        { "wave view", "key strip and wave view" }, { "key strip", "key strip and wave view" },
        { "move page", "MOVE page" },        { "mod handles", "MOVE page" },
        { "browse", "browse area" },
        { "record", "record and outputs" },  { "outputs guide", "record and outputs" }, { "output meter", "record and outputs" },
        { "presets", "preset overlay" },
        { "chords upper", "chords page" },   { "chords page", "chords page" }, { "chords button", "chords page" },
        { "try chords", "chords page" },
        { "steps", "steps view" },          { "move kit", "steps view" },
    };
    return names;
}

namespace
{
/** The room whose area the page under the tab row is about; null for a page of no area. */
const char* pageRoomOf (const Page& page)
{
    const auto& s = page.section;
    const auto& t = page.tab;
    if (s == "MAIN" || s == "MIXFX" || (s == "SHAPE" && t != "PUNCH") || (s == "KEYS" && t == "PLAYING"))
        return "kit page";
    if (s == "SOUND" || s == "KEYS" || s == "SHAPE")
        return "sound page";
    if (s == "MOVE")
        return "move page";
    if (s == "CHORDS")
        return "chords page";
    return nullptr;
}
} // namespace

std::vector<RoomPlace> roomPlaces (const FrameState& state)
{
    std::vector<RoomPlace> places;
    const auto add = [&places] (const char* room, juce::Rectangle<int> r) { places.push_back ({ room, r }); };

    // The overlay takes everything under the header down to its own hint line at the foot.
    if (state.presetsOpen)
    {
        add ("presets", { 0, 110, 1120, 676 });
        return places;
    }
    add ("kit column", { 900, 112, 216, 244 });
    add ("output meter", { 985, 371, 100, 286 });
    // The five source dots at y 671, their captions under them down to 716.
    add ("mod handles", { 906, 664, 204, 54 });
    add ("chords button", { 916, 736, 184, 28 });
    // The left column from the drop area down to the speaker beside the hint line.
    add ("browse", { 12, 129, 240, 657 });

    const bool steps = state.stepsVisible(), chords = state.chordsPage();
    if (! chords)
    {
        add ("mode tiles", { 264, 129, 612, 57 });
        add ("wave view", { 264, 206, 612, 134 });
        // "try it with chords" sits in the button row's gap.
        add ("try chords", { 264, 344, 612, 44 });
    }
    else
        add ("chords upper", { 264, 129, 612, 257 });
    if (! steps)
        add ("key strip", { 264, 390, 612, 102 });
    else
    {
        add ("steps", { 264, 390, 612, 376 });
        return places;
    }

    if (state.recordOpen)
    {
        add ("record", { 262, 529, 614, 237 });
        return places;
    }
    if (state.outputsGuideOpen)
    {
        add ("outputs guide", { 264, 512, 612, 247 });
        return places;
    }
    // "move the kit", right-aligned on the KEYS / RANGE tab row.
    if (state.page.section == "KEYS" && state.page.tab == "RANGE")
        add ("move kit", { layout::columnRight - 130, layout::tabRowY, 130, layout::tabRowHeight });
    // The kit's pages put controls on the tab row too (the "3 bands" pill): their room starts there.
    if (const auto* room = pageRoomOf (state.page))
    {
        if (juce::String (room) == "kit page")
            add (room, layout::kitPageArea);
        else
            add (room, PageModel::tabsOf (state.page.section).isEmpty() ? layout::tablessPageArea : layout::pageArea);
    }
    return places;
}

Shift downwardShift (const FrameState& state)
{
    if (state.recordOpen)
        return { 546, 0 };
    if (state.outputsGuideOpen)
        return { 505, 7 };
    return { 546, 14 };
}
} // namespace qv::sampler
