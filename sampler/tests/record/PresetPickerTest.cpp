// The imported-preset picker: its menu for a file's offered presets (banks as submenus in
// byte-wise order, one flat list for one bank, entries without a bank or a name), and a SoundFont
// of three presets dropped on the processor bringing the picker up once, the kit built from the
// preset picked, and nothing changed when it is dismissed.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/record/MeterRoom.h"
#include "sampler/import/tests/ImportFiles.h"
#include "sampler/import/tests/SoundFontBuilder.h"
#include "sampler/processor/UserFolders.h"

namespace qv::sampler
{
namespace
{
using edtest::Rig;

// Drives the picker without opening a real menu. The first test calls the static menuFor with
// offers written by hand and copies the juce::PopupMenu into a tree of plain values, so that
// texts, ids and submenus can be compared. The second replaces the picker's show callback, keeping
// the menu and the answer function; an import then runs until the panel's tick has brought the
// offer up, and the test replies by number. An id is a preset's place in the offer plus one, which
// leaves 0 for a dismissal.
struct Shown
{
    juce::String text;
    int id = 0;
    // Empty for a plain item. A vector may hold the type still being declared, which is what lets
    // the tree nest.
    std::vector<Shown> sub;
};
// Recurses into submenus and keeps the menu's order. The result holds its own values, so it can
// outlive the temporary menu that menuFor returns.
std::vector<Shown> shape (const juce::PopupMenu& menu)
{
    std::vector<Shown> out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        Shown s { item.text, item.itemID, {} };
        if (item.subMenu != nullptr)
            s.sub = shape (*item.subMenu);
        out.push_back (std::move (s));
    }
    return out;
}

PresetPicker& pickerOf (TembrixPanel& panel) { return dynamic_cast<MeterRoom&> (panel.room ("output meter")).picker; }
} // namespace

TEST (TembrixPresetPicker, BanksBecomeSubmenusInByteOrderAndOneBankStaysFlat)
{
    {
        SCOPED_TRACE ("banks 0, 2 and 10");
        const auto menu = shape (PresetPicker::menuFor ("/sounds/Band.sf2", { "2:0 Organ", "0:0 Piano", "10:3 Kit", "0:1 Bright Piano" }));
        ASSERT_EQ (menu.size(), 4u);
        EXPECT_EQ (menu[0].text, "Band.sf2: pick a preset");
        EXPECT_EQ (menu[1].text, "bank 0");
        // Banks are compared as text, so "10" comes before "2" because '1' sorts before '2'. Names
        // are not sorted inside a bank: Piano stays ahead of Bright Piano.
        EXPECT_EQ (menu[2].text, "bank 10");
        EXPECT_EQ (menu[3].text, "bank 2");
        ASSERT_EQ (menu[1].sub.size(), 2u);
        EXPECT_EQ (menu[1].sub[0].text, "Piano");
        EXPECT_EQ (menu[1].sub[0].id, 2) << "the position in the offer, plus one";
        EXPECT_EQ (menu[1].sub[1].text, "Bright Piano");
        EXPECT_EQ (menu[1].sub[1].id, 4);
        ASSERT_EQ (menu[2].sub.size(), 1u);
        EXPECT_EQ (menu[2].sub[0].id, 3);
        // Organ was offered first, so it keeps id 1 although its bank is shown last.
        EXPECT_EQ (menu[3].sub[0].id, 1);
    }
    {
        SCOPED_TRACE ("every preset in bank 0");
        // With backslashes in the path the title must still come down to the bare file name.
        const auto menu = shape (PresetPicker::menuFor ("C:\\Sounds\\Keys.sf2", { "0:0 Piano", "0:5 Strings", "0:9 Choir" }));
        ASSERT_EQ (menu.size(), 4u);
        EXPECT_EQ (menu[0].text, "Keys.sf2: pick a preset");
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE (menu[(size_t) i + 1].sub.empty());
            EXPECT_EQ (menu[(size_t) i + 1].id, i + 1);
        }
        EXPECT_EQ (menu[2].text, "Strings");
    }
    {
        SCOPED_TRACE ("an entry with no bank and one with no name");
        // "Lonely" is read as a bank and "0:1" as bank 0 with an empty name. '0' sorts before 'L',
        // so the second entry's bank is listed first.
        const auto menu = shape (PresetPicker::menuFor ("odd.sf2", { "Lonely", "0:1" }));
        ASSERT_EQ (menu.size(), 3u);
        EXPECT_EQ (menu[0].text, "odd.sf2: pick a preset");
        EXPECT_EQ (menu[1].text, "bank 0");
        EXPECT_EQ (menu[2].text, "bank Lonely");
        ASSERT_EQ (menu[1].sub.size(), 1u);
        EXPECT_EQ (menu[1].sub[0].text, "");
        EXPECT_EQ (menu[1].sub[0].id, 2) << "still picked by its place";
    }
}

