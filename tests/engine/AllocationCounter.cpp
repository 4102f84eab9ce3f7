/*
 * Counts the heap allocations and the pthread lock and condition calls that a thread makes while a
 * ScopedCount is alive on it. It does so by defining the global functions themselves: operator new
 * and delete, and, outside sanitizer builds, the malloc family and the pthread calls. Each
 * replacement notes the call and then hands it to the C library. The flag and the counters are
 * thread-local, so work on other threads does not show up.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // Address and thread sanitizers put their own malloc and pthread functions in place, which a
 // second set here would clash with. GCC announces them with these macros, Clang through
 // __has_feature.
 #define QUORVELLE_COUNT_MALLOC 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define QUORVELLE_COUNT_MALLOC 0
 #endif
#endif

#ifndef QUORVELLE_COUNT_MALLOC
 #define QUORVELLE_COUNT_MALLOC 1
#endif

namespace
{
    // Plain thread-locals with constant initialisation: safe to touch from inside malloc.
    thread_local bool counting = false;
    // Running totals that are not reset; a ScopedCount compares two readings.
    thread_local std::size_t allocationsOnThisThread = 0;
    thread_local std::size_t locksOnThisThread = 0;

    inline void noteAllocation() noexcept
    {
        if (counting)
            ++allocationsOnThisThread;
    }

    inline void noteLock() noexcept
    {
        if (counting)
            ++locksOnThisThread;
    }
}

#if QUORVELLE_COUNT_MALLOC
namespace
{
    /** The C library's own function of a name, looked up once. */
    template <typename Function>
    Function next (Function& cached, const char* name) noexcept
    {
        // RTLD_NEXT searches the libraries after this one. A plain call by name would come
        // straight back to the replacement and recurse without end.
        if (cached == nullptr)
            cached = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        return cached;
    }

    using MutexCall = int (*) (pthread_mutex_t*);
    using TimedMutexCall = int (*) (pthread_mutex_t*, const timespec*);
    using CondWait = int (*) (pthread_cond_t*, pthread_mutex_t*);
    using CondTimedWait = int (*) (pthread_cond_t*, pthread_mutex_t*, const timespec*);
    using CondCall = int (*) (pthread_cond_t*);

    MutexCall realLock = nullptr, realTryLock = nullptr;
    TimedMutexCall realTimedLock = nullptr;
    CondWait realWait = nullptr;
    CondTimedWait realTimedWait = nullptr;
    CondCall realSignal = nullptr, realBroadcast = nullptr;
}

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        noteLock();
        return next (realLock, "pthread_mutex_lock") (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        // Attempts count, whether or not the mutex was free.
        noteLock();
        return next (realTryLock, "pthread_mutex_trylock") (mutex);
    }

    int pthread_mutex_timedlock (pthread_mutex_t* mutex, const timespec* until)
    {
        noteLock();
        return next (realTimedLock, "pthread_mutex_timedlock") (mutex, until);
    }

    int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
    {
        noteLock();
        return next (realWait, "pthread_cond_wait") (condition, mutex);
    }

    int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until)
    {
        // Noted once on entry, before the wait, however long it lasts or however it ends.
        noteLock();
        return next (realTimedWait, "pthread_cond_timedwait") (condition, mutex, until);
    }

    int pthread_cond_signal (pthread_cond_t* condition)
    {
        // Waking others counts too, so the lock count covers more than waiting for a mutex.
        noteLock();
        return next (realSignal, "pthread_cond_signal") (condition);
    }

    int pthread_cond_broadcast (pthread_cond_t* condition)
    {
        noteLock();
        return next (realBroadcast, "pthread_cond_broadcast") (condition);
    }
}
#endif

#if QUORVELLE_COUNT_MALLOC
extern "C"
{
    // glibc's own entry points under other names. Calling them needs no dlsym, which may itself
    // allocate and so end up back in malloc.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        // Each call counts, even one that shrinks the block or leaves it in place.
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        // posix_memalign reports failure through its return value, which is why the error number
        // is returned here.
        return *result != nullptr ? 0 : 12; // ENOMEM
    }
}
#endif

namespace
{
    void* allocate (std::size_t size)
    {
        // With the malloc family counted, malloc itself counts this one.
        if (! QUORVELLE_COUNT_MALLOC)
            noteAllocation();

        // malloc may return null for a size of 0, but operator new must give a non-null pointer,
        // so an empty request asks for one byte.
        if (auto* pointer = std::malloc (size > 0 ? size : 1))
            return pointer;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        if (! QUORVELLE_COUNT_MALLOC)
            noteAllocation();

        auto align = (std::size_t) alignment;
        // posix_memalign rejects alignments below the size of a pointer; on a 64-bit system a
        // request for 4 becomes 8.
        if (align < sizeof (void*))
            align = sizeof (void*);

        void* pointer = nullptr;
        if (posix_memalign (&pointer, align, size > 0 ? size : 1) == 0)
            return pointer;

        throw std::bad_alloc();
    }
}

void* operator new (std::size_t size)                                     { return allocate (size); }
void* operator new[] (std::size_t size)                                   { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment)         { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment)       { return allocateAligned (size, alignment); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow form may not let the exception out, so a failure turns into null.
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

// Plain and aligned blocks both come from the malloc family, so free fits all the forms below.
// Releasing memory is not counted.
void operator delete (void* pointer) noexcept                                   { std::free (pointer); }
void operator delete[] (void* pointer) noexcept                                 { std::free (pointer); }
void operator delete (void* pointer, std::size_t) noexcept                      { std::free (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept                    { std::free (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept                 { std::free (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept               { std::free (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept    { std::free (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept  { std::free (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept            { std::free (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept          { std::free (pointer); }

namespace allocations
{
    // Lets a test find out whether direct malloc calls are seen. When this is false, operator new
    // still counts through allocate and allocateAligned.
    bool countsMalloc() noexcept { return QUORVELLE_COUNT_MALLOC != 0; }
    // Follows the same switch, because the pthread replacements are compiled under it; when it is
    // false, lock counts stay at 0.
    bool countsLocks() noexcept  { return QUORVELLE_COUNT_MALLOC != 0; }

    // Takes both readings before counting starts. If the thread's total stands at 40 here and
    // three allocations follow, count gives 43 - 40 = 3.
    ScopedCount::ScopedCount() noexcept : start (allocationsOnThisThread), lockStart (locksOnThisThread)
    {
        counting = true;
    }

    ScopedCount::~ScopedCount() noexcept
    {
        // The flag is a plain bool, not a depth, and belongs to the thread: keep one scope alive
        // at a time and end it on the thread that began it.
        counting = false;
    }

    // Can be read while the scope is still running, but has to be called on the thread that built
    // it, since it reads the calling thread's total.
    std::size_t ScopedCount::count() const noexcept
    {
        return allocationsOnThisThread - start;
    }

    std::size_t ScopedCount::lockCount() const noexcept
    {
        return locksOnThisThread - lockStart;
    }
}
