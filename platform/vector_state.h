#pragma once

namespace krv {

// The upper halves of the processor's vector registers (x86-64 with AVX). Code that
// leaves them in use (QGuiApplication's constructor does) makes every later instruction
// of the older vector set wait on them: the C library's sin, exp and log then run many
// times slower, until something clears the state. The programs clear it right after
// making their application object.

// Clears the upper halves (vzeroupper) where the processor has them; nothing elsewhere.
void ClearUpperVectorState();
// True when the upper halves are in use now, on a processor that tells (x86-64 whose
// XGETBV reports the state in use); false elsewhere.
bool UpperVectorStateInUse();

}  // namespace krv
