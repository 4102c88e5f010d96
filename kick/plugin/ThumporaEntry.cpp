/*
 * Hands the host a new processor on each call; the caller owns it.
 */
#include "kick/processor/ThumporaProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new qv::kick::ThumporaProcessor(); }
