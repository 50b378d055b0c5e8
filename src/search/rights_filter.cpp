#include "search/rights_filter.h"

#include <algorithm>
#include <utility>

namespace search {

RightsFilter::RightsFilter(ix::TElo& session, std::string accountName)
    : session_(session), accountName_(std::move(accountName)) {}

void RightsFilter::ReadConstants() {
  if (haveConstants_) return;
  const ix::IXServicePortC& c = session_.Parts().constants;
  lurRead_ = c.Int("ACCESS", "LUR_READ");
  typeUser_ = c.Int("ACL_ITEM", "TYPE_USER");
  typeGroup_ = c.Int("ACL_ITEM", "TYPE_GROUP");
  typeKey_ = c.Int("ACL_ITEM", "TYPE_KEY");
  haveConstants_ = true;
}

bool RightsFilter::IsVisible(const ix::Sord& sord) {
  if (sord.aclItems.empty()) return true;
  ReadConstants();
  if (userId_ < 0) session_.LoadUserGroups(accountName_, groupIds_, userId_, keyIds_);

  for (const ix::AclItem& item : sord.aclItems) {
    if (userId_ == 0) return true;
    // Every kind of entry needs the read right: an entry that names the user's group or key but grants
    // no reading does not make the hit visible.
    if ((item.access & lurRead_) != lurRead_) continue;
    const std::string id = std::to_string(item.id);
    if (item.type_ == typeUser_ && userId_ >= 0 && item.id == userId_) return true;
    if (item.type_ == typeGroup_ && std::find(groupIds_.begin(), groupIds_.end(), id) != groupIds_.end()) return true;
    if (item.type_ == typeKey_ && keyIds_.count(id) != 0) return true;
  }
  return false;
}

}  // namespace search
