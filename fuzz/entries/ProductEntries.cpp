// The three products' rows: their host states, the kick's preset files and the meters' marks.

#include "fuzz/entries/RoundTrip.h"
#include "fuzz/entries/Targets.h"

#include "clipper/processor/RazzekProcessor.h"
#include "framework/presets/Presets.h"
#include "framework/xml/SafeXml.h"
#include "kick/processor/ThumporaProcessor.h"
#include "meters/processor/LumetraProcessor.h"

namespace qv::fuzz
{
// The three state entries differ only in the processor type they hand to the shared round trip.
std::string razzekState (const std::uint8_t* data, std::size_t size) { return stateRoundTrip<clipper::RazzekProcessor> (data, size); }

std::string lumetraState (const std::uint8_t* data, std::size_t size) { return stateRoundTrip<meters::LumetraProcessor> (data, size); }

std::string thumporaState (const std::uint8_t* data, std::size_t size) { return stateRoundTrip<kick::ThumporaProcessor> (data, size); }

// A refused preset is held to less than an accepted one: the processor only has to render a block
// of finite samples, while an accepted preset must also come back unchanged from a save.
std::string thumporaPreset (const std::uint8_t* data, std::size_t size)
{
    const auto store = presets::Store::forProduct ("Thumpora");
    const auto file = store.root.getChildFile ("Fuzzed.tppreset");
    if (! store.root.createDirectory().wasOk() || ! file.replaceWithData (data, size))
        return "the preset file could not be written";

    std::string fault;
    auto& first = kept<kick::ThumporaProcessor> (0);
    if (first.loadPresetFile ("Fuzzed"))
        fault = checkStableSave (first, kept<kick::ThumporaProcessor> (otherSlot()));
    else
        fault = renderOneBlock (first);
    // Removes the product's whole store, so the root is created again at the start of each input.
    store.root.deleteRecursively();
    return fault;
}

std::string lumetraMarks (const std::uint8_t* data, std::size_t size)
{
    // The marks reach the reader as an attribute of a checked state: damaged text never does.
    const auto text = qv::xml::checkedText (data, size);
    // Text that fails the check counts as a pass, and the processor is not touched.
    if (! text)
        return {};

    auto& processor = kept<meters::LumetraProcessor> (0);
    processor.readMarks (*text);
    // The input itself is not compared, so the reader may drop or tidy marks on the first pass.
    // From then on the text must stay the same: reading "once" has to write "once" again.
    const auto once = processor.marksText();
    processor.readMarks (once);
    const auto twice = processor.marksText();
    if (once != twice)
        return "marks read back from their own text changed: \"" + once.toStdString() + "\" then \"" + twice.toStdString() + "\"";
    return {};
}
} // namespace qv::fuzz
