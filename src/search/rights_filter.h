#pragma once
// Which hits of a find the user may read in the archive.
#include <string>
#include <vector>

#include "ix/elo.h"
#include "ix/types.h"

namespace search {

// One filter per find. The user is looked up in the archive the first time a hit carries access entries,
// and again for every such hit while the archive does not know the user (id -1).
class RightsFilter {
 public:
  // `session` is logged in; `accountName` is the name of the account the program runs under.
  RightsFilter(ix::TElo& session, std::string accountName);

  // A hit without access entries is visible. Otherwise one entry must grant it: archive user id 0 sees
  // everything; a user, group or key entry that names this user, one of the user's groups or one of their
  // access keys grants it when it carries the read right. Throws ix::IxError when a constant is missing.
  bool IsVisible(const ix::Sord& sord);

  int UserId() const { return userId_; }

 private:
  void ReadConstants();

  ix::TElo& session_;
  std::string accountName_;
  int userId_ = -1;
  std::vector<std::string> groupIds_;
  ix::KeyIdList keyIds_;
  bool haveConstants_ = false;
  int lurRead_ = 0, typeUser_ = 0, typeGroup_ = 0, typeKey_ = 0;
};

}  // namespace search
