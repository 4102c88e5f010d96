// Counting replacements of the allocator and of pthread_mutex_lock, for programs that host
// plug-ins and want to know whether processBlock allocates or locks.
//
// Linked as an object library into an executable that exports these names (exports.list): the
// executable comes first in the global symbol scope, so a plug-in loaded later with dlopen binds
// its malloc, operator new and pthread_mutex_lock calls to these. Everything forwards to glibc
// (__libc_* entry points and the next pthread_mutex_lock in the lookup order), so memory and locks
// behave exactly as before; the hooks only count, and only on a thread inside a watched call
// (between qv_rt_enter and qv_rt_leave).
//
// Under AddressSanitizer or ThreadSanitizer the sanitizer owns the heap and watches the locks:
// memory from glibc's allocator handed to code the sanitizer instruments (or freed through it)
// is a crash, and a lock it never saw is a false race. The sanitizers' runtimes define their
// replacements as __interceptor_<name> (in the program with clang, in libasan/libtsan with gcc);
// when those are present the hooks forward to them instead, and to glibc only when they are not.
//
// Nothing here may allocate, lock or use anything with a dynamic initialiser: these functions run
// before main, inside the allocator's own callers, and on threads being created or torn down.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <dlfcn.h>
#include <link.h>
#include <new>
#include <pthread.h>
#include <unistd.h>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

// Null unless a sanitizer's runtime is linked in.
__attribute__ ((weak)) void* __interceptor_malloc (size_t);
__attribute__ ((weak)) void* __interceptor_calloc (size_t, size_t);
__attribute__ ((weak)) void* __interceptor_realloc (void*, size_t);
__attribute__ ((weak)) void* __interceptor_memalign (size_t, size_t);
__attribute__ ((weak)) void __interceptor_free (void*);
__attribute__ ((weak)) int __interceptor_pthread_mutex_lock (pthread_mutex_t*);
__attribute__ ((weak)) int __interceptor_pthread_mutex_unlock (pthread_mutex_t*);

struct QvRtCall
{
    std::uint64_t allocations, frees, locks;
    std::size_t lastAllocationSize;
    const void* lastTopLevelMutex;
    const void* lockedMutexes[8];
    int lockedCount;
};
}

namespace
{
inline void* heapAllocate (size_t n) noexcept
{
    return __interceptor_malloc != nullptr ? __interceptor_malloc (n) : __libc_malloc (n);
}

inline void* heapCalloc (size_t count, size_t n) noexcept
{
    return __interceptor_calloc != nullptr ? __interceptor_calloc (count, n) : __libc_calloc (count, n);
}

inline void* heapRealloc (void* p, size_t n) noexcept
{
    return __interceptor_realloc != nullptr ? __interceptor_realloc (p, n) : __libc_realloc (p, n);
}

inline void* heapAligned (size_t alignment, size_t n) noexcept
{
    return __interceptor_memalign != nullptr ? __interceptor_memalign (alignment, n) : __libc_memalign (alignment, n);
}

inline void heapFree (void* p) noexcept
{
    if (__interceptor_free != nullptr)
        __interceptor_free (p);
    else
        __libc_free (p);
}

// Per-thread state of the current process call. Initial-exec TLS of the executable is reached
// without allocating, so the hooks may use it from anywhere.
#define QV_TLS static thread_local __attribute__ ((tls_model ("initial-exec")))
QV_TLS int inside = 0;
QV_TLS bool skipHostCode = false; // calls made from this program's own code are the host's
QV_TLS const void* frameworkMutex = nullptr; // the wrapper's callback lock, when known
QV_TLS bool frameworkHeld = false;
QV_TLS int depth = 0; // mutexes this thread locked during the call and still holds
QV_TLS const void* lastTopLevel = nullptr;
QV_TLS std::uint64_t callAllocations = 0, callFrees = 0, callLocks = 0;
QV_TLS std::size_t callLastSize = 0;
// Mutexes the framework takes in every plug-in (a parameter's listener lock, say), which the
// caller learned and does not want counted; and the distinct mutexes that were counted.
constexpr int mutexSlots = 8;
QV_TLS const void* ignoredMutexes[mutexSlots] = {};
QV_TLS int ignoredCount = 0;
QV_TLS const void* lockedMutexes[mutexSlots] = {};
QV_TLS int lockedCount = 0;

// The executable's mapped range, found before main. A call whose return address lies in it was
// made by the host program itself (JUCE's hosting code, the checks), not by the plug-in.
std::uintptr_t executableStart = 0, executableEnd = 0;

int findExecutable (dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != 0)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        const auto lo = (std::uintptr_t) info->dlpi_addr + ph.p_vaddr;
        const auto hi = lo + ph.p_memsz;
        if (executableStart == 0 || lo < executableStart)
            executableStart = lo;
        if (hi > executableEnd)
            executableEnd = hi;
    }
    return 1;
}

