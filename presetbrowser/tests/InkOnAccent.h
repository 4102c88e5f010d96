#pragma once

// A check for the products' pictures of their preset page: what stands on the accent's fills,
// read back from the picture by colour and place. The chosen folder row's name and count, and
// while a drop hovers that row its dashed outline, are in the folder ink; the current row (the
// loaded preset's) holds its name and its right-hand label ("PLAYING") in the row ink.

#include "presetbrowser/PresetPage.h"
#include "presetbrowser/Rows.h"
#include "testing/Pictures.h"

#include <gtest/gtest.h>

namespace qv::browsertest
{
struct AccentInks
{
    juce::Colour folder, row;
};

/** image is a picture, at scale 1, of top, which holds the open page; accent is the page's
    accent. The current row is currentRow, or with -1 the loaded preset's; it must be in view. */
inline void expectInkOnTheAccent (const juce::Image& image, const juce::Component& top, const presetbrowser::PresetPage& page,
                                  juce::Colour accent, AccentInks ink, const juce::String& name, int currentRow = -1)
{
    // Text drawn in the ink lands within a unit or two of the line from the accent to it; a near
    // ink (the dark look's grey against a near-black, 14 off that line) lands well away.
    const auto expectInk = [&] (juce::Rectangle<int> area, juce::Colour meant, const juce::String& what) {
        const auto got = qtest::inkColour (image, area, accent);
        const auto line = qtest::onInkLine (got, accent, meant);
        EXPECT_LT (line.distance, 6.0f) << name << ": " << what << " " << got.toDisplayString (false) << ", meant "
                                        << meant.toDisplayString (false);
        EXPECT_GT (line.coverage, 0.6f) << name << ": " << what << " " << got.toDisplayString (false) << ", meant "
                                        << meant.toDisplayString (false);
    };

    // The chosen folder: its label at the left, its count at the right.
    const presetbrowser::FolderRow* chosen = nullptr;
    for (const auto& row : page.folderRows())
        if (row.key == page.selectedGroup)
            chosen = &row;
    ASSERT_NE (chosen, nullptr) << name;
    ASSERT_GT (chosen->count, 0) << name;
    const auto folder = top.getLocalArea (&page, chosen->bounds);
    EXPECT_GT (qtest::countNear (image, folder.reduced (16, 4), accent, 24), folder.getWidth() * 8) << name << ": the folder's fill";
    const int inset = folder.getHeight() / 4; // short rows (the progressions' own) take smaller type
    expectInk ({ folder.getX() + 14, folder.getY() + inset, 60, folder.getHeight() - 2 * inset }, ink.folder, "the folder's name");
    expectInk ({ folder.getRight() - 14 - 24, folder.getY() + inset, 24, folder.getHeight() - 2 * inset }, ink.folder,
               "the folder's count");
    // A drop over the chosen folder: the dashes along its top edge, one pixel in and 2 wide.
    if (page.dropHoverFolder.isNotEmpty())
        expectInk ({ folder.getX() + 20, folder.getY(), folder.getWidth() - 40, 3 }, ink.folder, "the drop outline");

    // The current row: its name at the left, its label at the right.
    const int current = currentRow >= 0 ? currentRow
                                        : presetbrowser::currentRowIndex (page.presetRows(), page.library.presetName(),
                                                                          page.library.isUserPreset());
    ASSERT_GE (current, 0) << name;
    const auto row = top.getLocalArea (&page.list, page.list.getRowPosition (current, true));
    ASSERT_TRUE (top.getLocalArea (&page, page.list.getBounds()).contains (row)) << name << ": the row is in view";
    EXPECT_GT (qtest::countNear (image, row.reduced (20, 8), accent, 24), row.getWidth() * 8) << name << ": the row's fill";
    expectInk ({ row.getX() + 18, row.getY() + 10, 120, row.getHeight() - 20 }, ink.row, "the preset's name");
    expectInk ({ row.getRight() - 18 - 60, row.getY() + 14, 60, row.getHeight() - 28 }, ink.row, "its label");
}
} // namespace qv::browsertest
