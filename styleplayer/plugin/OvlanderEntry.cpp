/*
 * Gives the host a new processor per call, owned by the caller.
 */
#include "styleplayer/processor/OvlanderProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new qv::styleplayer::OvlanderProcessor(); }