inline bool fromHost (const void* caller) noexcept
{
    const auto a = (std::uintptr_t) caller;
    return skipHostCode && a >= executableStart && a < executableEnd;
}

inline bool counting() noexcept { return inside > 0 && (frameworkMutex == nullptr || frameworkHeld); }

inline void noteAllocation (size_t n, const void* caller) noexcept
{
    if (counting() && ! fromHost (caller))
    {
        ++callAllocations;
        callLastSize = n;
    }
}

inline void noteFree (void* p, const void* caller) noexcept
{
    if (p != nullptr && counting() && ! fromHost (caller))
        ++callFrees;
}

inline bool isIgnored (const void* m) noexcept
{
    for (int i = 0; i < ignoredCount; ++i)
        if (ignoredMutexes[i] == m)
            return true;
    return false;
}

inline void noteLocked (const void* m) noexcept
{
    for (int i = 0; i < lockedCount; ++i)
        if (lockedMutexes[i] == m)
            return;
    if (lockedCount < mutexSlots)
        lockedMutexes[lockedCount++] = m;
}

inline void noteLock (const void* m, const void* caller) noexcept
{
    if (inside <= 0 || fromHost (caller))
        return;
    if (depth == 0)
        lastTopLevel = m;
    ++depth;
    if (m == frameworkMutex)
        frameworkHeld = true;
    else if (counting() && ! isIgnored (m))
    {
        ++callLocks;
        noteLocked (m);
    }
}

inline void noteUnlock (const void* m, const void* caller) noexcept
{
    if (inside <= 0 || fromHost (caller))
        return;
    if (depth > 0)
        --depth;
    if (m == frameworkMutex)
        frameworkHeld = false;
}

using LockFn = int (*) (pthread_mutex_t*);
std::atomic<LockFn> realLock { nullptr }, realUnlock { nullptr };

// sanitizerFn: the sanitizer's own replacement, when one is linked in; else the next definition.
LockFn resolve (std::atomic<LockFn>& slot, const char* name, LockFn sanitizerFn) noexcept
{
    auto fn = slot.load (std::memory_order_acquire);
    if (fn == nullptr)
    {
        fn = sanitizerFn != nullptr ? sanitizerFn : reinterpret_cast<LockFn> (dlsym (RTLD_NEXT, name));
        slot.store (fn, std::memory_order_release);
    }
    return fn;
}

inline LockFn lockFn() noexcept { return resolve (realLock, "pthread_mutex_lock", __interceptor_pthread_mutex_lock); }
inline LockFn unlockFn() noexcept { return resolve (realUnlock, "pthread_mutex_unlock", __interceptor_pthread_mutex_unlock); }

// Before main, so that no watched call is ever the one that looks these up (dlsym may allocate).
__attribute__ ((constructor)) void initialiseHooks()
{
    dl_iterate_phdr (findExecutable, nullptr);
    lockFn();
    unlockFn();
}

void* alignedOrNull (size_t alignment, size_t n, const void* caller) noexcept
{
    noteAllocation (n, caller);
    return heapAligned (alignment, n == 0 ? 1 : n);
}

