#pragma once

// The kit's controls in their two rooms: the kit column (the main volume and drive knobs over
// every page, and the "kit" button that names the loaded kit above the kit list) and the kit
// page (every kit-wide control of the pages about the whole kit).

namespace qv::sampler
{
class TembrixFrame;

/** Puts the kit column and the kit page into their rooms of the panel. */
void adoptKitArea (TembrixFrame& panel);
} // namespace qv::sampler
