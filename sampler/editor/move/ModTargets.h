#pragma once

// What the MOVE page's modulation edits aim at: the target id under a control (a kit knob's
// parameter, or a per-sound control's key, "@" and the picked sound's id), the caption that
// names a target in menus and messages, whether a target can be moved at all, and every knob of
// the panel that can carry marks.
//
// Threading: message thread only.

#include "sampler/dsp/OwnSetting.h"
#include "uikit/Knob.h"

#include <optional>
#include <vector>

namespace qv::sampler
{
class TembrixFrame;

namespace kitui
{
/** Walks up from c to the panel: a knob's parameter id; a control with a "zoneKey" property
    gives the key, "@" and the picked sound's id (empty with no sound picked); else empty. */
juce::String paramIdUnder (TembrixFrame& panel, juce::Component* c);

/** Every uikit::Knob below the panel that is bound to a parameter, in tree order. */
std::vector<uikit::Knob*> panelKnobs (TembrixFrame& panel);

/** A per-sound control below the panel (a component with a "zoneKey" property) and the dial
    that draws it; its target follows the picked sound. */
struct ZoneDial
{
    juce::Component* control = nullptr;
    juce::Slider* dial = nullptr;
};

/** Every per-sound control below the panel that has a dial, in tree order. */
std::vector<ZoneDial> panelZoneDials (TembrixFrame& panel);

/** The knob's caption (lower case), or the id; for "key@n" the control's caption and the sound's
    name in brackets. */
juce::String captionForParam (TembrixFrame& panel, const juce::String& id);

/** The own setting of a per-sound override control's key: "o" followed by the setting's name
    ("ocutoff" is the cutoff); none for any other key. */
std::optional<OwnSetting> overrideSetting (const juce::String& key);

/** A parameter, a route target, a macro-linked id, or a per-sound control the picked sound has
    its own value of. */
bool isModulatable (TembrixFrame& panel, const juce::String& id);

/** The index among the processor's parameters of the id, or -1. */
int parameterIndex (TembrixFrame& panel, const juce::String& id);
} // namespace kitui
} // namespace qv::sampler
