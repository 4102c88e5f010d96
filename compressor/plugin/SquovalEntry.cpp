/*
 * Creates the processor for JUCE's plugin wrapper, which then owns it.
 */
#include "compressor/processor/SquovalProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new qv::compressor::SquovalProcessor(); }
