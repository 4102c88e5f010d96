#pragma once

// The question asked once after a long sound has been put on a key: "Chop it up?", with a
// button that cuts it at its hits, each part on a key of its own, and shows the chop page. The
// processor names the sound by id when it places one; every tick looks at it until its sample and
// its tempo are in (and no other prompt is open), then asks or lets it go, never twice for the
// same placing. A loop that
// already has parts, a kept source, a browsing sound, a sound whose file failed and a short
// one-shot are never asked about; nor is anything while the user has turned asking off.
//
// Threading: message thread only. The tick does nothing but compare an id with 0 while no sound
// waits, so a settled tick allocates nothing.

#include "sampler/dsp/Zone.h"

#include <vector>

namespace qv::sampler
{
class TembrixFrame;

namespace chopquestion
{
enum class Verdict
{
    wait, // its sample or its tempo is still to come
    drop, // never asked about
    ask
};

/** What the sound of that id (the last one when ids repeat) deserves now; asking says whether
    the user lets the question be asked at all. */
Verdict judge (const std::vector<Zone>& zones, int32_t id, bool asking);
/** The question's text for the sound's display name. */
juce::String message (const juce::String& displayName);
} // namespace chopquestion

class ChopQuestion
{
public:
    explicit ChopQuestion (TembrixFrame& panel);

    /** Every tick of the panel: asks when the waiting sound is ready and deserves it. */
    void tick();
    /** The answer "Chop it": the sound of that id cut at its hits onto keys, as one undo step,
        then the chop page; nothing when the sound has gone meanwhile. */
    void chop (int32_t id);

private:
    TembrixFrame& panel;
};
} // namespace qv::sampler
