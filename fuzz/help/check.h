// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A broken promise of a reader stops the run like a crash, so the fuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#define TIVARO_CHECK(cond)                                                          \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)
