// The chord and style player's progression library file, read and saved the way each instance of
// the player does it: whatever the bytes, every progression read fits one field of the file, and
// a file that is not text is never replaced.

#include "fuzz/entries/readers/Readers.h"

#include "chords/Progression.h"
#include "chords/host/UserProgressions.h"
#include "framework/xml/SafeXml.h"

namespace qv::fuzz
{
namespace
{
bool writeFile (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (data, size);
}

bool fitsOneField (const juce::String& text)
{
    return ! text.containsAnyOf ("\t\r\n") && text.length() <= chords::prog::maxFieldLength;
}
} // namespace

std::string ovlanderLibrary (const std::uint8_t* data, std::size_t size)
{
    const auto file = chords::prog::ovlanderProgressionsFile();
    if (! writeFile (file, data, size))
        return "the library file could not be written";

    std::string fault;
    {
        // As a new instance of the player reads the file.
        chords::prog::UserProgressions first;
        first.file = file;
        first.load();
        const auto& lib = first;
        for (const auto& p : lib.userProgressions)
            if (! fitsOneField (p.name) || ! fitsOneField (p.style) || ! fitsOneField (p.source) || ! fitsOneField (p.folder))
                fault = "a progression read from the file keeps a tab, a line break or an overlong text";
            else if (p.steps.empty() || p.steps.size() > (size_t) chords::prog::maxSteps)
                fault = "a progression read from the file has no steps or too many";
        for (const auto& list : { lib.favouriteProgressions, lib.progressionFolders })
            for (const auto& s : list)
                if (! fitsOneField (s))
                    fault = "a favourite or folder read from the file keeps a tab, a line break or an overlong text";

        const bool readable = qv::xml::checkedText (data, size).has_value();
        if (fault.empty() && ! readable)
        {
            // A file that is not text is never replaced: the save refuses and the bytes stay.
            juce::MemoryBlock after;
            if (first.save().isEmpty())
                fault = "a library file that is not text was replaced by a save";
            else if (! file.loadFileAsData (after) || after != juce::MemoryBlock (data, size))
                fault = "a library file that is not text was changed by a refused save";
        }
        else if (fault.empty())
        {
            // Written once, the file reads back as it is and a second instance writes the same bytes.
            if (first.save().isNotEmpty())
                fault = "the library could not be saved";
            else
            {
                const auto once = file.loadFileAsString();
                chords::prog::UserProgressions second;
                second.file = file;
                second.load();
                if (second.save().isNotEmpty())
                    fault = "the library could not be saved again";
                else if (const auto twice = file.loadFileAsString(); twice != once)
                    fault = "a saved library saves differently:\n  first:  " + once.toStdString() + "\n  second: " + twice.toStdString();
            }
        }
    }
    file.getParentDirectory().deleteRecursively();
    return fault;
}
} // namespace qv::fuzz
