// The composite sentences of the page: moves, deletes of picked rows, folder deletes, imports.

#include "BrowserTestSupport.h"

#include "presetbrowser/Messages.h"

namespace qv
{
using namespace presetbrowser;

// The first flag of a result picks the verb (true is moved, false is copied) and the second says
// whether it worked. One result is reported by name; several are reported by counts, or by one
// sentence when none worked.
TEST (PresetMessages, MoveReportsNameOneRowAndCountSeveral)
{
    const auto w = browsertest::familyWording();
    struct Case { std::vector<PutResult> results; const char* folder; const char* text; };
    // A nested folder is named by its last part, so Kicks/Big reads as Big, and an empty folder
    // reads as yours. A failed result counts for neither verb: in the sixth row A was copied and B
    // failed, which gives "copied 1" and then "(1 couldn't)".
    const Case cases[] = {
        { { { "Boom", true, true } }, "Kicks/Big", "moved Boom to Big" },
        { { { "Boom", false, true } }, "", "copied Boom to yours" },
        { { { "Boom", true, false } }, "Kicks", "couldn't put Boom in Kicks" },
        { { { "A", true, true }, { "B", false, true }, { "C", false, true } }, "Kicks", "moved 1, copied 2 to Kicks" },
        { { { "A", true, true }, { "B", true, true } }, "", "moved 2 to yours" },
        { { { "A", false, true }, { "B", true, false } }, "Kicks", "copied 1 to Kicks (1 couldn't)" },
        { { { "A", false, false }, { "B", true, false } }, "Kicks", "couldn't put them in Kicks" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (moveReport (w, c.results, c.folder), c.text);
}

TEST (PresetMessages, DeletingPickedAsksWithPathsAndTheFactoryCount)
{
    const auto traits = browsertest::testTraits();
    EXPECT_EQ (deletePickedQuestion (traits, { "Kicks/One" }, 0), "Move \"Kicks/One\" to the Trash?");
    EXPECT_EQ (deletePickedQuestion (traits, { "Kicks/One" }, 1), "Move \"Kicks/One\" to the Trash? 1 factory one stays.");
    EXPECT_EQ (deletePickedQuestion (traits, { "A", "B" }, 3), "Move these 2 presets to the Trash?\n\nA\nB\n3 factory ones stay.");

    // Ten paths are more than the question spells out: P1 to P8 are listed and the remaining 10 -
    // 8 = 2 are just counted.
    juce::StringArray ten;
    for (int i = 1; i <= 10; ++i)
        ten.add ("P" + juce::String (i));
    EXPECT_EQ (deletePickedQuestion (traits, ten, 0),
               "Move these 10 presets to the Trash?\n\nP1\nP2\nP3\nP4\nP5\nP6\nP7\nP8\nand 2 more");

    EXPECT_EQ (deletePickedReport (traits, 1, 0), "1 preset moved to the Trash");
    EXPECT_EQ (deletePickedReport (traits, 3, 2), "3 presets moved to the Trash (2 couldn't)");

    // A product's own form replaces the family's.
    auto own = traits;
    // The product's function supplies the whole text, so it is handed both the paths and the
    // factory count.
    own.deletePickedQuestion = [] (const juce::StringArray& paths, int f) {
        return "Move " + juce::String (paths.size()) + ": " + paths.joinIntoString (", ") + "? " + juce::String (f);
    };
    EXPECT_EQ (deletePickedQuestion (own, { "A", "B" }, 1), "Move 2: A, B? 1");
}

// The folder question keeps the full path, unlike the move report. A count of 0 drops the "and
// its" part, and 1 takes the singular.
TEST (PresetMessages, FolderDeleteImportAndPickedTexts)
{
    const auto w = browsertest::familyWording();
    EXPECT_EQ (deleteFolderQuestion (w, "Kicks", 0), "Move \"Kicks\" to the Trash?");
    EXPECT_EQ (deleteFolderQuestion (w, "Kicks", 1), "Move \"Kicks\" and its 1 preset to the Trash?");
    EXPECT_EQ (deleteFolderQuestion (w, "Kicks/Big", 3), "Move \"Kicks/Big\" and its 3 presets to the Trash?");

    EXPECT_EQ (importReport (w, 0), "nothing to import there (presets only)");
    EXPECT_EQ (importReport (w, 1), "1 preset imported, into yours");
    EXPECT_EQ (importReport (w, 2), "2 presets imported, into yours");

    EXPECT_EQ (pickedStatus (w, 1), "1 picked");
    EXPECT_EQ (pickedStatus (w, 2), "2 picked: drag them onto a folder");
}
} // namespace qv
