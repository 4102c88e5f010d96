/*
 * Holds the constant table of body models and looks a row up by index; indices such as -1 or 99
 * share the last row.
 */
#include "kick/dsp/KickModel.h"

namespace qv::kick
{
namespace
{
constexpr KickModel rows[] = {
    { 0.6f, 0.07f, 0.0f, 1.0f, 1.0f },  // Tight
    { 0.0f, 0.0f, 12.0f, 0.75f, 1.0f }, // Boom
    { 1.6f, 0.0f, 0.0f, 1.0f, 0.6f },   // Punch
    { 1.2f, 0.03f, 0.0f, 1.15f, 0.8f }, // Thud
    { 0.0f, 0.0f, 0.0f, 1.0f, 1.3f },   // Round
};
} // namespace

const KickModel& modelRow (int index) noexcept
{
    return rows[index >= 0 && index < 4 ? index : 4];
}
} // namespace qv::kick
