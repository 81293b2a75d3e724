#include "platform/vector_state.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define KRV_X86_VECTOR_STATE 1
#endif

namespace krv {

#ifdef KRV_X86_VECTOR_STATE

namespace {

bool hasAvx() {
  static const bool avx = __builtin_cpu_supports("avx");
  return avx;
}

// XGETBV with ECX = 1 gives the state components in use; the processor tells whether it
// has that form in CPUID leaf 0xD, sub-leaf 1, EAX bit 2.
bool reportsStateInUse() {
  static const bool reports = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return hasAvx() && __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) && (eax & (1u << 2)) != 0;
  }();
  return reports;
}

__attribute__((target("avx"))) void zeroUpper() { _mm256_zeroupper(); }

}  // namespace

void ClearUpperVectorState() {
  if (hasAvx()) zeroUpper();
}

bool UpperVectorStateInUse() {
  if (!reportsStateInUse()) return false;
  unsigned eax = 0, edx = 0;
  __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(1));
  constexpr unsigned kUpperHalvesOfYmm = 1u << 2;
  return (eax & kUpperHalvesOfYmm) != 0;
}

#else

void ClearUpperVectorState() {}
bool UpperVectorStateInUse() { return false; }

#endif

}  // namespace krv
