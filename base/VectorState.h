#pragma once
// The processor's wide vector registers after the window system has run.
//
// Parts of the libraries beneath the windows (their start-up, painting) use
// the processor's widest vector registers and return with their upper
// halves still in use. Until something clears them, every instruction on the
// ordinary vector registers pays for it: printing and reading numbers, as a
// file save or open does millions of times, runs about three times slower.
// Long runs of such work call this first (and again after anything that may
// have painted); it costs a few cycles and changes no value we hold.
void ClearUpperVectorState();
