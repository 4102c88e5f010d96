#pragma once

// The MOVE page's area: the page's room and the row of source dots, the drop of a dot on any
// knob of the panel, and the right clicks on knobs that the modulation menu answers.
//
// Threading: message thread only.

namespace qv::sampler
{
class TembrixFrame;

void adoptMoveArea (TembrixFrame& panel);
} // namespace qv::sampler
