#pragma once

// The MPC program reader: an ".xpm" (XML) whose instruments are either keygroups (a key range
// each, their layers split by velocity) or pads (one key each, the instrument's number). Each
// active layer naming a sample is one region, with the instrument's level, pan and tuning folded
// in; a pad program marks the record as a drum kit, so it plays in Beats mode.
//
// Threading: the import worker; it reads the text it is given and looks for one file per layer.

#include "sampler/import/Instrument.h"

namespace qv::sampler::importer
{
/** The record of a program from its full path and whole text (empty when it could not be read). */
ImportedInstrument readMpcProgram (const juce::String& path, const juce::String& text);
} // namespace qv::sampler::importer