void* newOrThrow (size_t n, const void* caller)
{
    noteAllocation (n, caller);
    for (;;)
    {
        if (void* p = heapAllocate (n == 0 ? 1 : n))
            return p;
        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

void* newAlignedOrThrow (size_t n, std::align_val_t a, const void* caller)
{
    noteAllocation (n, caller);
    for (;;)
    {
        if (void* p = heapAligned (static_cast<size_t> (a), n == 0 ? 1 : n))
            return p;
        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

inline void deleteAny (void* p, const void* caller) noexcept
{
    noteFree (p, caller);
    heapFree (p);
}
} // namespace

extern "C"
{
__attribute__ ((visibility ("default"))) void qv_rt_enter (const void* framework, int skipHost)
{
    if (inside++ > 0)
        return;
    skipHostCode = skipHost != 0;
    frameworkMutex = framework;
    frameworkHeld = false;
    depth = 0;
    lastTopLevel = nullptr;
    callAllocations = callFrees = callLocks = 0;
    callLastSize = 0;
    ignoredCount = 0;
    lockedCount = 0;
}

// After qv_rt_enter, for the rest of the outermost call on this thread.
__attribute__ ((visibility ("default"))) void qv_rt_ignore (const void* const* mutexes, int count)
{
    if (inside <= 0)
        return;
    ignoredCount = 0;
    for (int i = 0; i < count && i < mutexSlots; ++i)
        ignoredMutexes[ignoredCount++] = mutexes[i];
}

__attribute__ ((visibility ("default"))) void qv_rt_leave (QvRtCall* out)
{
    if (inside > 0 && --inside > 0)
        return;
    out->allocations = callAllocations;
    out->frees = callFrees;
    out->locks = callLocks;
    out->lastAllocationSize = callLastSize;
    out->lastTopLevelMutex = lastTopLevel;
    out->lockedCount = lockedCount;
    for (int i = 0; i < lockedCount; ++i)
        out->lockedMutexes[i] = lockedMutexes[i];
    ignoredCount = 0;
    frameworkMutex = nullptr;
    frameworkHeld = false;
}

__attribute__ ((visibility ("default"))) void* malloc (size_t n)
{
    noteAllocation (n, __builtin_return_address (0));
    return heapAllocate (n);
}

__attribute__ ((visibility ("default"))) void* calloc (size_t count, size_t n)
{
    noteAllocation (count * n, __builtin_return_address (0));
    return heapCalloc (count, n);
}

__attribute__ ((visibility ("default"))) void* realloc (void* p, size_t n)
{
    noteAllocation (n, __builtin_return_address (0));
    return heapRealloc (p, n);
}

__attribute__ ((visibility ("default"))) void free (void* p) { deleteAny (p, __builtin_return_address (0)); }

__attribute__ ((visibility ("default"))) void* memalign (size_t alignment, size_t n) { return alignedOrNull (alignment, n, __builtin_return_address (0)); }

__attribute__ ((visibility ("default"))) void* aligned_alloc (size_t alignment, size_t n) { return alignedOrNull (alignment, n, __builtin_return_address (0)); }

__attribute__ ((visibility ("default"))) void* valloc (size_t n) { return alignedOrNull ((size_t) sysconf (_SC_PAGESIZE), n, __builtin_return_address (0)); }

__attribute__ ((visibility ("default"))) void* pvalloc (size_t n)
{
    const auto page = (size_t) sysconf (_SC_PAGESIZE);
    return alignedOrNull (page, (n + page - 1) / page * page, __builtin_return_address (0));
}

__attribute__ ((visibility ("default"))) int posix_memalign (void** out, size_t alignment, size_t n)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment % sizeof (void*) != 0)
        return EINVAL;
    void* p = alignedOrNull (alignment, n, __builtin_return_address (0));
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}

__attribute__ ((visibility ("default"))) int pthread_mutex_lock (pthread_mutex_t* m)
{
    noteLock (m, __builtin_return_address (0));
    return lockFn() (m);
}

__attribute__ ((visibility ("default"))) int pthread_mutex_unlock (pthread_mutex_t* m)
{
    noteUnlock (m, __builtin_return_address (0));
    return unlockFn() (m);
}
}

__attribute__ ((visibility ("default"))) void* operator new (size_t n) { return newOrThrow (n, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void* operator new[] (size_t n) { return newOrThrow (n, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void* operator new (size_t n, const std::nothrow_t&) noexcept
{
    noteAllocation (n, __builtin_return_address (0));
    return heapAllocate (n == 0 ? 1 : n);
}
__attribute__ ((visibility ("default"))) void* operator new[] (size_t n, const std::nothrow_t&) noexcept
{
    noteAllocation (n, __builtin_return_address (0));
    return heapAllocate (n == 0 ? 1 : n);
}
__attribute__ ((visibility ("default"))) void* operator new (size_t n, std::align_val_t a) { return newAlignedOrThrow (n, a, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void* operator new[] (size_t n, std::align_val_t a) { return newAlignedOrThrow (n, a, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void* operator new (size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return alignedOrNull (static_cast<size_t> (a), n, __builtin_return_address (0));
}
__attribute__ ((visibility ("default"))) void* operator new[] (size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return alignedOrNull (static_cast<size_t> (a), n, __builtin_return_address (0));
}

__attribute__ ((visibility ("default"))) void operator delete (void* p) noexcept { deleteAny (p, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void operator delete[] (void* p) noexcept { deleteAny (p, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void operator delete (void* p, size_t) noexcept { deleteAny (p, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void operator delete[] (void* p, size_t) noexcept { deleteAny (p, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void operator delete (void* p, const std::nothrow_t&) noexcept { deleteAny (p, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void operator delete[] (void* p, const std::nothrow_t&) noexcept { deleteAny (p, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void operator delete (void* p, std::align_val_t) noexcept { deleteAny (p, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void operator delete[] (void* p, std::align_val_t) noexcept { deleteAny (p, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void operator delete (void* p, size_t, std::align_val_t) noexcept { deleteAny (p, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void operator delete[] (void* p, size_t, std::align_val_t) noexcept { deleteAny (p, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { deleteAny (p, __builtin_return_address (0)); }
__attribute__ ((visibility ("default"))) void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { deleteAny (p, __builtin_return_address (0)); }
