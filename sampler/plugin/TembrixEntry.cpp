/*
 * Gives the host a new processor, which the caller then owns.
 */
#include "sampler/processor/TembrixProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new qv::sampler::TembrixProcessor(); }
