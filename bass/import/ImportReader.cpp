/*
 * Checks a file's size, picks the reader by its extension and passes on the name without the
 * extension, answering with a problem text when no reader fits.
 */
#include "bass/import/ImportReader.h"

#include "bass/import/FlStateReader.h"
#include "bass/import/Vst2Reader.h"

namespace qv::bass
{
namespace
{
juce::String extensionOf (const juce::String& fileName)
{
    // Without the test for a dot, JUCE would return the whole name, and a file called just "fxp"
    // would pass as a preset.
    return fileName.contains (".") ? fileName.fromLastOccurrenceOf (".", false, false).toLowerCase() : juce::String();
}

juce::String stemOf (const juce::String& fileName)
{
    // Only the last dot counts: "a.b.fst" becomes "a.b".
    return fileName.contains (".") ? fileName.upToLastOccurrenceOf (".", false, false) : fileName;
}
} // namespace

bool isImportFileName (const juce::String& fileName)
{
    const auto ext = extensionOf (fileName);
    return ext == "fxp" || ext == "fxb" || ext == "fst";
}

ImportRead readImportFile (const void* data, std::size_t size, const juce::String& fileName, const juce::String& folder)
{
    // Checked before any parsing; a file of exactly maxImportFileBytes is still read.
    if ((juce::uint64) size > (juce::uint64) maxImportFileBytes)
    {
        ImportRead read;
        read.problem = "the file is larger than 1 mb";
        return read;
    }
    const auto ext = extensionOf (fileName);
    if (ext == "fst")
        return readFlState (data, size, stemOf (fileName), folder);
    if (ext == "fxp" || ext == "fxb")
        return readVst2File (data, size, stemOf (fileName), folder);
    ImportRead read;
    read.problem = "it is not a preset, bank or plug-in state file";
    return read;
}
} // namespace qv::bass
