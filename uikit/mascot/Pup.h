#pragma once

// The mascot: the pup's state and its per-tick update (mascot::Pup), and what a panel hands it
// every tick (mascot::Feed). Drawing is in Scene.h; the component that shows it is View.h.
//
// Threading: message thread only (the owning panel's timer and paint). Times are in seconds;
// smoothed values approach their targets by value += (1 - exp (-rate * dt)) * (target - value).

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace qv::mascot
{
/** What a panel hands the pup on each tick. */
struct Feed
{
    bool active = false;    // sound heard recently (quiet for less than 0.5 s)
    float mood = 1.0f;      // 1 content; below -0.35 while active makes the pup sad
    float spare = 0.0f;     // not read by the pup
    bool trickNow = false;  // a trick as soon as the pup is free
    bool mayRest = true;    // while active, alternate roaming and resting
    bool bark = false;      // "WOOF!" while set
    bool beat = false;      // a beat this tick: the pup hops
    float level = 0.0f;     // 0..1, the music level the pup bounces to
    std::array<juce::String, 6> lines; // not read by the pup; views with more lines use them
    juce::String message;   // shown as the pup's status text when not empty
};

/** The names of the four pictures, in the order of Pup::faces. */
inline constexpr const char* faceNames[4] = { "pup_sad_png", "pup_happy_png", "pup_excited_png", "pup_playful_png" };

/** One of the embedded face pictures by name (see faceNames); an invalid image for other names. */
juce::Image facePicture (const juce::String& name);

class Pup
{
public:
    enum Face { sad = 0, happy = 1, excited = 2, playful = 3 };
    enum Need { noNeed = 0, hungry = 1, thirsty = 2 };

    Pup();

    /** Fills faces from the four embedded pictures; a missing one stays empty. */
    void loadFaces();

    /** Advances the state by dt seconds; width is the view's width in pixels. */
    void update (const Feed& feed, float dt, float width);

    /** A pet: wags for 1.8 s with three hearts, and rolls over when nothing else runs. */
    void pet();

    /** Serves the bowl (1 food, 2 water): eating and thanks begin, then onServe runs. */
    void serve (int kind);

    bool allFacesLoaded() const;
    bool atBowl() const { return position <= 0.02f && speed < 0.2f; }
    bool busy() const { return need != noNeed || eatTime > 0.0f; }

    std::array<juce::Image, 4> faces;
    std::function<void()> onServe;
    juce::Rectangle<float> bodyRect, bowlRect; // where the picture and the bowl were last drawn

    juce::Random random { 7 };
    float clock = 0.0f;
    float energy = 0.0f;
    float sleep = 1.0f;
    float sadness = 0.0f;
    float idleTime = 10.0f;
    float speed = 0.0f;
    float position = 0.5f;
    float direction = 1.0f;
    float walkPhase = 0.0f;
    float pauseTime = 0.0f;
    float bounce = 0.0f;
    float trick = -1.0f;
    float hop = -1.0f;
    float trickCooldown = 3.0f;
    float textShown = 0.0f;
    float typed = 0.0f;
    float scale = 1.0f;
    juce::String statusText;
    int face = happy;
    int need = noNeed;
    int served = 0;
    float rollover = -1.0f;
    float eating = 0.0f;
    float petTime = 0.0f;
    float eatTime = 0.0f;
    float thanksTime = 0.0f;
    float nagTime = 1.0f;
    float faceAge = 10.0f;
    float restTime = 4.0f;
    bool resting = false;
    bool barking = false;
    std::vector<float> hearts; // ages in seconds; a negative age delays a heart

    // Caches of the painter (Scene.h): the half-size frame and ground layer.
    juce::Image sceneImage, groundImage;
    juce::Point<int> groundSize { -1, -1 };

    static constexpr const char* hungryText =
        "I'm hungry! Click my bowl to feed me. Then take five yourself: your ears will thank you.";
    static constexpr const char* thirstyText =
        "I'm thirsty! Click my bowl for some water, and grab a glass for yourself while you're at it.";
    static constexpr const char* thanksFoodText =
        "Yum, thank you! Now stretch your legs for a few minutes. Your mix will sound fresher when you're back.";
    static constexpr const char* thanksWaterText =
        "Ahh, lovely. Thank you! Have a sip yourself and rest your ears for a moment.";
};
} // namespace qv::mascot
