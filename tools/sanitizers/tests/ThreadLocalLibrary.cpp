// A library loaded with dlopen whose thread-locals are a few bytes of plain data, as a plug-in
// bundle's are (JUCE's own): LeakProbe.cpp loads it.

namespace
{
thread_local int calls = 0;
}

extern "C" __attribute__ ((visibility ("default"))) int qvTouchThreadLocal()
{
    return ++calls;
}
