// haveTagBytes without the call while the window already holds the bytes,
// for the attribute readers' per-byte loops.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "input/window.h"

// As haveTagBytes(cx, n), which does nothing but answer true while n bytes
// (n >= 1) lie before inputEnd.
inline bool haveBytes(HtmContext* cx, int32_t n) {
  const InputWindow& w = cx->window;
  return w.inputEnd - w.readPtr >= n || haveTagBytes(cx, n);
}