TEST (TembrixPresetPicker, ASoundFontOfThreePresetsBringsThePickerUpOnceAndThePickBuildsTheKit)
{
    importfiles::Folder folder;
    const auto oldKits = kitsTestRoot;
    kitsTestRoot = folder.dir.getChildFile ("Kits").getFullPathName();

    sfbuild::Builder b;
    b.samples.push_back ({ "Tone", sfbuild::sineFrames (440.0, 48000), 48000, 69 });
    b.instruments.push_back ({ "Tone", { { sfbuild::range (43, 40, 100), { 53, 0 } } } });
    // size() is read before the push, so the presets are numbered 0, 1 and 2. They share one
    // instrument, which leaves the name to tell which one was built.
    for (const char* name : { "Soft", "Hard", "Bell" })
        b.presets.push_back ({ name, (int) b.presets.size(), 0, { { { 41, 0 } } } });
    const auto data = b.build();
    const auto file = folder.file ("Band.sf2");
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));

    Rig rig;
    auto& p = *rig.processor;
    auto& picker = pickerOf (rig.panel());
    std::vector<juce::PopupMenu> shown;
    std::function<void (int)> answer;
    picker.show = [&] (juce::PopupMenu menu, std::function<void (int)> done)
    {
        shown.push_back (std::move (menu));
        answer = std::move (done);
    };

    const auto before = p.kitState().kitAsText();
    p.imports().startImport (file.getFullPathName(), -1);
    // The condition ticks the panel itself while messages are pumped, and ends as soon as a menu
    // has been shown.
    ASSERT_TRUE (qtest::pumpUntil ([&] { rig.panel().tick(); return ! shown.empty(); }, 60000)) << p.statusText();
    // If a later tick put the same offer up again, shown would grow past one entry.
    for (int i = 0; i < 5; ++i)
        rig.panel().tick();
    ASSERT_EQ (shown.size(), 1u) << "one offer, one picker";
    const auto items = shape (shown[0]);
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[0].text, "Band.sf2: pick a preset");
    EXPECT_EQ (items[3].text, "Bell");

    answer (0); // dismissed
    // Lets messages queued by the dismissal run first, so that a late change to the kit would show
    // in the comparison too.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (p.kitState().kitAsText(), before) << "dismissing leaves the kit";

    // The same answer function serves a second time: 3 is the third place in the offer, Bell.
    answer (3);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p.statusText().startsWith ("imported") && ! p.imports().isImporting(); }, 60000))
        << p.statusText();
    EXPECT_EQ (p.kit().name(), "Bell");
    ASSERT_FALSE (p.editing().zones().empty());
    // The key range 40 to 100 given to the instrument above has to come through the import
    // unchanged.
    EXPECT_EQ (p.editing().zones()[0].keyLow, 40);
    EXPECT_EQ (p.editing().zones()[0].keyHigh, 100);
    kitsTestRoot = oldKits;
}
} // namespace qv::sampler
