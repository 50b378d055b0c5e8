#include "platform/win32/system_message.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemMessage, GivesTheSystemsTextWithoutItsLineBreak) {
  struct Case {
    DWORD code;
    HMODULE module;
  };
  const Case cases[] = {
      {ERROR_ACCESS_DENIED, nullptr},
      {ERROR_FILE_NOT_FOUND, nullptr},
      // (Wine's winhttp.dll has no texts of its own; Windows' has.)
      {ERROR_ACCESS_DENIED, GetModuleHandleW(L"winhttp.dll")},  // the system's table after the module's
  };
  for (const Case& c : cases) {
    const std::string text = platform::SystemMessage(c.code, c.module);
    ASSERT_FALSE(text.empty()) << c.code;
    EXPECT_EQ(std::string_view("\r\n \t").find(text.back()), std::string_view::npos) << c.code << ": " << text;
  }
  EXPECT_EQ(platform::SystemMessage(0x2FFFFFFF), "") << "a code the system has no text for";
}

}  // namespace
