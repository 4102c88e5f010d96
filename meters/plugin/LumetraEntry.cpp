/*
 * Gives the plugin host a new processor, owned by the caller.
 */
#include "meters/processor/LumetraProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new qv::meters::LumetraProcessor(); }
