// The one switch of the vector paths: SSE2, which every x86-64 processor
// has. Each vector path stands beside a plain one that does the same.
#ifndef RELEASEDIFF_INTERNAL_SIMD_SSE2_H_
#define RELEASEDIFF_INTERNAL_SIMD_SSE2_H_

// Defined where the vector paths are built. Elsewhere, and in builds with
// RELEASEDIFF_PORTABLE (the portable preset, which runs every test on the
// plain paths), the plain paths are.
//
// A vector path is kept only where it saves at least 1% of a run's
// instructions on some shape of bench/ against its plain path (bench/RESULTS.md
// has the figures); each names the test that holds it.
#if defined(__SSE2__) && !defined(RELEASEDIFF_PORTABLE)
#define RELEASEDIFF_SSE2 1
#include <emmintrin.h>
#endif

#endif  // RELEASEDIFF_INTERNAL_SIMD_SSE2_H_
