/*
 * Checks what console output concludes from the environment: whether text is UTF-8 and whether the
 * terminal is smart. Each check sets the variables through a scope guard and only then creates a
 * new console output, so the settings are in place when it is asked.
 */
#include "platform/console_output.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace kelvo::platform {
namespace {

// Sets (or, for nullopt, unsets) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied because a later setenv or unsetenv may invalidate the pointer from
    // getenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ConsoleOutputTest, Utf8FollowsTheFirstLocaleVariableSet) {
  using Value = std::optional<std::string>;
  const struct {
    Value all, ctype, lang;
    bool utf8;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, false},
      {std::nullopt, std::nullopt, "en_US.UTF-8", true},
      {std::nullopt, std::nullopt, "de_DE.utf8", true},
      {std::nullopt, std::nullopt, "C", false},
      {std::nullopt, "C.Utf-8", "C", true},
      {std::nullopt, "POSIX", "en_US.UTF-8", false},
      {"C", "en_US.UTF-8", "en_US.UTF-8", false},
      {"fr_FR.UTF8", "C", "C", true},
      {"", "", "en_GB.UTF-8", true},  // an empty variable counts as unset
  };
  for (const auto& c : cases) {
    // The guards end with each round, so no case sees the settings of the one before.
    ScopedEnv all("LC_ALL", c.all);
    ScopedEnv ctype("LC_CTYPE", c.ctype);
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(ConsoleOutput::Create()->IsUtf8(), c.utf8)
        << c.all.value_or("-") << " " << c.ctype.value_or("-") << " " << c.lang.value_or("-");
  }
}

TEST(ConsoleOutputTest, DumbTerminalIsNotSmart) {
  ScopedEnv term("TERM", "dumb");
  EXPECT_FALSE(ConsoleOutput::Create()->IsSmartTerminal());
  // Guards end in reverse order: this one puts back "dumb", then the first restores the original
  // value.
  ScopedEnv no_term("TERM", std::nullopt);
  EXPECT_FALSE(ConsoleOutput::Create()->IsSmartTerminal());
}

}  // namespace
}  // namespace kelvo::platform
