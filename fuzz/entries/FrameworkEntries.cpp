// The framework's file readers on a processor: macro-set files and MIDI-learn bindings (the
// settings files and preset names are in readers/FrameworkReaders.cpp).

#include "fuzz/entries/RoundTrip.h"
#include "fuzz/entries/Targets.h"

#include "framework/midilearn/Learner.h"
#include "framework/mod/tests/TestProcessor.h"
#include "testing/TestProcessor.h"

namespace qv::fuzz
{
namespace
{
// Creates the folder first because macroSetFile deletes it after an input. With size 0,
// replaceWithData deletes the target and writes nothing, so an empty input reaches the loader as a
// missing file.
bool writeFile (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (data, size);
}

// An invalid tree has no XML and comes back as an empty string, so two invalid trees compare
// equal.
juce::String singleLine (const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();
    return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
}
} // namespace

// Returns an empty string for a pass, and a file the loader refuses is a pass too. An accepted one
// goes from the first processor through the file "Again" into a second, and both must describe the
// same set.
std::string macroSetFile (const std::uint8_t* data, std::size_t size)
{
    std::string fault;
    auto& first = kept<modtest::TestProcessor> (0);
    const auto folder = first.model->macroFolder();
    if (! writeFile (folder.getChildFile ("Fuzzed.tsmacros"), data, size))
        return "the macro-set file could not be written";

    if (first.model->loadMacroFile ("Fuzzed"))
    {
        // Taken after the load, so the comparison is with what the reader understood and not with
        // the raw input.
        const auto loaded = singleLine (first.model->makeMacroSet());
        if (! first.model->saveMacroFile ("Again"))
            fault = "a loaded macro set could not be saved again";
        else
        {
            // otherSlot gives 2, 1, 2 and so on, not 0, so this is a different processor from the
            // first.
            auto& second = kept<modtest::TestProcessor> (otherSlot());
            if (! second.model->loadMacroFile ("Again"))
                fault = "a macro set we saved does not load";
            else if (const auto reloaded = singleLine (second.model->makeMacroSet()); reloaded != loaded)
                fault = "a saved macro set loads differently:\n  first:  " + loaded.toStdString() + "\n  second: " + reloaded.toStdString();
        }
    }
    folder.deleteRecursively();
    return fault;
}

std::string learnerBindings (const std::uint8_t* data, std::size_t size)
{
    const auto file = midilearn::settingsFile ("Fuzzed");
    if (! writeFile (file, data, size))
        return "the bindings file could not be written";

    // The constructor needs a parameter layout, so the processor is built here on the first input
    // and found in the pool afterwards.
    auto* processor = findKept (typeid (qtest::ParamProcessor), 0);
    if (processor == nullptr)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (auto* id : { "drive", "volume", "mix" })
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.5f));
        processor = &keep (typeid (qtest::ParamProcessor), 0, std::make_unique<qtest::ParamProcessor> (std::move (layout)));
    }

    std::string fault;
    {
        // The inner block ends both learners before their file is deleted. The first saves over
        // the fuzzed file, so the second attaches to bindings the learner wrote itself.
        midilearn::Learner first;
        first.attach (*processor, "Fuzzed");
        first.save();

        midilearn::Learner second;
        second.attach (*processor, "Fuzzed");
        // Stops at the first parameter that differs, so the message names the lowest one.
        for (int p = 0; p < first.getNumParameters() && fault.empty(); ++p)
            if (first.controllerFor (p) != second.controllerFor (p))
                fault = "bindings saved and read back moved parameter " + std::to_string (p) + " from controller "
                        + std::to_string (first.controllerFor (p)) + " to " + std::to_string (second.controllerFor (p));
    }
    file.deleteFile();
    return fault;
}

} // namespace qv::fuzz
