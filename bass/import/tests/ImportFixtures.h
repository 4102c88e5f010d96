#pragma once

// Import files built byte by byte, as the instruments that write them lay them out: VST2 program
// and bank files (big-endian), their opaque chunk forms, and FL Studio state files with their
// events (little-endian, 7-bit group lengths). Shared by the readers' tests, the processor's
// import tests and the fuzz seeds.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qv::bass::fixtures
{
using Bytes = std::vector<std::uint8_t>;

inline void put (Bytes& b, const std::string& text)
{
    for (char c : text)
        b.push_back ((std::uint8_t) c);
}

inline void putBe (Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back ((std::uint8_t) (v >> shift));
}

inline void putLe (Bytes& b, std::uint32_t v)
{
    for (int shift = 0; shift <= 24; shift += 8)
        b.push_back ((std::uint8_t) (v >> shift));
}

inline void putFloatBe (Bytes& b, float f)
{
    std::uint32_t v;
    std::memcpy (&v, &f, sizeof v);
    putBe (b, v);
}

inline void append (Bytes& b, const Bytes& more) { b.insert (b.end(), more.begin(), more.end()); }

/** One program block: "CcnK", its size, the kind ("FxCk"), version 1, the plug-in id, version,
    the parameter count, the name in 28 bytes (cut, zero-filled) and one float per parameter. */
inline Bytes program (const std::string& name, const std::vector<float>& params, const std::string& kind = "FxCk")
{
    Bytes b;
    put (b, "CcnK");
    putBe (b, (std::uint32_t) (48 + 4 * params.size()));
    put (b, kind);
    putBe (b, 1);
    put (b, "DX10");
    putBe (b, 1);
    putBe (b, (std::uint32_t) params.size());
    for (std::size_t i = 0; i < 28; ++i)
        b.push_back (i < name.size() ? (std::uint8_t) name[i] : 0);
    for (auto p : params)
        putFloatBe (b, p);
    return b;
}

/** Sixteen parameters: p[k] = first + k * step. */
inline std::vector<float> params16 (float first = 0.0f, float step = 0.05f)
{
    std::vector<float> p;
    for (int k = 0; k < 16; ++k)
        p.push_back (first + (float) k * step);
    return p;
}

/** A bank header declaring `declared` programs (156 bytes), then the programs given. */
inline Bytes bank (const std::vector<Bytes>& programs, std::uint32_t declared, const std::string& kind = "FxBk")
{
    Bytes b;
    put (b, "CcnK");
    putBe (b, 0);
    put (b, kind);
    putBe (b, 2);
    put (b, "DX10");
    putBe (b, 1);
    putBe (b, declared);
    b.resize (156, 0);
    for (const auto& p : programs)
        append (b, p);
    return b;
}

/** A bank of count programs named "P1", "P2", ... */
inline Bytes bankOf (int count)
{
    std::vector<Bytes> programs;
    for (int i = 0; i < count; ++i)
        programs.push_back (program ("P" + std::to_string (i + 1), params16 (0.01f * (float) (i % 50), 0.01f)));
    return bank (programs, (std::uint32_t) count);
}

/** The opaque form: the header of the kind given ("FPCh" or "FBCh") and a chunk of the plug-in's own. */
inline Bytes opaqueChunk (const std::string& kind)
{
    Bytes b;
    put (b, "CcnK");
    putBe (b, 200);
    put (b, kind);
    putBe (b, 1);
    put (b, "DX10");
    putBe (b, 1);
    putBe (b, 1);
    b.resize (kind == "FBCh" ? 156 : 56, 0);
    putBe (b, 64);
    for (int i = 0; i < 64; ++i)
        b.push_back ((std::uint8_t) i);
    return b;
}

//==============================================================================
struct Event
{
    int id;
    Bytes data;
};

/** The id, then the data: 1, 2 or 4 bytes as the id says, or for ids from 192 the length in
    7-bit groups, low first. */
inline Bytes eventBytes (const Event& e)
{
    Bytes b { (std::uint8_t) e.id };
    if (e.id >= 192)
    {
        auto n = (std::uint64_t) e.data.size();
        do
        {
            auto group = (std::uint8_t) (n & 0x7f);
            n >>= 7;
            b.push_back (n != 0 ? (std::uint8_t) (group | 0x80) : group);
        } while (n != 0);
    }
    append (b, e.data);
    return b;
}

/** "FLhd", a 6-byte header, "FLdt" with the events' length, then the events. */
inline Bytes flState (const std::vector<Event>& events)
{
    Bytes body;
    for (const auto& e : events)
        append (body, eventBytes (e));
    Bytes b;
    put (b, "FLhd");
    putLe (b, 6);
    putLe (b, 0);
    b.push_back (1);
    b.push_back (0);
    put (b, "FLdt");
    putLe (b, (std::uint32_t) body.size());
    append (b, body);
    return b;
}

inline Bytes utf16 (const std::string& text)
{
    Bytes b;
    for (char c : text)
    {
        b.push_back ((std::uint8_t) c);
        b.push_back (0);
    }
    b.push_back (0);
    b.push_back (0);
    return b;
}

inline Bytes text8 (const std::string& text)
{
    Bytes b (text.begin(), text.end());
    b.push_back (0);
    return b;
}

inline Bytes ints (const std::vector<std::int32_t>& values)
{
    Bytes b;
    for (auto v : values)
        putLe (b, (std::uint32_t) v);
    return b;
}

/** The DX10 plug-in's data: version, 21 values in 16.16 fixed point, the octave, padded to 92. */
inline Bytes dx10Data (const std::array<std::int32_t, 21>& fixed, std::int32_t octave, std::int32_t version = 1)
{
    std::vector<std::int32_t> v { version };
    v.insert (v.end(), fixed.begin(), fixed.end());
    v.push_back (octave);
    v.push_back (0);
    return ints (v);
}

inline std::array<std::int32_t, 21> fixedRamp()
{
    std::array<std::int32_t, 21> f {};
    for (int k = 0; k < 21; ++k)
        f[(size_t) k] = 65536 * k / 21;
    return f;
}

struct Osc
{
    std::int32_t shape, coarse, fine, detune;
};

/** The 3xOsc plug-in's data: version, then per oscillator k at 8 + 28 k: shape, coarse, fine,
    (unused), detune, with the levels of oscillators 2 and 3 at 28 and 56; 84 bytes. */
inline Bytes osc3Data (const std::array<Osc, 3>& osc, std::int32_t level2, std::int32_t level3, std::int32_t version = 11)
{
    std::vector<std::int32_t> v (21, 0);
    v[0] = version;
    for (int k = 0; k < 3; ++k)
    {
        const int base = (8 + 28 * k) / 4;
        v[(size_t) base] = osc[(size_t) k].shape;
        v[(size_t) base + 1] = osc[(size_t) k].coarse;
        v[(size_t) base + 2] = osc[(size_t) k].fine;
        v[(size_t) base + 4] = osc[(size_t) k].detune;
    }
    v[28 / 4] = level2;
    v[56 / 4] = level3;
    return ints (v);
}

/** An envelope event's data (36 bytes): raw fields as the file holds them. */
inline Bytes envelope (bool enabled, std::int32_t attack, std::int32_t hold, std::int32_t decay, std::int32_t sustain,
                       std::int32_t release, std::int32_t amount)
{
    return ints ({ 0, enabled ? 1 : 0, 0, attack, hold, decay, sustain, release, amount });
}

/** A plain 3xOsc state: saw, square an octave up and a sine, envelopes and filter given. */
inline Bytes osc3State (const std::vector<Event>& more = {})
{
    std::vector<Event> events { { 201, text8 ("3x Osc") },
                                { 213, osc3Data ({ Osc { 3, 0, 0, 0 }, Osc { 2, 12, 10, 0 }, Osc { 0, -24, 0, 0 } }, 64, 128) } };
    events.insert (events.end(), more.begin(), more.end());
    return flState (events);
}

inline Bytes dx10State() { return flState ({ { 201, utf16 ("DX10") }, { 213, dx10Data (fixedRamp(), 1) } }); }
} // namespace qv::bass::fixtures
