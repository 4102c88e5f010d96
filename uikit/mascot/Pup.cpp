/*
 * Moves the pup's state forward by one tick and starts its reactions to a pet or a served bowl.
 * pet and serve only set timers and flags; update then counts them down and derives movement, text
 * and face from them. The steps of update run in a fixed order, because later ones read what
 * earlier ones have just written. For rollover, trick and hop a negative value means not running.
 * The painter reads the same fields and writes scale, which the walking step needs.
 */
#include "uikit/mascot/Pup.h"

#include <algorithm>
#include <cmath>

namespace qv::mascot
{
namespace
{
void approach (float& value, float target, float rate, float dt)
{
    value += (1.0f - std::exp (-rate * dt)) * (target - value);
}
} // namespace

Pup::Pup()
{
    hearts.reserve (16);
}

// The order of faceNames must match enum Face, since the painter indexes faces by that value.
void Pup::loadFaces()
{
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i] = facePicture (faceNames[i]);
}

bool Pup::allFacesLoaded() const
{
    for (const auto& f : faces)
        if (! f.isValid())
            return false;
    return true;
}

void Pup::pet()
{
    petTime = 1.8f;
    // Negative ages stagger the hearts: update ages them all alike, so the second appears 0.3 s
    // and the third 0.6 s after the first.
    for (float age : { 0.0f, -0.3f, -0.6f })
        hearts.push_back (age);
    if (rollover < 0.0f && trick < 0.0f && need == noNeed && eatTime <= 0.0f && ! barking)
        rollover = 0.0f;
}

void Pup::serve (int kind)
{
    served = kind;
    need = noNeed;
    // drawBowl divides eatTime by this same 7 to show how full the bowl is. The thanks outlast the
    // meal by 13 - 7 = 6 s.
    eatTime = 7.0f;
    thanksTime = 13.0f;
    // Runs last, so the callback already sees the bowl as served.
    if (onServe)
        onServe();
}

