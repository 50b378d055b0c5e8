#pragma once
// TElo: the program's one session with the archive's Index server.
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ix/port.h"
#include "ix/types.h"
#include "platform/clock.h"

namespace config {
class TClassification;
}

namespace ix {

struct TMaskEntry {
  std::string Name;
  int Id = 0;
};
using TarrMaskEntry = std::vector<TMaskEntry>;

// Text compare that orders access-key ids as the session lists them (as text: "10" before "9").
using KeyIdList = std::set<std::string>;

// What every call of an open session passes: the port, the server's client information and its constants.
struct SessionParts {
  IXServicePortIF& port;
  const ClientInfo& clientInfo;
  const IXServicePortC& constants;
};

// What a session without them (never logged in, logged out) throws from TElo::Parts().
inline constexpr const char* kNoSessionText = "Keine Sitzung mit dem Indexserver";

class TElo {
 public:
  // Makes no server call and does not fail: a client that cannot give its port yet is asked again at the
  // login, where that failure is the login's.
  TElo(std::unique_ptr<ix::PortClient> portClient, const platform::Clock& clock);
  TElo(const TElo&) = delete;
  TElo& operator=(const TElo&) = delete;
  ~TElo();  // makes no server call

  bool Login(std::string& ErrorText);
  void Logout();
  // Ends the session without a server call (after its requests were cut): the next Login starts anew.
  void Abandon();
  // Points another port client at the session's server as Login points the session's own, so that it can
  // carry calls of the open session on a connection of its own (over JSON, in the session's HTTP session).
  void PrepareClient(ix::PortClient& client) const;
  void KeepAlive();
  void LoadMaskNames(std::string& ErrorText);
  void LoadMaskLines(const std::string& MaskTitle, std::string& ErrorText);
  void LoadUserGroups(const std::string& LookupName, std::vector<std::string>& GroupIds, int& UserId,
                      KeyIdList& KeyIds);
  FindInfo BuildFindInfo(const config::TClassification& Template) const;
  // The clock the session reads its ticket's expiry by.
  const platform::Clock& SessionClock() const { return clock_; }
  // The port, client information and constants of the session; IxError kNoSessionText when one is missing.
  SessionParts Parts() const;

  // Never replaced, so IXPort (which points into it) stays valid for the session's lifetime.
  const std::unique_ptr<ix::PortClient> PortClient;
  bool Connected = false;
  int TicketLifetime = 600;
  platform::Clock::time_point TicketExpiry;
  std::optional<LoginResult> IXLoginResult;
  std::string WSDLLocation;
  std::string UserName;
  std::string Password;
  IXServicePortIF* IXPort = nullptr;  // PortClient's port; nullptr until the client could give it
  std::optional<IXServicePortC> IXConstants;
  std::optional<ClientInfo> SessionClientInfo;
  TarrMaskEntry MaskNames;
  std::vector<std::pair<std::string, std::string>> MaskLines;  // (name, key) per line of the last loaded mask

 private:
  // The list loads' first step: an open session is kept alive, a closed one logged in (its failure text
  // in ErrorText). True when a session is open afterwards.
  bool RenewOrLogin(std::string& ErrorText);

  const platform::Clock& clock_;
};

}  // namespace ix
