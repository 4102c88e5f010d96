/*
 * Turns a name and a MIDI sequence into a file ready to be dragged. writeDragMidi prepares the
 * folder, derives the file name and writes, and returns an empty path as soon as one step fails.
 */
#include "chords/ui/DragFiles.h"

#include "framework/files/SafeWrite.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/stat.h>
#endif

namespace qv::chords::ui
{
juce::String dragFileName (const juce::String& name, const juce::String& fallback)
{
    // The slashes go first because createLegalFileName would simply drop them: "C/E" becomes "C
    // over E", not "CE".
    auto out = juce::File::createLegalFileName (name.replace ("/", " over ").replace ("\\", " over ")).trim();
    if (out.length() > maxDragNameLength)
        out = out.substring (0, maxDragNameLength).trim();
    if (out.removeCharacters (". ").isEmpty())
        out = juce::File::createLegalFileName (fallback).trim();
    return out;
}

juce::File ensurePrivateFolder (const juce::File& folder)
{
    if (folder == juce::File() || ! juce::File::isAbsolutePath (folder.getFullPathName()))
        return {};
    // A folder that already exists is accepted too, and its permissions are set again below on the
    // systems named there.
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return {};
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // The temporary folder and the like are shared by everyone on the machine; what a user drags
    // out (names of their chords and progressions) is theirs.
    ::chmod (folder.getFullPathName().toRawUTF8(), S_IRWXU);
#endif
    return folder;
}

bool writeMidiFile (const juce::MidiFile& midi, const juce::File& target)
{
    if (target == juce::File() || target.isDirectory())
        return false;
    // The 1 selects the MIDI file type whose tracks play together.
    return files::writeFile (target, [&midi] (juce::OutputStream& out) { return midi.writeTo (out, 1); }).ok;
}

juce::String writeDragMidi (const juce::MidiFile& midi, const juce::File& folder, const juce::String& name,
                            const juce::String& fallback)
{
    const auto dir = ensurePrivateFolder (folder);
    if (dir == juce::File())
        return {};
    const auto fileName = dragFileName (name, fallback);
    if (fileName.isEmpty())
        return {};
    const auto file = dir.getChildFile (fileName + ".mid");
    // Tested before writing, so a name that led out of dir would create nothing there.
    if (! file.isAChildOf (dir) || ! writeMidiFile (midi, file))
        return {};
    return file.getFullPathName();
}
} // namespace qv::chords::ui
