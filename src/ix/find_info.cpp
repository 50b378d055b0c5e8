// BuildFindInfo lives apart from the rest of the session: it is the only part that reads search templates.
#include "config/classification.h"
#include "ix/elo.h"

namespace ix {

FindInfo TElo::BuildFindInfo(const config::TClassification& Template) const {
  const config::TMask* mask = Template.GetMask();
  FindByIndex byIndex;
  byIndex.maskId = std::to_string(mask ? mask->GetMaskId() : 0);
  // The key array is indexed by line number; slots of missing lines stay empty and go out as nil items.
  for (int i = 0; i < config::TMask::kLineCount; ++i) {
    const config::TMaskLine* line = mask ? mask->GetLine(i) : nullptr;
    if (!line) continue;
    byIndex.objKeys.resize(static_cast<size_t>(i) + 1);
    ObjKey key;
    key.data = {line->GetValue()};
    key.id = i;
    key.name_ = line->Key;
    byIndex.objKeys[static_cast<size_t>(i)] = std::move(key);
  }
  FindByType byType;
  byType.typeDocuments = true;

  FindInfo info;
  info.findByIndex = std::move(byIndex);
  info.findByType = std::move(byType);
  return info;
}

}  // namespace ix
