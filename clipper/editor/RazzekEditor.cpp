#include "clipper/processor/RazzekProcessor.h"

juce::AudioProcessorEditor* RazzekProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }
