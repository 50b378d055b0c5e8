#pragma once
// Search templates for the tests, built in memory through the template's own operations.
#include <memory>
#include <string>
#include <vector>

#include "config/classification.h"

namespace searchtest {

struct TemplateLine {
  int number;
  bool shown;
  std::string value = "";
};

// A template named `name` (its file lies in `dir`, which ends in a delimiter; nothing is written).
inline std::unique_ptr<config::TClassification> MakeTemplate(const std::string& dir, const std::string& name,
                                                             int maskId, const std::vector<TemplateLine>& lines) {
  auto t = std::make_unique<config::TClassification>(dir + name + ".xml");
  t->GetMask()->SetMaskId(maskId);
  for (const TemplateLine& wanted : lines) {
    t->GetMask()->AddLine(wanted.number);
    t->GetMask()->GetLine(wanted.number)->SetShowInMask(wanted.shown);
    t->GetMask()->GetLine(wanted.number)->SetValue(wanted.value);
  }
  return t;
}

}  // namespace searchtest
