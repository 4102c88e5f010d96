#include "sampler/editor/browse/StoreSeam.h"

namespace qv::sampler
{
StoreMaker& storeMaker()
{
    static StoreMaker maker = makeBrowseStore;
    return maker;
}
} // namespace qv::sampler
