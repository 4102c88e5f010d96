#pragma once

// The instrument imports: the import worker reads a file and checks its samples; the record
// comes back through the message loop and becomes a preset offer, a failure line or the kit,
// built in one undo step through the editing road. A failure leaves the kit as it was.
//
// Threading contract:
// - startImport, applyImport and the offer's members: message thread only; startImport and
//   applyImport check it at their entry.
// - The worker's thread reads and checks; its done callback only posts the record to the message
//   thread, where it is applied while the lifeline says the processor is there.
// - The worker starts with this service and stops before it goes.

#include "sampler/import/ImportWorker.h"
#include "sampler/processor/MessageLifeline.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace qv::sampler
{
class KitEditing;
class KitService;
class KitState;
class ServiceHost;

class ImportService
{
public:
    /** owner: the parameters, undo steps and status line; kit: the kit replaced, read only;
        edits: the kit's installs and every change of it (KitEditing.h); state: the live kit kept as the previous one; life:
        cleared by the owner's destructor before this service goes. */
    ImportService (ServiceHost& owner, const KitService& kit, KitEditing& edits, KitState& state,
                   std::shared_ptr<MessageLifeline> life) noexcept
        : host (owner), kitService (kit), editing (edits), kitState (state), lifeline (std::move (life))
    {
    }

    /** "reading <file>", and the import queued on the worker; presetIndex -1 for none chosen. */
    void startImport (const juce::String& path, int presetIndex);
    /** The preset offer, the failure line or the kit built in one undo step with its summary. */
    void applyImport (const juce::String& path, importer::ImportedInstrument&& record);
    /** The file whose presets are offered, its presets, and a count raised with every offer. */
    const juce::String& importOfferPath() const noexcept { return offerPath; }
    const juce::StringArray& importOfferPresets() const noexcept { return offerPresets; }
    int importOfferCount() const noexcept { return offerCount; }
    /** An import is being read or checked. */
    bool isImporting() const { return worker.isBusy(); }

private:
    ServiceHost& host;
    const KitService& kitService;
    KitEditing& editing;
    KitState& kitState;
    std::shared_ptr<MessageLifeline> lifeline;
    juce::String offerPath;
    juce::StringArray offerPresets;
    int offerCount = 0;
    importer::ImportWorker worker;
};
} // namespace qv::sampler
