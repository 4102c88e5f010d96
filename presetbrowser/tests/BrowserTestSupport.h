#pragma once

// Fixtures of the preset page's tests: a made-up product (four factory presets in three
// categories, ".tstpreset" files in "Test Presets" under the test home's documents), the
// family's wording, an in-memory Library over that store, and a host panel with a uikit::Look.

#include "framework/files/SafeWrite.h"
#include "framework/presets/Presets.h"
#include "platform/Folders.h"
#include "platform/Trash.h"
#include "presetbrowser/FamilyWording.h"
#include "presetbrowser/Files.h"
#include "presetbrowser/Library.h"
#include "presetbrowser/PresetPage.h"
#include "presetbrowser/Traits.h"
#include "testing/TestSupport.h"
#include "uikit/Look.h"

#include <gtest/gtest.h>

namespace juce
{
inline void PrintTo (const StringArray& a, std::ostream* os) { *os << "{" << a.joinIntoString (" | ") << "}"; }
inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s << '"'; }
} // namespace juce

namespace qv::browsertest
{
inline presetbrowser::Wording familyWording() { return presetbrowser::familyWording ("tester"); }

inline presets::Store testStore()
{
    return { platform::documentsFolder().getChildFile ("Test Presets"), ".tstpreset" };
}

inline presetbrowser::Traits testTraits()
{
    presetbrowser::Traits t;
    t.store = testStore();
    t.settingsName = "Tester";
    t.factoryNames = { "Alpha One", "Beta One", "Alpha Two", "Gamma" };
    t.categories = { "alpha", "beta", "other" };
    t.categoryOf = [] (const juce::String& name) {
        if (name.startsWithIgnoreCase ("alpha "))
            return juce::String ("alpha");
        if (name.startsWithIgnoreCase ("beta "))
            return juce::String ("beta");
        return juce::String ("other");
    };
    t.keys = { "f:all", "f:", "u:all", "u:" };
    t.words = familyWording();
    return t;
}

/** Writes a preset file of the test store with a root of that name and a "sound" mark. */
inline juce::File writePreset (const juce::String& relName, const juce::String& sound = "saved",
                               const juce::String& root = "PARAMS")
{
    const auto file = presets::presetFile (testStore(), relName);
    file.getParentDirectory().createDirectory();
    juce::XmlElement xml (root);
    xml.setAttribute ("sound", sound);
    xml.writeTo (file);
    return file;
}

inline juce::String soundIn (const juce::File& file)
{
    const auto xml = juce::parseXML (file);
    return xml == nullptr ? juce::String() : xml->getStringAttribute ("sound");
}

/** A processor's preset side in memory, over the test store. */
struct FakeLibrary : presetbrowser::Library
{
    juce::String name { "Alpha One" };
    juce::String sound { "alpha one" }; // what savePreset writes
    juce::String failure;               // why the last save could not write
    bool edited = false;
    bool keptHeld = false;
    juce::String keptName;
    int keptCount = 0;
    int factoryLoads = 0, userLoads = 0, restores = 0;
    juce::StringArray factoryNames { "Alpha One", "Beta One", "Alpha Two", "Gamma" };

    juce::String presetName() const override { return name; }
    void setPresetName (const juce::String& n) override { name = n; }
    bool isEdited() override { return edited; }
    bool hasLastEdit() const override { return keptHeld; }
    juce::String lastEditName() const override { return keptName; }
    int keptEditCount() const override { return keptCount; }

    bool restoreLastEdit() override
    {
        if (! keptHeld)
            return false;
        ++restores;
        std::swap (name, keptName);
        return true;
    }

    void loadFactoryPreset (int index) override
    {
        ++factoryLoads;
        name = factoryNames[index];
        sound = name.toLowerCase();
    }

    bool loadUserPreset (const juce::String& relName) override
    {
        const auto xml = juce::parseXML (presets::presetFile (testStore(), relName));
        if (xml == nullptr || ! xml->hasTagName ("PARAMS"))
            return false;
        ++userLoads;
        name = relName;
        sound = xml->getStringAttribute ("sound");
        return true;
    }

