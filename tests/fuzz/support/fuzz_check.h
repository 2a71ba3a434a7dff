#pragma once
// A rule that must hold for any input: when it does not, the input is a finding, reported
// like a crash so that libFuzzer keeps it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                              \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: rule broken: %s\n", __FILE__, __LINE__, #condition);    \
      std::abort();                                                                        \
    }                                                                                      \
  } while (false)
