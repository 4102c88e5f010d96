#pragma once

// The Decent Sampler reader: a ".dspreset" (XML) whose sample elements, inside group elements
// inside one "groups" element, each map a file; a sample takes every attribute it lacks from its
// group, then from "groups". Tags and the tags that silence a sample share one table of choke
// group numbers, handed out in the order the texts are met.
//
// Threading: the import worker; it reads only the text it is given.

#include "sampler/import/Instrument.h"

namespace qv::sampler::importer
{
/** The record of a preset from its full path and whole text (empty when it could not be read). */
ImportedInstrument readDecentSampler (const juce::String& path, const juce::String& text);
} // namespace qv::sampler::importer
