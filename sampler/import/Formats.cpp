#include "sampler/import/Formats.h"

#include "framework/xml/SafeXml.h"
#include "sampler/import/Ableton.h"
#include "sampler/import/Bitwig.h"
#include "sampler/import/DecentSampler.h"
#include "sampler/import/Exs.h"
#include "sampler/import/Mpc.h"
#include "sampler/import/Sfz.h"
#include "sampler/import/SoundFont.h"

namespace qv::sampler::importer
{
namespace
{
/** A text format's file past maxTextBytes: refused before it is read. */
ImportedInstrument tooBig (const char* source)
{
    ImportedInstrument result;
    result.source = source;
    result.error = "too big";
    return result;
}

/** A text format's file that is no plain file when it is opened (something else was renamed
    over it since it was looked at): as missing as it would have been then. */
ImportedInstrument notThere (const char* source)
{
    ImportedInstrument result;
    result.source = source;
    result.error = "the file isn't there";
    return result;
}

ImportedInstrument sfzRow (const ImportSource& source)
{
    if (source.file.getSize() > maxTextBytes)
        return tooBig ("SFZ");
    const auto text = source.readText();
    return text ? readSfz (source.file.getFullPathName(), *text, source.stop) : notThere ("SFZ");
}

ImportedInstrument decentSamplerRow (const ImportSource& source)
{
    if (source.file.getSize() > maxTextBytes)
        return tooBig ("Decent Sampler");
    const auto text = source.readText();
    return text ? readDecentSampler (source.file.getFullPathName(), *text) : notThere ("Decent Sampler");
}

ImportedInstrument mpcRow (const ImportSource& source)
{
    if (source.file.getSize() > maxTextBytes)
        return tooBig ("MPC");
    const auto text = source.readText();
    return text ? readMpcProgram (source.file.getFullPathName(), *text) : notThere ("MPC");
}

ImportedInstrument bitwigRow (const ImportSource& source)
{
    return readBitwigMultisample (source.file.getFullPathName(), source.folder, source.stop);
}

ImportedInstrument abletonRow (const ImportSource& source) { return readAbletonPreset (source.file.getFullPathName()); }

ImportedInstrument exsRow (const ImportSource& source) { return readLogicExs (source.file.getFullPathName(), source.stop); }


ImportedInstrument soundFontRow (const ImportSource& source)
{
    return readSoundFont (source.file.getFullPathName(), source.presetIndex, source.folder, source.stop);
}
} // namespace

const std::vector<Format>& formats()
{
    static const std::vector<Format> table {
        { { ".sfz" }, "SFZ", sfzRow },
        { { ".sf2", ".sf3" }, "SF2", soundFontRow },
        { { ".dspreset" }, "DS", decentSamplerRow },
        { { ".multisample" }, "BWS", bitwigRow },
        { { ".xpm" }, "MPC", mpcRow },
        { { ".adv", ".adg" }, "ABL", abletonRow },
        { { ".exs" }, "EXS", exsRow },
    };
    return table;
}

juce::String extensionOf (const juce::String& path)
{
    const int dot = path.lastIndexOfChar ('.');
    const int separator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return dot > separator ? path.substring (dot).toLowerCase() : juce::String();
}

const Format* formatFor (const juce::String& path)
{
    const auto extension = extensionOf (path);
    if (extension.isEmpty())
        return nullptr;
    for (const auto& row : formats())
        if (row.extensions.contains (extension))
            return &row;
    return nullptr;
}

juce::String formatTag (const juce::String& path)
{
    const auto* row = formatFor (path);
    return row != nullptr ? row->tag : juce::String();
}

bool isInstrumentFile (const juce::String& path) { return formatFor (path) != nullptr; }

juce::String instrumentPatterns()
{
    juce::StringArray patterns;
    for (const auto& row : formats())
        for (const auto& extension : row.extensions)
            patterns.add ("*" + extension);
    return patterns.joinIntoString (";");
}

ImportedInstrument readInstrument (const juce::String& path, int presetIndex, const juce::File& folder,
                                   const std::atomic<bool>* stop)
{
    ImportedInstrument failed;
    // Only a full local path is opened: a path from elsewhere may not pick a server or a device.
    // Nor one whose bytes are no strict UTF-8: its samples' paths would hold the same bytes, and
    // the state and kit files that carry them are read back as strict UTF-8 or not at all.
    const auto file = juce::File::isAbsolutePath (path) && ! path.startsWithChar ('~') && xml::isValidUtf8 (path)
                          ? juce::File (path) : juce::File();
    if (path.isEmpty() || file == juce::File() || ! isPlainFile (file))
    {
        failed.error = "the file isn't there";
        return failed;
    }
    if (file.getSize() > maxInstrumentBytes)
    {
        failed.error = "too big";
        return failed;
    }
    const auto* row = formatFor (path);
    if (row == nullptr)
    {
        failed.error = "not a kind of file Tembrix reads";
        return failed;
    }
    return row->read ({ file, presetIndex, folder, stop });
}
} // namespace qv::sampler::importer
