#pragma once
// Files of the source tree that the tests compare against (fixtures, the logo pictures).
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"

namespace searchtest {

inline std::string SourceFile(const std::string& relative) {
  std::string data, error;
  EXPECT_TRUE(platform::ReadWholeFile(std::string(VISTREL_SOURCE_DIR) + "/" + relative, data, error)) << error;
  return data;
}

}  // namespace searchtest