void Pup::update (const Feed& feed, float dt, float width)
{
    // 1
    clock += dt;

    // 2: rest cycle
    if (feed.mayRest && feed.active)
    {
        restTime -= dt;
        if (restTime <= 0.0f)
        {
            resting = ! resting;
            restTime = resting ? 3.0f + 3.0f * random.nextFloat() : 5.0f + 4.0f * random.nextFloat();
        }
    }
    else
    {
        resting = false;
    }

    // 3
    barking = feed.bark;
    approach (energy, feed.mood, 3.0f, dt);
    approach (bounce, feed.level, feed.level > bounce ? 18.0f : 6.0f, dt);
    idleTime = feed.active ? 0.0f : idleTime + dt;

    // 4: roll-over
    if (rollover >= 0.0f)
    {
        const float before = rollover;
        rollover += dt;
        // Comparing the times before and after the step fires the hearts once, whatever the tick
        // length.
        if (before < 1.1f && rollover >= 1.1f)
        {
            hearts.push_back (0.0f);
            hearts.push_back (-0.35f);
        }
        if (rollover >= 3.4f || barking)
            rollover = -1.0f;
        else
            petTime = juce::jmax (petTime, 0.4f);
    }

    // 5: countdowns; eating and thanks wait for the pup to reach its bowl
    petTime = juce::jmax (0.0f, petTime - dt);
    if (! (eatTime > 0.0f && ! atBowl()))
    {
        eatTime = juce::jmax (0.0f, eatTime - dt);
        thanksTime = juce::jmax (0.0f, thanksTime - dt);
    }
    // Read after the countdown, so the tick that ends the meal already frees the pup.
    const bool isBusy = busy();

    // 6
    approach (eating, eatTime > 0.0f && atBowl() && ! barking ? 1.0f : 0.0f, 6.0f, dt);

    // 7
    const float sleepTarget = idleTime > 1.5f && petTime <= 0.0f && ! isBusy ? 1.0f : 0.0f;
    approach (sleep, sleepTarget, sleepTarget > sleep ? 1.5f : 5.0f, dt);
    const bool sadTarget = feed.active && feed.mood < -0.35f && ! isBusy;
    approach (sadness, sadTarget ? 1.0f : 0.0f, 4.0f, dt);

    // 8
    const bool free = sleepTarget == 0.0f && ! sadTarget && sleep < 0.1f && sadness < 0.1f && ! resting && ! barking
                      && rollover < 0.0f;

    // 9: walking
    float targetSpeed = 0.0f;
    if (pauseTime > 0.0f)
    {
        pauseTime = juce::jmax (0.0f, pauseTime - dt);
    }
    else if (free)
    {
        // The chance is per second and scaled by dt: 0.22 at 60 ticks a second is about 0.0037 per
        // tick.
        if (trick < 0.0f && random.nextFloat() < (energy > 0.5f ? 0.08f : 0.22f) * dt)
            pauseTime = 0.8f + 1.6f * random.nextFloat();
        if (pauseTime <= 0.0f)
        {
            if (random.nextFloat() < 0.04f * dt)
                direction = -direction;
            targetSpeed = energy > 0.5f ? 1.0f : 0.55f;
        }
    }
    if (isBusy && ! barking)
    {
        // A hungry or thirsty pup (or one with food waiting) goes to its bowl at the left end.
        direction = -1.0f;
        targetSpeed = position <= 0.01f ? 0.0f : 0.8f;
    }

    // 10
    approach (speed, targetSpeed, 5.0f, dt);
    // position is a fraction of the walkable width, so pixels per second are divided by it. At
    // scale 1 and width 424 that is 300 pixels, crossed in 5 s at full speed. The floor of 40
    // keeps a narrow view from dividing by zero or a negative number.
    position += speed * direction * 60.0f * scale * dt / juce::jmax (width - 124.0f * scale, 40.0f);
    if (position > 1.0f)
    {
        position = 1.0f;
        direction = -1.0f;
    }
    else if (position < 0.0f)
    {
        position = 0.0f;
        direction = isBusy ? -1.0f : 1.0f;
    }
    walkPhase += speed * dt * (energy > 0.5f ? 13.0f : 9.0f);

    // 11: tricks
    if (trick >= 0.0f)
    {
        trick += dt / 0.6f;
        if (trick >= 1.0f)
        {
            trick = -1.0f;
            hearts.push_back (0.0f);
        }
    }
    else
    {
        if (energy > 0.6f)
            trickCooldown -= dt;
        if (free && (feed.trickNow || (energy > 0.6f && trickCooldown <= 0.0f)))
        {
            trick = 0.0f;
            trickCooldown = 2.5f + 3.5f * random.nextFloat();
            pauseTime = 0.0f;
        }
    }

    // 12: hops
    if (feed.beat && sleep < 0.5f && sadness < 0.5f && rollover < 0.0f)
    {
        hop = 0.0f;
    }
    else if (hop >= 0.0f)
    {
        hop += dt / 0.3f;
        if (hop >= 1.0f)
            hop = -1.0f;
    }

    // 13: hearts
    for (auto& age : hearts)
        age += dt;
    hearts.erase (std::remove_if (hearts.begin(), hearts.end(), [] (float age) { return age > 1.4f; }), hearts.end());

    // 14: status text
    // The pup's own texts are made once, so a tick copies a shared string and allocates nothing.
    static const juce::String hungryLine (hungryText), thirstyLine (thirstyText), thanksFoodLine (thanksFoodText),
        thanksWaterLine (thanksWaterText);
    // The first match wins: the panel's message, then a need, then thanks.
    const juce::String* pick = nullptr;
    if (feed.message.isNotEmpty())
        pick = &feed.message;
    else if (need == hungry)
        pick = &hungryLine;
    else if (need == thirsty)
        pick = &thirstyLine;
    else if (thanksTime > 0.0f)
        pick = served == 1 ? &thanksFoodLine : &thanksWaterLine;
    if (pick != nullptr)
    {
        if (*pick != statusText)
        {
            statusText = *pick;
            typed = 0.0f;
        }
        approach (textShown, 1.0f, 6.0f, dt);
    }
    else
    {
        approach (textShown, 0.0f, 6.0f, dt);
        // The text is kept until it has faded almost fully, so it does not vanish at once.
        if (textShown < 0.02f)
            statusText.clear();
    }
    typed += 55.0f * dt;

    // 15: face
    int wanted = happy;
    if (sleepTarget == 1.0f || sleep > 0.5f)
        wanted = happy;
    else if (sadTarget)
        wanted = sad;
    else if (barking || trick >= 0.0f || hop >= 0.0f)
        wanted = excited;
    else if ((eatTime > 0.0f && position <= 0.02f)
             || (petTime <= 0.0f && ! isBusy && energy > 0.5f && speed > 0.3f))
        wanted = playful;
    faceAge += dt;
    // A face is held for 0.2 s to avoid flicker; only excited may cut in sooner.
    if (wanted != face && (faceAge > 0.2f || wanted == excited))
    {
        face = wanted;
        faceAge = 0.0f;
    }

    // 16: a waiting pup at its bowl jumps every 4 s for attention
    if (need != noNeed && position <= 0.02f && trick < 0.0f)
    {
        nagTime -= dt;
        if (nagTime <= 0.0f)
        {
            trick = 0.0f;
            nagTime = 4.0f;
        }
    }
}
} // namespace qv::mascot
