#pragma once

// The four tiles above the wave view that set how a sound plays across the keys: beats,
// melodic, voice, classic. A click gives the picked sound its own mode; an option click (or a
// click with no sound picked) sets the kit's mode, every sound back to following it. The lit
// tile is the mode the picked sound plays in.
//
// Threading: message thread only; the tick compares the shown mode with the sound's and the
// kit's and repaints only on a change.

#include "sampler/editor/Room.h"
#include "sampler/dsp/Zone.h"
#include "sampler/editor/sound/ModeTile.h"

namespace qv::sampler
{
class TembrixFrame;

class ModeTiles : public Room
{
public:
    explicit ModeTiles (TembrixFrame& panel);
    ~ModeTiles() override;

    void refresh (const PanelTick&) override;
    void kitChanged() override;
    void resized() override;

    /** The tile's click: the picked sound's mode, or with everySound the kit's. */
    void choose (PlayMode mode, bool everySound);
    /** The mode the picked sound plays in (the kit's without one). */
    PlayMode shownMode() const;

    juce::OwnedArray<ModeTile> tiles;

private:
    void light();

    TembrixFrame& panel;
    std::atomic<float>* kitMode = nullptr; // found once: the tick makes no strings
    PlayMode lit = PlayMode::followKit; // none lit yet

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeTiles)
};
} // namespace qv::sampler
