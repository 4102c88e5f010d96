/*
 * Gives JUCE's plugin wrapper a new processor, which the wrapper then owns.
 */
#include "clipper/processor/RazzekProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new qv::clipper::RazzekProcessor(); }
