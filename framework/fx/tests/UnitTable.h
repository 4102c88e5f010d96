/*
 * Wraps effects in a type-erased adapter so that one test loop can prepare and run them the same
 * way. allUnits() returns a table of cases, and no effect is constructed until a case's factory is
 * called. Each call yields a unit with fresh state whose two lambdas share one effect: the first
 * prepares it, the second processes a stereo block in place with fixed settings. The tail length
 * and silence flag tell a sweep how long to feed zeros and how strictly to judge what is left.
 */
#pragma once

// Every effect unit in a busy setting, behind one small interface, for the sweeps that must
// cover all of them.

#include "framework/fx/Effects.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv::fxtest
{
// process overwrites n samples in each of the two buffers. A sweep also runs it without calling
// prepare, so an implementation needs usable state from construction.
struct Unit
{
    virtual ~Unit() = default;
    virtual void prepare (double rate) = 0;
    virtual void process (float* left, float* right, int n) = 0;
};

struct UnitCase
{
    // Also works as a key: the cost sweep skips names that start with "room" or "echo" because it
    // supplies its own versions of those, so a changed prefix changes what it runs.
    std::string name;
    std::function<std::unique_ptr<Unit>()> make;
    // The sweep judges only the last 0.1 s of this stretch: 6.0 at 48 kHz feeds 288000 zeros and
    // measures the final 4800.
    double tailSeconds;   // how long silence must run before the output is silent again
    bool exactSilence;    // the tail ends in exact zeros (else below a tiny floor)
};

template <typename Fn>
struct LambdaUnit : Unit
{
    std::function<void (double)> prep;
    Fn run;
    LambdaUnit (std::function<void (double)> p, Fn r) : prep (std::move (p)), run (std::move (r)) {}
    void prepare (double rate) override { prep (rate); }
    void process (float* l, float* r, int n) override { run (l, r, n); }
};

// Fn is deduced because a lambda's type cannot be written out. std::function requires prep to be
// copyable, so the effects are captured by shared_ptr; a captured unique_ptr would not compile.
template <typename Fn>
std::unique_ptr<Unit> makeUnit (std::function<void (double)> prep, Fn run)
{
    return std::make_unique<LambdaUnit<Fn>> (std::move (prep), std::move (run));
}

inline std::vector<UnitCase> allUnits()
{
    std::vector<UnitCase> units;

    for (int type = 0; type < 3; ++type)
        units.push_back ({ "chorus type " + std::to_string (type), [type]
                           {
                               auto c = std::make_shared<fx::Chorus>();
                               return makeUnit ([c] (double rate) { c->prepare (rate); },
                                                [c, type] (float* l, float* r, int n)
                                                {
                                                    float* ls[3] = { l, nullptr, nullptr };
                                                    float* rs[3] = { r, nullptr, nullptr };
                                                    c->process (ls, rs, n, 1.0f, 2.0f, type);
                                                });
                           },
                           1.0, true });

    // With a tail of 0.1 s the judged stretch is the whole tail, so the output must be exactly
    // zero from the first silent sample.
    units.push_back ({ "tremolo", []
                       {
                           auto t = std::make_shared<fx::Tremolo>();
                           auto phase = std::make_shared<double> (0.0);
                           // Starts at 48 kHz so that inc is finite when process runs before
                           // prepare; a zero here would make it a division by zero.
                           auto rate = std::make_shared<double> (48000.0);
                           return makeUnit ([t, rate] (double fs) { *rate = fs, t->prepare (fs); },
                                            [t, phase, rate] (float* l, float* r, int n)
                                            {
                                                float* ls[3] = { l, nullptr, nullptr };
                                                float* rs[3] = { r, nullptr, nullptr };
                                                // Phase counts cycles, so 6 Hz at 48 kHz gives
                                                // 0.000125 per sample and a 256-sample block
                                                // advances it by 0.032. Subtracting the floor
                                                // afterwards keeps the phase from 0 up to 1 for the
                                                // next block, whatever the block length.
                                                const double inc = 6.0 / *rate;
                                                t->process (ls, rs, n, 1.0f, *phase, inc, fx::Tremolo::sine, true);
                                                *phase += n * inc;
                                                *phase -= std::floor (*phase);
                                            });
                       },
                       0.1, true });

    for (int type = 0; type < 3; ++type)
        units.push_back ({ "echo type " + std::to_string (type), [type]
                           {
                               auto e = std::make_shared<fx::Echo>();
                               // The values bind by position, so they must follow the member order
                               // of EchoSettings. The lambda keeps its own copy and passes the
                               // same settings with every block.
                               fx::EchoSettings s { 1.0f, 0.1f, 0.7f, 250.0f, 6000.0f, 0.5f, type, true };
                               return makeUnit ([e] (double rate) { e->prepare (rate); },
                                                [e, s] (float* l, float* r, int n) { e->process (l, r, n, s); });
                           },
                           6.0, false });

    for (int type = 0; type < 4; ++type)
        units.push_back ({ "room type " + std::to_string (type), [type]
                           {
                               auto room = std::make_shared<fx::Room>();
                               fx::RoomSettings s { 1.0f, 0.3f, 20.0f, 160.0f, 12000.0f, 0.5f, type, false };
                               return makeUnit ([room] (double rate) { room->prepare (rate); },
                                                [room, s] (float* l, float* r, int n) { room->process (l, r, n, s); });
                           },
                           10.0, false });

    for (int type = 0; type < 7; ++type)
        units.push_back ({ "drive type " + std::to_string (type), [type]
                           {
                               auto d = std::make_shared<fx::Drive>();
                               return makeUnit ([d] (double rate) { d->prepare (rate); },
                                                [d, type] (float* l, float* r, int n)
                                                {
                                                    d->setAmount (0.8f);
                                                    d->process (0, type, l, r, n);
                                                });
                           },
                           2.0, true });

    units.push_back ({ "cuts", []
                       {
                           auto c = std::make_shared<fx::Cuts>();
                           return makeUnit ([c] (double rate) { c->prepare (rate); },
                                            [c] (float* l, float* r, int n) { c->process (l, r, n, 2000.0f, 200.0f); });
                       },
                       0.5, true });

    units.push_back ({ "sample-rate reduction", []
                       {
                           auto d = std::make_shared<fx::Downsample>();
                           return makeUnit ([d] (double rate) { d->prepare (rate); },
                                            [d] (float* l, float* r, int n) { d->process (l, r, n, 0.7f); });
                       },
                       0.5, true });

    for (bool cut : { false, true })
        units.push_back ({ std::string ("eq") + (cut ? " with cuts" : " with shelves"), [cut]
                           {
                               auto eq = std::make_shared<fx::Eq3>();
                               // Both trailing flags take the value of cut, so one case runs with
                               // both off and the other with both on; the remaining values are the
                               // same.
                               fx::Eq3Params p { 6.0f, -6.0f, 800.0f, 3.0f, 120.0f, 6000.0f, 2.0f, cut, cut };
                               return makeUnit ([eq] (double rate) { eq->prepare (rate); },
                                                [eq, p] (float* l, float* r, int n) { eq->process (l, r, n, p); });
                           },
                           0.5, true });

    units.push_back ({ "band compressor", []
                       {
                           auto c = std::make_shared<fx::BandComp>();
                           fx::BandCompParams p;
                           p.on = true;
                           // All three thresholds are equal while only the middle makeup is
                           // changed; members not set here keep their defaults.
                           p.threshold[0] = p.threshold[1] = p.threshold[2] = -30.0f;
                           p.makeup[1] = 6.0f;
                           return makeUnit ([c] (double rate) { c->prepare (rate); },
                                            [c, p] (float* l, float* r, int n) { c->process (l, r, n, p); });
                       },
                       1.0, true });
    return units;
}
} // namespace qv::fxtest
