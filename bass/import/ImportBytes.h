#pragma once

// Bounds-checked reads from a file's bytes for the import's readers. Offsets and lengths come
// from the file itself, so every check is made in 64-bit arithmetic on values that cannot wrap:
// a read is allowed only when offset + width <= size holds with offset and width both far below
// 2^63.
//
// Threading: a view over bytes the caller keeps alive; no state of its own.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qv::bass
{
class ImportBytes
{
public:
    ImportBytes (const void* data, std::size_t size) noexcept : bytes (static_cast<const std::uint8_t*> (data)), length ((std::uint64_t) size) {}

    std::uint64_t size() const noexcept { return length; }
    const std::uint8_t* data() const noexcept { return bytes; }

    /** Whether width bytes from offset lie inside. */
    bool holds (std::uint64_t offset, std::uint64_t width) const noexcept
    {
        return offset <= length && width <= length - offset;
    }

    bool hasTag (std::uint64_t offset, const char (&tag)[5]) const noexcept
    {
        return holds (offset, 4) && std::memcmp (bytes + offset, tag, 4) == 0;
    }

    // Callers check holds (offset, 4) first.
    std::uint32_t u32be (std::uint64_t offset) const noexcept
    {
        const auto* p = bytes + offset;
        return ((std::uint32_t) p[0] << 24) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[2] << 8) | (std::uint32_t) p[3];
    }

    std::uint32_t u32le (std::uint64_t offset) const noexcept
    {
        const auto* p = bytes + offset;
        return ((std::uint32_t) p[3] << 24) | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[1] << 8) | (std::uint32_t) p[0];
    }

    std::int32_t i32le (std::uint64_t offset) const noexcept
    {
        const auto u = u32le (offset);
        std::int32_t v;
        std::memcpy (&v, &u, sizeof v);
        return v;
    }

    float f32be (std::uint64_t offset) const noexcept
    {
        const auto u = u32be (offset);
        float v;
        std::memcpy (&v, &u, sizeof v);
        return v;
    }

private:
    const std::uint8_t* bytes;
    std::uint64_t length;
};
} // namespace qv::bass
