/*
 * Converts grooves to and from a "GROOVE" tree with one "LANE" child per lane, and builds the
 * factory grooves from rows of letters. Writing leaves out optional properties that are unset, and
 * grooveFromTree puts the matching "unset" value back. Loaded numbers are limited as they are
 * read, since a file can hold anything. Factory grooves take another path: factoryGroove picks a
 * row and factoryLetter turns each character into a step, giving the same Groove structure that a
 * loaded tree does.
 */
#include "steps/Groove.h"

#include <cmath>

namespace qv::steps
{
namespace
{
// The comparison is exact, so a word in another case or an unknown one falls to 7, the last kind.
// A lane with an unfamiliar type is therefore kept, not dropped.
int typeIndex (const juce::String& word)
{
    for (int i = 0; i < 8; ++i)
        if (word == laneTypeNames[i])
            return i;
    return 7;
}

// Zero, negative and non-finite values count as "off" and give ifOff. Other values are pulled into
// range: 0.3 becomes 0.5 and 0.9 becomes 0.75.
float clampedSwing (double s, float ifOff)
{
    return s > 0.0 && std::isfinite (s) ? (float) juce::jlimit (0.5, 0.75, s) : ifOff;
}
} // namespace

juce::ValueTree grooveToTree (const Groove& groove)
{
    juce::ValueTree tree ("GROOVE");
    tree.setProperty ("name", groove.name, nullptr);
    if (groove.genre.isNotEmpty())
        tree.setProperty ("genre", groove.genre, nullptr);
    if (groove.bpm > 0)
        tree.setProperty ("bpm", groove.bpm, nullptr);
    tree.setProperty ("length", groove.length, nullptr);
    tree.setProperty ("swing", (double) groove.swing, nullptr);
    for (const auto& lane : groove.lanes)
    {
        juce::ValueTree l ("LANE");
        // The limit keeps the index inside the eight names whatever number the lane carries.
        l.setProperty ("type", laneTypeNames[juce::jlimit (0, 7, lane.type)], nullptr);
        if (lane.name.isNotEmpty())
            l.setProperty ("name", lane.name, nullptr);
        if (lane.path.isNotEmpty())
            l.setProperty ("path", lane.path, nullptr);
        // Key 0 is a real MIDI key and must be written; only negative keys mean "none". Testing
        // for above 0 would lose it on the next load.
        if (lane.key >= 0)
            l.setProperty ("key", juce::jmin (127, lane.key), nullptr);
        if (lane.swing > 0.0f)
            l.setProperty ("swing", (double) lane.swing, nullptr);
        juce::StringArray texts;
        for (const auto& s : lane.steps)
            texts.add (stepText (s.step, s.toStep()));
        l.setProperty ("steps", texts.joinIntoString (" "), nullptr);
        tree.appendChild (l, nullptr);
    }
    return tree;
}

Groove grooveFromTree (const juce::ValueTree& tree)
{
    Groove g;
    if (! tree.hasType ("GROOVE"))
        return g;
    g.name = tree.getProperty ("name").toString();
    g.genre = tree.getProperty ("genre").toString();
    g.bpm = intValue (tree.getProperty ("bpm"), 0);
    const int length = intValue (tree.getProperty ("length"), 16);
    // A length outside these four, such as 24, becomes 16 and is not rounded to a neighbour.
    g.length = length == 8 || length == 16 || length == 32 || length == 64 ? length : 16;
    const auto s = (double) tree.getProperty ("swing", 0.5);
    // Unlike a lane, the groove has no "off" state, so clampedSwing is not used here: 0 simply
    // becomes 0.5, which is straight timing. Non-finite numbers are replaced before they can reach
    // the limit.
    g.swing = std::isfinite (s) ? (float) juce::jlimit (0.5, 0.75, s) : 0.5f;

    for (const auto& child : tree)
    {
        if (! child.hasType ("LANE"))
            continue;
        GrooveLane lane;
        lane.type = typeIndex (child.getProperty ("type").toString());
        lane.name = child.getProperty ("name").toString();
        lane.path = child.getProperty ("path").toString();
        // A key from a file must still be a MIDI key: anything below 0 is "none".
        const int key = intValue (child.getProperty ("key"), -1);
        lane.key = key < 0 ? -1 : juce::jmin (127, key);
        // A lane swing of 0 means the property was absent or off. grooveToTree writes the property
        // only above 0, so that state survives saving and loading.
        lane.swing = clampedSwing ((double) child.getProperty ("swing", 0.0), 0.0f);
        lane.steps = parseStepList (child.getProperty ("steps").toString());
        g.lanes.push_back (std::move (lane));
    }
    return g;
}

// Each entry is step:velocity, optionally followed by flam, rolls and chance together, then swing.
// "4:100" sets only the first two and keeps LaneStep's defaults for the rest; "4:100:0:2:50" adds
// two rolls and a chance of 50. Entries with three or four fields are read as if they had two.
// Repeated steps are all kept, in text order.
std::vector<LaneStep> parseStepList (const juce::String& text)
{
    std::vector<LaneStep> list;
    juce::StringArray texts;
    texts.addTokens (text, " ", "");
    for (const auto& t : texts)
    {
        const auto fields = juce::StringArray::fromTokens (t, ":", "");
        // This also drops the empty token that a doubled space leaves, so extra spaces do no harm
        // here, unlike in a feel's value lists.
        if (fields.size() < 2)
            continue;
        LaneStep s;
        s.step = atoiField (fields[0]);
        s.velocity = juce::jlimit (0, 127, atoiField (fields[1]));
        if (fields.size() >= 5)
        {
            s.flam = atoiField (fields[2]) != 0;
            s.rolls = juce::jlimit (1, 4, atoiField (fields[3]));
            s.chance = juce::jlimit (1, 100, atoiField (fields[4]));
        }
        if (fields.size() >= 6)
        {
            const int swingValue = atoiField (fields[5]);
            // The number itself is stored, not its code; swingCode only decides whether it is
            // accepted, and a refused one becomes 0.
            s.swing = swingCode (swingValue) != 0 ? swingValue : 0;
        }
        // Filtering comes after the velocity limit, so a negative velocity has become 0 and is
        // dropped like a written 0. Steps are dropped, not limited: moving step 70 to 63 would add
        // a hit nobody wrote.
        if (juce::isPositiveAndBelow (s.step, 64) && s.velocity > 0)
            list.push_back (s);
    }
    return list;
}

const std::vector<FactoryGroove>& factoryGrooves()
{
    // These values are stored as lane types and later index laneTypeNames, so their order must
    // match that array. cymbal and tom have no rows but must stay, because they keep percussion at
    // 6.
    enum { kick, snare, closedHat, openHat, cymbal, tom, percussion };
    // A letter's position is its step: "X......x..X....." hits steps 0, 7 and 10. factoryGroove
    // selects rows by position, so inserting or reordering rows changes which groove an index
    // gives.
    static const std::vector<FactoryGroove> table {
        { "boom bap", "boom bap 90", 90, 0.58f,
          { { kick, "X......x..X....." }, { snare, "....X.......X..." }, { closedHat, "x.x.x.x.x.x.x.xo" } } },
        { "boom bap", "boom bap dusty 86", 86, 0.62f,
          { { kick, "X..x......X..x.." }, { snare, "....X.......X.o." }, { closedHat, "x.xox.xox.x.x.xo" } } },
        { "boom bap", "boom bap knock 94", 94, 0.56f,
          { { kick, "X.....X...X.x..." }, { snare, "....X..o....f..." }, { closedHat, "XxoxXxoxXxoxXxox" },
            { openHat, "..............x." } } },
        { "trap", "trap 140", 140, 0.5f,
          { { kick, "X......X..X....." }, { snare, "........X......." }, { closedHat, "x.x.x.xrx.x.t.x." } } },
        { "trap", "trap bounce 150", 150, 0.5f,
          { { kick, "X..X......X.X..." }, { snare, "........X......." }, { closedHat, "xxxxrxxxxxxxtxxx" },
            { openHat, "......x........." } } },
        { "trap", "trap rolls 145", 145, 0.5f,
          { { kick, "X.....X.X......." }, { snare, "........X......." }, { closedHat, "x.r.x.t.x.r.x.tr" },
            { percussion, "...o.......o...." } } },
        { "drill", "drill 142", 142, 0.5f,
          { { kick, "X.......X..X...." }, { snare, "........X....X.." }, { closedHat, "x..x..x.x..x..x." },
            { percussion, "....o.......o..." } } },
        { "drill", "drill slide 144", 144, 0.5f,
          { { kick, "X..X.....X......" }, { snare, "........X.....X." }, { closedHat, "x.xx.x.xx.xx.x.x" } } },
        { "house", "house 124", 124, 0.5f,
          { { kick, "X...X...X...X..." }, { snare, "....X.......X..." }, { closedHat, ".x.x.x.x.x.x.x.x" },
            { openHat, "..X...X...X...X." } } },
        { "house", "deep house 122", 122, 0.54f,
          { { kick, "X...X...X...X..." }, { snare, "....X.......X..o" }, { closedHat, "oxoxoxoxoxoxoxox" },
            { percussion, "...o.....o..o..." } } },
        { "afro", "afrobeats 104", 104, 0.54f,
          { { kick, "X..x..X...X..x.." }, { snare, "...X..X....X..X." }, { closedHat, "x.x.x.x.x.x.x.x." },
            { percussion, "o.oxo.oxo.oxo.ox" } } },
        { "afro", "afro house 120", 120, 0.52f,
          { { kick, "X...X...X...X..." }, { percussion, "..x..x....x..x.." }, { closedHat, "..x...x...x...x." },
            { snare, "....o.......o..." } } },
        { "amapiano", "amapiano 113", 113, 0.56f,
          { { kick, "X.......X..X...." }, { snare, "....X.......X..." }, { percussion, "xoxoxoxoxoxoxoxo" },
            { closedHat, "...x..x...x..x.." } } },
        { "amapiano", "amapiano shuffle 112", 112, 0.6f,
          { { kick, "X...X...X...X..." }, { snare, "....x.......x..." }, { percussion, "x.xxx.xxx.xxx.xr" },
            { openHat, "......o.......o." } } },
        { "r&b", "r&b 80", 80, 0.6f,
          { { kick, "X.......X.x....." }, { snare, "....X.......f..." }, { closedHat, "x.x.x.x.x.x.x.x." } } },
        { "r&b", "slow jam 70", 70, 0.58f,
          { { kick, "X..x...xX......." }, { snare, "....X.......X..o" }, { closedHat, "xxx.xxx.xxx.xxt." } } },
    };
    juce::ignoreUnused (cymbal, tom);
    return table;
}

Step factoryLetter (juce::juce_wchar letter) noexcept
{
    switch (letter)
    {
        case 'X': return { 120, false, 1, 100, 0 };
        case 'x': return { 90, false, 1, 100, 0 };
        case 'o': return { 60, false, 1, 100, 0 };
        case 'r': return { 80, false, 2, 100, 0 };
        case 't': return { 75, false, 3, 100, 0 };
        case 'f': return { 100, true, 1, 100, 0 };
        case '?': return { 80, false, 1, 50, 0 };
        // The dots in the patterns come here. factoryGroove keeps a letter only when its velocity
        // is above 0, so a rest must not carry one.
        default: return {};
    }
}

Groove factoryGroove (int index)
{
    const auto& table = factoryGrooves();
    // An index outside the table gives a default Groove without lanes, so callers can tell it from
    // a factory row by its empty lane list.
    if (! juce::isPositiveAndBelow (index, (int) table.size()))
        return {};
    const auto& f = table[(size_t) index];
    Groove g;
    g.name = f.name;
    g.genre = f.genre;
    g.bpm = f.bpm;
    g.swing = f.swing;
    g.length = 16;
    for (const auto& l : f.lanes)
    {
        GrooveLane lane;
        lane.type = l.type;
        // The terminator is tested before the letter is used, and the cap of 64 matches the step
        // range parseStepList accepts.
        for (int i = 0; l.letters[i] != 0 && i < 64; ++i)
        {
            const auto s = factoryLetter ((juce::juce_wchar) l.letters[i]);
            if (s.velocity > 0)
                lane.steps.push_back ({ i, s.velocity, s.flam, s.rolls, s.chance, s.swing });
        }
        g.lanes.push_back (std::move (lane));
    }
    return g;
}
} // namespace qv::steps
