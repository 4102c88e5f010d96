/*
 * Creates the plug-in's processor for the JUCE wrapper, which then owns it.
 */
#include "bass/processor/GruntelProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new qv::bass::GruntelProcessor(); }
