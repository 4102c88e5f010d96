/*
 * Sizes and zeroes the buffer; a power-of-two length lets an index wrap with a single AND.
 */
#include "framework/audio/DelayLine.h"

#include <algorithm>

namespace qv
{
void DelayLine::setSize (int n)
{
    int size = 1;
    while (size < n + 4)
        size <<= 1;
    buffer.assign ((size_t) size, 0.0f);
    writeIndex = 0;
    mask = size - 1;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}
} // namespace qv
