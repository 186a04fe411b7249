#pragma once

/** Marks a function whose loops are elementwise arithmetic on arrays of doubles to be compiled
    twice, for the x86-64 baseline (two doubles per vector) and for AVX (four), the processor
    picking one when the module loads. Only AVX itself is asked for, not FMA: without fused
    multiply-adds every element gets the same operations in the same order at either width, so both
    versions give the same results bit for bit. Where the loader cannot choose between versions
    (Windows has no indirect functions), the baseline version is the only one; so it is with Clang,
    which wants the mark on every declaration rather than on the definition alone, and under
    ThreadSanitizer, whose instrumented code cannot run when the loader makes the choice. */
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define SARVANE_WIDE_VECTORS __attribute__ ((target_clones ("avx", "default")))
#else
#define SARVANE_WIDE_VECTORS
#endif
