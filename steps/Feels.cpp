/*
 * Builds the fixed table of feels and moves single feels to and from XML files. Saving goes from
 * feelToTree through writeFeelFile; loading goes from readFeelFile through feelFromTree, which
 * clamps whatever the text held. Both directions share one text form, sixteen numbers parted by
 * single spaces, so joined and readValues must change together.
 */
#include "steps/Feels.h"

#include "framework/files/Listing.h"
#include "framework/files/SafeWrite.h"
#include "framework/xml/SafeXml.h"

#include <algorithm>

namespace qv::steps
{
std::vector<Feel> buildFeelTable()
{
    std::vector<Feel> table;
    Feel straight;
    straight.name = "straight";
    table.push_back (straight);

    for (int p : { 54, 58, 62, 66, 71, 75 })
    {
        Feel f;
        f.name = "swing " + juce::String (p);
        // Only the second sixteenth of each pair moves. A pair split at p percent puts it 2p/100
        // sixteenths after the first instead of 1, so 66 gives a shift of 0.32 and 75 gives 0.5.
        for (int i = 1; i < 16; i += 2)
            f.shift[(size_t) i] = (float) (2.0 * p / 100.0 - 1.0);
        table.push_back (f);
    }
    for (int p : { 58, 62, 66 })
    {
        Feel f;
        f.name = "8th swing " + juce::String (p);
        // The same idea over a pair of eighths, which is four sixteenths long: at 62 percent the
        // second eighth falls at 2.48 instead of 2, so x is 0.48. The sixteenths on either side of
        // it move by half of that, 0.24.
        const auto x = (float) ((p / 100.0 - 0.5) * 4.0);
        for (int beat = 0; beat < 4; ++beat)
        {
            f.shift[(size_t) beat * 4 + 1] = x / 2;
            f.shift[(size_t) beat * 4 + 2] = x;
            f.shift[(size_t) beat * 4 + 3] = x / 2;
        }
        table.push_back (f);
    }
    table.push_back (makeFeel ("lazy", 0.08f, 0.16f, 1.0f, 0.88f, 0.76f));
    table.push_back (makeFeel ("pushed", -0.06f, -0.10f, 0.94f, 1.0f, 0.82f));
    return table;
}

const std::vector<Feel>& feelTable()
{
    // Initialised once even when several threads arrive together, and the returned reference stays
    // valid until the program exits.
    static const std::vector<Feel> table = buildFeelTable();
    return table;
}

Feel makeFeel (const juce::String& name, float andShift, float offShift, float downVel, float andVel, float offVel)
{
    Feel f;
    f.name = name;
    for (int beat = 0; beat < 4; ++beat)
    {
        const auto b = (size_t) beat * 4;
        f.shift[b] = 0.0f;
        // The parameters name the "and" before the off sixteenths, but in the bar an off sixteenth
        // comes first: "lazy" gives each beat the shifts 0, 0.16, 0.08, 0.16.
        f.shift[b + 1] = offShift;
        f.shift[b + 2] = andShift;
        f.shift[b + 3] = offShift;
        f.vel[b] = beat % 2 == 0 ? downVel : 1.0f;
        f.vel[b + 1] = offVel;
        f.vel[b + 2] = andVel;
        f.vel[b + 3] = offVel;
    }
    return f;
}

namespace
{
juce::String joined (const std::array<float, 16>& values)
{
    juce::StringArray parts;
    for (auto v : values)
        parts.add (fourDecimals (v));
    return parts.joinIntoString (" ");
}

void readValues (const juce::String& text, std::array<float, 16>& out)
{
    // Split at every single space: two spaces in a row stand for an empty value (read as 0).
    juce::StringArray values;
    int from = 0;
    for (;;)
    {
        const int at = text.indexOfChar (from, ' ');
        values.add (text.substring (from, at < 0 ? text.length() : at));
        // Stops at the seventeenth value, so overlong text costs no more work. With fewer than
        // sixteen values, the remaining entries of out keep what they held.
        if (at < 0 || values.size() > 16)
            break;
        from = at + 1;
    }
    for (int i = 0; i < 16 && i < values.size(); ++i)
        out[(size_t) i] = values[i].getFloatValue();
}
} // namespace

juce::ValueTree feelToTree (const Feel& feel)
{
    juce::ValueTree tree ("FEEL");
    tree.setProperty ("name", feel.name, nullptr);
    tree.setProperty ("shift", joined (feel.shift), nullptr);
    tree.setProperty ("vel", joined (feel.vel), nullptr);
    return tree;
}

Feel feelFromTree (const juce::ValueTree& tree)
{
    Feel f;
    if (! tree.hasType ("FEEL"))
        return f;
    f.name = tree.getProperty ("name").toString();
    // Without this test a missing property would be read as empty text and put 0 in the first
    // entry instead of leaving the default.
    if (tree.hasProperty ("shift"))
        readValues (tree.getProperty ("shift").toString(), f.shift);
    if (tree.hasProperty ("vel"))
        readValues (tree.getProperty ("vel").toString(), f.vel);
    f.clampValues();
    return f;
}

bool writeFeelFile (const Feel& feel, const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;
    const auto xml = feelToTree (feel).createXml();
    return xml != nullptr && files::writeXml (file, *xml).ok; // JUCE's defaults: the declaration, 60-column wrap, CR LF
}

Feel readFeelFile (const juce::File& file)
{
    Feel f;
    if (file.existsAsFile())
        if (const auto xml = qv::xml::parseFile (file))
            f = feelFromTree (juce::ValueTree::fromXml (*xml));
    // Also reached when the file exists but does not parse or holds another element, so a name
    // alone does not show that the shifts and factors came from the file.
    if (f.name.isEmpty() && file.existsAsFile())
        f.name = file.getFileNameWithoutExtension();
    return f;
}

juce::StringArray listFeelFiles (const juce::File& folder)
{
    juce::StringArray paths;
    if (! folder.isDirectory())
        return paths;
    // Our own listing: a name in the user's folder that is not UTF-8 is left out before JUCE sees it.
    auto files = qv::files::findChildren (folder, juce::File::findFiles, false, "*.tbfeel", juce::File::FollowSymlinks::no);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareNatural (b.getFileName(), false) < 0; });
    for (const auto& f : files)
        if (! f.getFileName().startsWithChar ('.'))
            paths.add (f.getFullPathName());
    return paths;
}
} // namespace qv::steps
