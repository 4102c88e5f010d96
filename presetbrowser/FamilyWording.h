#pragma once

#include "presetbrowser/Traits.h"

namespace qv::presetbrowser
{
/** The words the family's preset pages share. A product starts from these, names its hint, and
    changes whatever its own page says differently; the page itself holds no words. */
Wording familyWording (const juce::String& hintName);
} // namespace qv::presetbrowser
