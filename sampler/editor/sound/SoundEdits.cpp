/*
 * Finds the picked sound and sends edits to it through the processor's editing service. The other
 * functions rely on picked to turn a stale or missing pick into -1, which they pass on as null, -1
 * or false.
 */
#include "sampler/editor/sound/SoundEdits.h"

#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/TembrixServices.h"


namespace qv::sampler::soundedit
{
int picked (TembrixServices processor)
{
    const auto& list = processor.editing().list();
    const int i = processor.editing().picked();
    // With three zones, 0 to 2 pass and 3 gives -1, so an index left over from a longer list is
    // never used.
    return i >= 0 && i < (int) list.zones().size() ? i : -1;
}

const Zone* pickedZone (TembrixServices processor)
{
    // The pointer leads into the list's own storage: use it at once and look it up again after an
    // edit.
    const int i = picked (processor);
    return i >= 0 ? &processor.editing().list().zones()[(size_t) i] : nullptr;
}

int pickedParent (TembrixServices processor)
{
    const int i = picked (processor);
    return i >= 0 ? processor.kitEdits().parentZoneIndex (i) : -1;
}

bool editAsStep (TembrixServices processor, int index, const std::function<void (Zone&)>& edit)
{
    if (index < 0 || index >= (int) processor.editing().list().zones().size())
        return false;
    processor.editing().editSound (index, edit);
    return true;
}

bool editPicked (TembrixServices processor, const std::function<void (Zone&)>& edit)
{
    return editAsStep (processor, picked (processor), edit);
}
} // namespace qv::sampler::soundedit