    bool savePreset (const juce::String& relName) override
    {
        const auto clean = presets::safeRelativePath (relName);
        if (clean.isEmpty())
            return false;
        const auto file = presets::presetFile (testStore(), clean);
        if (file == juce::File())
            return false;
        juce::XmlElement xml ("PARAMS");
        xml.setAttribute ("sound", sound);
        const auto written = files::writeXml (file, xml, {}, files::Folders::make);
        failure = written.reason;
        if (! written)
            return false;
        name = clean;
        return true;
    }

    juce::String saveFailure() const override { return failure; }

    juce::String copyPresetToFolder (int factoryIndex, const juce::String& relName, const juce::String& folderName,
                                     bool move) override
    {
        const auto folder = presets::safeRelativePath (folderName);
        const bool user = factoryIndex < 0;
        const auto base = user ? presetbrowser::leafName (relName) : factoryNames[factoryIndex];
        const auto wanted = (folder.isEmpty() ? juce::String() : folder + "/") + base;
        if (user && move && wanted == relName)
            return relName;
        const auto chosen = presetbrowser::freePresetName (testStore(), wanted);
        if (chosen.isEmpty())
            return {};
        const auto target = presets::presetFile (testStore(), chosen);
        target.getParentDirectory().createDirectory();
        if (! user)
            return writePreset (chosen, base.toLowerCase()).existsAsFile() ? chosen : juce::String();
        const auto source = presets::presetFile (testStore(), relName);
        if (! (move ? source.moveFileTo (target) : source.copyFileTo (target)))
            return {};
        if (move && name == relName)
            name = chosen;
        return chosen;
    }
};

/** A panel-sized parent with the family's look, holding the page. */
struct Host : juce::Component
{
    explicit Host (presetbrowser::Library& library, presetbrowser::Traits traits = testTraits())
        : page (library, std::move (traits))
    {
        look.setPalette (uikit::makePalette (true, juce::Colour (0xff3d8fd1)));
        setLookAndFeel (&look);
        setSize (1120, 690);
        addAndMakeVisible (page);
        page.setBounds (getLocalBounds());
    }
    ~Host() override { setLookAndFeel (nullptr); }

    uikit::Look look;
    presetbrowser::PresetPage page;
};

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, clicks,
                             false);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

/** The texts of a menu's items, sub-menus and their items indented by two blanks, and ids. */
inline juce::StringArray menuItems (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            out.add (indent + "---");
        else if (item.subMenu != nullptr)
        {
            out.add (indent + item.text + " >");
            out.addArray (menuItems (*item.subMenu, indent + "  "));
        }
        else
            out.add (indent + juce::String (item.itemID) + " " + item.text);
    }
    return out;
}

/** The trash folder the platform layer moves files into, made unusable (a file in its place),
    so that every move to the trash fails. */
inline void breakTrash()
{
    const auto trash = platform::trashFolder();
    trash.deleteRecursively();
    trash.getParentDirectory().createDirectory();
    trash.replaceWithText ("not a folder");
}

/** Whether a file of that name sits in the trash. */
inline bool inTrash (const juce::String& fileName)
{
    return platform::trashFolder().getChildFile ("files").getChildFile (fileName).exists();
}

/** Answers the page's open prompt with OK, typing a name first when one is given, and waits for
    the posted answer to have run. */
inline void answer (presetbrowser::PresetPage& page, const juce::String& typed = {})
{
    auto* box = page.prompt.current();
    ASSERT_NE (box, nullptr);
    if (typed.isNotEmpty())
        box->nameField.setText (typed, false);
    page.prompt.press (true);
    ASSERT_TRUE (qtest::settle (10000)); // the answer is posted
}

/** The open prompt's title and message; empty when none is open. */
inline juce::String promptTitle (presetbrowser::PresetPage& page)
{
    return page.prompt.isOpen() ? page.prompt.current()->request.title : juce::String();
}

inline juce::String promptMessage (presetbrowser::PresetPage& page)
{
    return page.prompt.isOpen() ? page.prompt.current()->request.message : juce::String();
}
} // namespace qv::browsertest
