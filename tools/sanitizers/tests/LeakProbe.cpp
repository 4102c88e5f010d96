// Loads ThreadLocalLibrary with dlopen, has threads touch its thread-local, and exits with the
// threads still waiting, so that the leak check at exit scans them; with "leak" it also drops the
// only pointer to a block of 333 bytes. The tests beside it read what the leak check makes of it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

namespace
{
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
int touched = 0;
int (*touch)() = nullptr;

// The block is dropped in a call of its own, and the stack it used is overwritten afterwards, so
// that no stale copy of the pointer is left for the leak check to take as a reference.
__attribute__ ((noinline)) void dropABlock()
{
    void* volatile lost = std::malloc (333);
    std::memset (lost, 1, 333);
    lost = nullptr;
}

__attribute__ ((noinline)) void overwriteTheStack()
{
    volatile char junk[16384];
    for (auto& c : junk)
        c = 0;
}

void* touchAndStay (void*)
{
    touch();
    pthread_mutex_lock (&lock);
    ++touched;
    pthread_cond_broadcast (&changed);
    pthread_mutex_unlock (&lock);
    for (;;) // still there when the process exits
        pause();
    return nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    void* library = dlopen (QV_THREAD_LOCAL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::printf ("no library: %s\n", dlerror());
        return 2;
    }
    touch = reinterpret_cast<int (*)()> (dlsym (library, "qvTouchThreadLocal"));
    if (touch == nullptr)
        return 2;

    // Each thread's block is one small allocation; among this many, some land where the runtime
    // misreads them (Defaults.cpp.in).
    constexpr int threads = 64;
    for (int i = 0; i < threads; ++i)
    {
        pthread_t thread;
        if (pthread_create (&thread, nullptr, touchAndStay, nullptr) != 0)
            return 2;
        pthread_detach (thread);
    }
    pthread_mutex_lock (&lock);
    while (touched < threads)
        pthread_cond_wait (&changed, &lock);
    pthread_mutex_unlock (&lock);

    if (argc > 1 && std::strcmp (argv[1], "leak") == 0)
    {
        dropABlock();
        overwriteTheStack();
    }
    std::printf ("done\n");
    std::fflush (stdout);
    return 0;
}
