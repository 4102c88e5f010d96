#pragma once

// "move the kit": every sound up or down the keys together, its steps with it. A pill on the
// KEYS / RANGE tab row, right-aligned at the page's right edge, that opens the kit area's
// kit-move menu through the frame (the processor refuses a move that would push a sound off the
// keys).
//
// Threading: message thread only.

#include "sampler/editor/Room.h"
#include "uikit/Button.h"

namespace qv::sampler
{
class TembrixFrame;

class MoveKitRoom : public Room
{
public:
    explicit MoveKitRoom (TembrixFrame& panel);

    void resized() override;
    /** The pill's width for its caption, as the tab row's other pills are measured. */
    int pillWidth() const;

    uikit::Button button { "move the kit" };

private:
    TembrixFrame& panel;
};
} // namespace qv::sampler
