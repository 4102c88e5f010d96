#pragma once

// uikit::AboutPanel, the About overlay every product's panel opens over itself: the panel dimmed,
// a 720 x 500 card in the middle with the product's logo, a close button and the ABOUT and
// CREDITS tabs. Everything is laid out in paint, which also rebuilds the click regions that the
// mouse handlers look up. The web and mail links open only through platform::openUrl (https and
// mailto addresses built from our own constants, never from outside text).
//
// The owner creates it, sets onClose and the tab, adds it over its whole area and deletes it in
// (or after) the onClose callback, never synchronously inside it when it can help it: the
// callback runs from the overlay's own mouse handler.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace qv::uikit
{
/** What the overlay shows of a product. */
struct AboutInfo
{
    juce::String id;          // the product's lower-case key, handed to the logo ("kick", "clip", "views")
    juce::String name;        // the product name ("Thumpora")
    juce::StringArray credits; // the product's own credit lines, shown before the fixed ones
};

class AboutPanel : public juce::Component
{
public:
    using Info = AboutInfo;

    struct ClickRegion
    {
        juce::String id; // "close", "tab:ABOUT", "tab:CREDITS", "web", "mail"
        juce::Rectangle<float> area;
    };

    static constexpr int cardWidth = 720;
    static constexpr int cardHeight = 500;

    explicit AboutPanel (Info info);
    ~AboutPanel() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Called when the overlay is to close (close button, or a click outside the card). */
    std::function<void()> onClose;

    /** The page shown: "ABOUT" (the initial one) or "CREDITS"; any other value shows the credits. */
    juce::String tab { "ABOUT" };

    const Info& info() const noexcept { return product; }
    const std::vector<ClickRegion>& clickRegions() const noexcept { return regions; }
    const juce::String& hoverId() const noexcept { return hover; }
    juce::Rectangle<float> cardBounds() const;

    /** The five lines every product credits, in order. */
    static juce::StringArray fixedCredits();

    /** The version line's second row for a module file: the format word (VST3, AU, AAX, APP or
        STANDALONE), its build time and, under /Library/, "FOR ALL USERS". */
    static juce::String formatLine (const juce::File& moduleFile);

    // The family's own texts.
    static constexpr const char* companyName = "Quorvel Audio";
    static constexpr const char* brandName = "Quorvel";
    static constexpr const char* webHost = "quorvel.audio";
    static constexpr const char* supportAddress = "hello@quorvel.audio";
    static const char* const version; // the project's version
    static constexpr int rightsYear = 2026;

    /** The addresses the links open. */
    static juce::String webUrl();
    static juce::String mailUrl();

private:
    struct Column
    {
        juce::Rectangle<float> area;
    };

    void drawTextRow (juce::Graphics&, Column&, const juce::String& text, float height, const juce::Font&,
                      juce::Colour, float gap);
    void drawLinkRow (juce::Graphics&, Column&, const juce::String& id, const juce::String& text, const juce::Font&,
                      juce::Colour);

    Info product;
    std::vector<ClickRegion> regions;
    juce::String hover;
    juce::String moduleLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
} // namespace qv::uikit
