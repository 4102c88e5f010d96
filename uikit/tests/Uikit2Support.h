#pragma once

// Small helpers shared by the tests of the overlays, menus, mascot and live view.

#include "testing/TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace u2
{
/** A mouse event at pos (in c's coordinates) with the given buttons and modifiers. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods,
                                 juce::Component* originator = nullptr)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                             originator != nullptr ? originator : &c, now, pos, now, 1, false);
}

inline juce::MouseEvent leftClick (juce::Component& c, juce::Point<float> pos)
{
    return mouseAt (c, pos, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

inline juce::MouseEvent rightClick (juce::Component& c, juce::Point<float> pos)
{
    return mouseAt (c, pos, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
}

/** Writes the image as <name>.png under test-output/uikit2 and returns it. */
inline juce::Image savePng (const juce::Image& image, const juce::String& name)
{
    auto file = qtest::outputFolder ("uikit2").getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return image;
}

inline juce::Image snapshot (juce::Component& c, float scale = 1.0f)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

/** Pop-up menus, dialogs and clicks need a window system. Each test process that asks starts a
    private virtual X server of its own (Xvfb), so display tests run without xvfb-run, never see
    each other's windows or pointer when tests run in parallel, and never touch a real desktop;
    without Xvfb installed they fall back to an existing DISPLAY. A bare X server has no window
    manager, so some atoms JUCE sets on its windows do not exist; JUCE installs its forgiving X
    error handler only in stand-alone applications and Xlib's default one ends the process, so
    a forgiving one is put in place (Xlib is loaded by JUCE anyway). Call it before the first
    component is put on screen. */
inline bool haveDisplay()
{
    // Xvfb picks a free display number itself (-displayfd) and reports it once it accepts
    // connections; it is stopped with SIGTERM at exit so that it removes its lock and socket.
    struct Server
    {
        pid_t pid = -1;
        ~Server()
        {
            if (pid > 0)
            {
                ::kill (pid, SIGTERM);
                int status = 0;
                waitpid (pid, &status, 0);
            }
        }
    };
    static Server server;
    static const bool ready = [] {
        const char* xvfb = "/usr/bin/Xvfb";
        int fds[2] = { -1, -1 };
        if (access (xvfb, X_OK) == 0 && pipe (fds) == 0)
        {
            const auto fd = std::to_string (fds[1]);
            // fork and exec rather than a spawn helper, so that the server is told to stop when
            // this process ends in any way, a crash included.
            const pid_t parent = getpid();
            const pid_t pid = fork();
            if (pid == 0)
            {
                prctl (PR_SET_PDEATHSIG, SIGTERM);
                if (getppid() != parent)
                    _exit (1);
                close (fds[0]);
                const int null = open ("/dev/null", O_WRONLY);
                dup2 (null, 1);
                dup2 (null, 2);
                execl (xvfb, xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                       (char*) nullptr);
                _exit (127);
            }
            server.pid = pid;
            close (fds[1]);

            std::string number;
            pollfd wait { fds[0], POLLIN, 0 };
            while (server.pid > 0 && poll (&wait, 1, 5000) > 0)
            {
                char c = 0;
                if (read (fds[0], &c, 1) != 1 || c == '\n')
                    break;
                number += c;
            }
            close (fds[0]);
            if (! number.empty())
                setenv ("DISPLAY", (":" + number).c_str(), 1);
        }
        const char* d = std::getenv ("DISPLAY");
        if (d == nullptr || *d == 0)
            return false;

        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
        if (x11 == nullptr)
            return false;
        if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return false;

        // JUCE opens its window system once per process, with ":0.0" when DISPLAY was unset. If
        // an earlier test of this process opened it already, our windows would go elsewhere (or
        // nowhere): put one up and look for it on the server with a connection of our own.
        using OpenDisplay = void* (*) (const char*);
        using CloseDisplay = int (*) (void*);
        using RootWindow = unsigned long (*) (void*);
        using QueryTree = int (*) (void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*);
        using Free = int (*) (void*);
        auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
        auto root = reinterpret_cast<RootWindow> (dlsym (x11, "XDefaultRootWindow"));
        auto query = reinterpret_cast<QueryTree> (dlsym (x11, "XQueryTree"));
        auto release = reinterpret_cast<Free> (dlsym (x11, "XFree"));
        if (! (open && closeDisplay && root && query && release))
            return false;
        void* own = open (d);
        if (own == nullptr)
            return false;
        const auto windows = [&] {
            unsigned long rootReturn = 0, parent = 0, *children = nullptr;
            unsigned int n = 0;
            query (own, root (own), &rootReturn, &parent, &children, &n);
            if (children != nullptr)
                release (children);
            return n;
        };
        const auto before = windows();
        unsigned int during = before;
        {
            juce::Component probe;
            probe.setBounds (0, 0, 10, 10);
            probe.addToDesktop (0);
            probe.setVisible (true);
            qtest::pumpMessages (30);
            during = windows();
        }
        closeDisplay (own);
        if (during <= before)
            std::fprintf (stderr, "the window system was opened before the virtual display started: "
                                  "run display tests in a process of their own (ctest does)\n");
        return during > before;
    }();
    return ready;
}

/** A processor with a few float, bool and choice parameters (one not automatable). */
class TestProcessor : public juce::AudioProcessor
{
public:
    TestProcessor()
        : juce::AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo())),
          state (*this, nullptr, "PARAMS", layout())
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "drive", 1 }, "Drive", 0.0f, 1.0f, 0.5f));
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "tone", 1 }, "Tone", 0.0f, 1.0f, 0.5f));
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "mix", 1 }, "Mix", 0.0f, 1.0f, 1.0f));
        l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "punch", 1 }, "Punch", false));
        l.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "meter", 1 }, "Meter Readout", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f,
            juce::AudioParameterFloatAttributes().withAutomatable (false)));
        l.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "long", 1 },
            "A Parameter Name That Is Far Too Long To Show In One Menu Header Line", 0.0f, 1.0f, 0.0f));
        return l;
    }

    const juce::String getName() const override { return "Test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
};

inline int indexOf (juce::AudioProcessor& p, const juce::String& id)
{
    const auto& params = p.getParameters();
    for (int i = 0; i < params.size(); ++i)
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]))
            if (withId->paramID == id)
                return i;
    return -1;
}
} // namespace u2
