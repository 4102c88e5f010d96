#pragma once

// Taking a feel from another program's groove file (".agr": XML, usually gzip-compressed, with a
// "Groove" that holds a MIDI clip of timed notes): for every sixteenth of a bar, how far the notes
// lie from the grid and how loud they are against the loudest one.
//
// Threading: message thread; no side effects (the caller reads the file and installs the feel).

#include "steps/Step.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv::steps
{
/** Decompressed groove text beyond this is refused. */
inline constexpr std::size_t maxGrooveTextBytes = 64u * 1024u * 1024u;

struct GrooveNote
{
    double time = 0;     // beats from the clip's start, >= 0
    double velocity = 0; // 0..127
};

struct GrooveImport
{
    Feel feel;           // named as asked on success; empty name on failure
    juce::String error;  // one short sentence, empty on success
    int notes = 0;       // notes measured (after merging)
    double grid = 0.25;  // beats: 1, 0.5 or 0.25
    double length = 0;   // the measured stretch in beats
};

GrooveImport importGrooveFile (const juce::MemoryBlock& data, const juce::String& name);

/** The file's root element, gzip or plain; nullptr when it cannot be read as XML. */
std::unique_ptr<juce::XmlElement> readGrooveXml (const juce::MemoryBlock& data);
bool grooveNumber (const juce::XmlElement* element, double& out);
/** The first element of that name below parent: its own children first, then their subtrees,
    never entering an element named skipName. */
const juce::XmlElement* findGrooveElement (const juce::XmlElement* parent, const juce::String& name,
                                           const juce::String& skipName);
void collectGrooveNotes (const juce::XmlElement* element, std::vector<GrooveNote>& notes);

/** The property every import owes its input, for fuzzing: the empty text when it held, else what
    went wrong. Never throws. */
std::string checkGrooveImport (const std::uint8_t* data, std::size_t size);
} // namespace qv::steps
