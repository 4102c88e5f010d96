/*
 * Holds the single store maker in a function-local static, so it exists before a caller first
 * reads or replaces it.
 */
#include "sampler/editor/browse/StoreSeam.h"

namespace qv::sampler
{
StoreMaker& storeMaker()
{
    static StoreMaker maker;
    return maker;
}
} // namespace qv::sampler
