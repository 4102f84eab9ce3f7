#pragma once

/** Marks a function whose loops are worth compiling twice: for the baseline x86-64 processor and for one with
    AVX2, eight floats a step instead of four. The loader picks the copy for the processor it runs on. Helpers the
    loops call are inlined into each copy where they are marked always_inline; others run their baseline code.

    Both copies give the same values: AVX2 alone brings no fused multiply-add, so every sum and product rounds as
    in the baseline copy. Left out where a copy's resolver cannot run (ThreadSanitizer builds call it before the
    sanitizer is ready), with Clang (whose copies of member functions do not build) and on other processors.
*/
#if defined (__x86_64__) && defined (__GNUC__) && ! defined (__clang__) && ! defined (__SANITIZE_THREAD__)
 #define QUORVELLE_WIDE_LOOPS __attribute__ ((target_clones ("avx2", "default")))
#else
 #define QUORVELLE_WIDE_LOOPS
#endif
