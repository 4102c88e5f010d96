// The groove-file reader's fuzz entry: whatever the bytes, the import ends in one of its own
// sentences or in a feel that the step player may take as it is.

#include "steps/Feels.h"
#include "steps/GrooveImport.h"

#include <cmath>

namespace qv::steps
{
std::string checkGrooveImport (const std::uint8_t* data, std::size_t size)
{
    // These texts have to match the importer's sentences word for word: a sentence reworded there
    // alone comes back from here as an unknown failure text.
    static const juce::StringArray sentences { "that isn't a groove file we can read",
                                               "that isn't a groove file (no groove in it)",
                                               "that groove file has no notes to take a feel from",
                                               "that groove file has no notes in its clip" };
    try
    {
        const juce::MemoryBlock bytes (data, size);
        const auto result = importGrooveFile (bytes, "fuzzed");
        if (result.error.isNotEmpty())
        {
            if (! sentences.contains (result.error))
                return "an unknown failure text: " + result.error.toStdString();
            // The importer fills in the feel just before its successful return, so a name next to
            // an error means that order was broken.
            if (result.feel.name.isNotEmpty())
                return "a failed import still named its feel";
            return {};
        }
        if (result.feel.name != "fuzzed")
            return "a successful import lost the feel's name";
        if (result.notes < 1)
            return "a successful import measured no notes";
        if (result.grid != 1.0 && result.grid != 0.5 && result.grid != 0.25)
            return "a grid other than a quarter, an eighth or a sixteenth";
        // Written as a negated range so that a NaN length fails too; "length <= 0 || length > 64"
        // would let it through.
        if (! (result.length > 0.0 && result.length <= 64.0))
            return "a measured stretch outside 0..64 beats";
        for (size_t i = 0; i < 16; ++i)
        {
            // The finite test has to stand beside the range test, because NaN compares false with
            // both bounds and would pass as in range.
            const auto s = result.feel.shift[i], v = result.feel.vel[i];
            if (! std::isfinite (s) || s < -0.75f || s > 0.75f)
                return "shift " + std::to_string (i) + " out of range: " + std::to_string (s);
            if (! std::isfinite (v) || v < 0.0f || v > 2.0f)
                return "factor " + std::to_string (i) + " out of range: " + std::to_string (v);
        }
        // The tolerance leaves room for a text form rounded to four decimals, which moves a value
        // by at most 0.00005. Every slot is compared, so a value dropped or put in another slot
        // shows up unless the two are nearly equal.
        const auto back = feelFromTree (feelToTree (result.feel));
        for (size_t i = 0; i < 16; ++i)
            if (std::abs (back.shift[i] - result.feel.shift[i]) > 0.00006f || std::abs (back.vel[i] - result.feel.vel[i]) > 0.00006f)
                return "the imported feel does not survive its own text form";
        return {};
    }
    catch (const std::exception& e)
    {
        return std::string ("an exception left the import: ") + e.what();
    }
    catch (...)
    {
        return "an exception left the import";
    }
}
} // namespace qv::steps
