/*
 * Hands the host a new NebbitProcessor, which the host then owns.
 */
#include "ducker/processor/NebbitProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new qv::ducker::NebbitProcessor(); }
