// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every test under the process locale named by TIVARO_TEST_LOCALE, and
// fails at once when that locale cannot be set (the set-up generates it).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>

int main(int argc, char** argv) {
  const char* name = std::getenv("TIVARO_TEST_LOCALE");
  if (name && *name) {
    if (!std::setlocale(LC_ALL, name)) {
      std::fprintf(stderr, "FATAL: cannot set the locale %s; run scripts/deps.sh to generate it\n", name);
      return 2;
    }
    std::locale::global(std::locale(name));
    // A German locale must really be in force, or the test proves nothing.
    if (std::strncmp(name, "de_DE", 5) == 0 && std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
      std::fprintf(stderr, "FATAL: locale %s is set but its decimal point is not a comma\n", name);
      return 2;
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
