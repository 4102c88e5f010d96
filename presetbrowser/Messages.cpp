/*
 * Builds the page's questions and reports by picking fragments of the wording according to counts
 * and filling their named places with fill. Nothing is kept between calls and no file is touched:
 * names, results and counts come from the caller. The two functions for picked presets first let a
 * function in the traits answer instead. Fragments of one sentence are mostly joined as they
 * stand, so the spaces between them must come from the wording.
 */
#include "presetbrowser/Messages.h"

#include "presetbrowser/Rows.h"

namespace qv::presetbrowser
{
juce::String folderShown (const Wording& words, const juce::String& folder)
{
    return folder.isEmpty() ? words.yoursLabel : leafName (folder);
}

// For several results, one moved, one copied and one failed give movedSome with 1, the join,
// copiedSome with 1, toFolder, then failuresSuffix with 1. An empty list takes the failure
// sentence with n = 0.
juce::String moveReport (const Wording& words, const std::vector<PutResult>& results, const juce::String& folder)
{
    const auto shown = folderShown (words, folder);
    if (results.size() == 1)
    {
        const auto& r = results.front();
        const auto& text = ! r.ok ? words.putFailedOne : (r.moved ? words.movedOne : words.copiedOne);
        return fill (text, { { "name", r.name }, { "folder", shown } });
    }

    int moved = 0, copied = 0, failed = 0;
    // The conditional yields the counter itself, so the three must keep one type. A failed result
    // counts as failed whatever its moved flag says.
    for (const auto& r : results)
        (r.ok ? (r.moved ? moved : copied) : failed) += 1;

    // With nothing done the family's "moved n, copied m to F" shape would have no subject.
    if (moved == 0 && copied == 0)
        return fill (words.putFailedAll, { { "folder", shown }, { "n", juce::String (failed) } });

    juce::String text;
    if (moved > 0)
        text << fill (words.movedSome, { { "n", juce::String (moved) } });
    if (moved > 0 && copied > 0)
        text << words.movedAndCopiedJoin;
    if (copied > 0)
        text << fill (words.copiedSome, { { "n", juce::String (copied) } });
    text << fill (words.toFolder, { { "folder", shown } });
    if (failed > 0)
        text << fill (words.failuresSuffix, { { "n", juce::String (failed) } });
    return text;
}

juce::String deletePickedQuestion (const Traits& traits, const juce::StringArray& paths, int factoryCount)
{
    // The traits' answer is returned whole; no factory sentence is added to it.
    if (traits.deletePickedQuestion)
        return traits.deletePickedQuestion (paths, factoryCount);

    const auto& words = traits.words;
    juce::String text;
    if (paths.size() == 1)
    {
        text = fill (words.deletePickedOne, { { "path", paths[0] } });
    }
    else
    {
        // With 11 paths, eight are listed and the closing line gets n = 3; with exactly eight
        // there is no closing line.
        constexpr int listed = 8;
        text = fill (words.deletePickedMany, { { "n", juce::String (paths.size()) } }) + "\n";
        for (int i = 0; i < juce::jmin (listed, paths.size()); ++i)
            text << "\n" << paths[i];
        if (paths.size() > listed)
            text << "\n" << fill (words.deletePickedMore, { { "n", juce::String (paths.size() - listed) } });
    }

    // A single path reads on in one line, while a list needs a new line after its last name.
    if (factoryCount > 0)
        text << (paths.size() == 1 ? " " : "\n")
             << fill (factoryCount == 1 ? words.factoryStaysOne : words.factoryStaysMany,
                      { { "n", juce::String (factoryCount) } });
    return text;
}

juce::String deletePickedReport (const Traits& traits, int deleted, int failed, int factoryCount)
{
    if (traits.deletePickedReport)
        return traits.deletePickedReport (deleted, failed, factoryCount);

    const auto& words = traits.words;
    // Zero deleted takes the plural form.
    auto text = fill (deleted == 1 ? words.deletedOne : words.deletedMany, { { "n", juce::String (deleted) } });
    if (failed > 0)
        text << fill (words.failuresSuffix, { { "n", juce::String (failed) } });
    if (factoryCount > 0)
        text << fill (factoryCount == 1 ? words.deletedFactoryStaysOne : words.deletedFactoryStaysMany,
                      { { "n", juce::String (factoryCount) } });
    return text;
}

juce::String deleteFolderQuestion (const Wording& words, const juce::String& folder, int count)
{
    if (count <= 0)
        return fill (words.deleteFolderMessage, { { "folder", folder } });
    // The inner phrase is filled first: a count of 3 goes into deleteFolderPresets, and the result
    // fills "presets" in the outer sentence.
    return fill (words.deleteFolderMessageCount,
                 { { "folder", folder },
                   { "presets", fill (count == 1 ? words.deleteFolderOnePreset : words.deleteFolderPresets,
                                      { { "n", juce::String (count) } }) } });
}

juce::String importReport (const Wording& words, int count)
{
    if (count <= 0)
        return words.importedNone;
    return fill (count == 1 ? words.importedOne : words.importedMany, { { "n", juce::String (count) } });
}

juce::String pickedStatus (const Wording& words, int count)
{
    return fill (count == 1 ? words.pickedOne : words.pickedMany, { { "n", juce::String (count) } });
}
} // namespace qv::presetbrowser
