/*
 * Keeps a session with the Index server and loads mask names, mask lines and user groups through
 * it. Login fills the client information and the constants that Parts hands to later requests, and
 * sets Connected once all of its calls have succeeded. The mask loaders first go through
 * RenewOrLogin, which renews a running session or starts a new one; LoadUserGroups does not and
 * needs a session already there. Login and the loaders catch standard exceptions: the caller gets
 * an error text or, for user groups, whatever was filled so far.
 */
#include "ix/elo.h"

#include <cstdlib>

#include "ix/mask_order.h"
#include "ix/wire_format.h"

namespace ix {

namespace {

constexpr const char* kPortName = "IXServicePortIFPort";
constexpr const char* kServiceName = "IndexServer";
constexpr const char* kClientText = "lumivo for Velbrook";

}  // namespace

TElo::TElo(std::unique_ptr<ix::PortClient> portClient, const platform::Clock& clock)
    : PortClient(std::move(portClient)), clock_(clock) {
  TicketExpiry = clock_.Now();
  try {
    IXPort = &PortClient->Port();
  } catch (...) {
    // Asked again at the login.
  }
}

TElo::~TElo() = default;

SessionParts TElo::Parts() const {
  if (!IXPort || !SessionClientInfo || !IXConstants) throw IxError(kNoSessionText);
  return SessionParts{*IXPort, *SessionClientInfo, *IXConstants};
}

bool TElo::Login(std::string& ErrorText) {
  ErrorText.clear();
  try {
    if (Connected) {
      // Truncated whole seconds, either direction.
      const auto apart = std::chrono::duration_cast<std::chrono::seconds>(clock_.Now() - TicketExpiry).count();
      // The old session is logged out before its client information is replaced below. Being 1.9
      // seconds apart truncates to 1 and skips the logout; 2 seconds apart brings it about.
      if (std::llabs(apart) > 1) Logout();
    }
    PrepareClient(*PortClient);

    SessionClientInfo.emplace();
    SessionClientInfo->language = "de";
    SessionClientInfo->country = "DE";

    if (!IXPort) IXPort = &PortClient->Port();
    IXLoginResult = IXPort->login(*SessionClientInfo, UserName, Password, kClientText, "");
    TicketLifetime = IXLoginResult->ticketLifetime;
    TicketExpiry = clock_.Now() + std::chrono::seconds(TicketLifetime);
    // Every later call needs the server's client information; an answer without it is no session.
    if (!IXLoginResult->clientInfo) throw IxError("Die Anmeldung am Indexserver lieferte keine Sitzungsdaten");
    SessionClientInfo = IXLoginResult->clientInfo;

    // The answer is not used, but a failure here still fails the login.
    IXPort->getServerInfo(*SessionClientInfo);
    IXConstants = IXPort->getConstants(*SessionClientInfo);
    Connected = true;
    return true;
  } catch (const std::exception& e) {
    Connected = false;
    ErrorText = e.what();
    return false;
  }
}

void TElo::PrepareClient(ix::PortClient& client) const {
  if (WireFormatOf(WSDLLocation) == WireFormat::Json) {
    client.SetJsonBase(JsonBaseOf(WSDLLocation));
    // A further connection of the session carries it in the session's cookies.
    if (&client != PortClient.get()) client.ShareSessionOf(*PortClient);
    return;
  }
  std::string address = WSDLLocation;
  // A location ending in "/x" and one ending in "/x/" both become "/x/ix?WSDL".
  if (!address.empty() && address.back() != '/') address += '/';
  address += "ix?WSDL";
  client.SetWSDLLocation(address);
  client.SetPort(kPortName);
  client.SetService(kServiceName);
}

void TElo::Abandon() {
  // Sends nothing to the server, unlike Logout; dropping the client information makes Parts throw
  // until a login sets it again.
  Connected = false;
  SessionClientInfo.reset();
}

void TElo::Logout() {
  if (Connected && IXPort && SessionClientInfo) {
    try {
      IXPort->logout(*SessionClientInfo);
    } catch (const std::exception&) {
      // The session ends here whatever the server says.
    }
  }
  Connected = false;
  SessionClientInfo.reset();
}

void TElo::KeepAlive() {
  if (!Connected) return;
  try {
    const SessionParts session = Parts();
    session.port.alive(session.clientInfo);
    TicketExpiry = clock_.Now() + std::chrono::seconds(TicketLifetime);
  } catch (const std::exception&) {
    // A ticket that cannot be renewed is replaced by a fresh login; its error text is dropped, so
    // callers learn the outcome from Connected.
    try {
      std::string ignored;
      Login(ignored);
    } catch (const std::exception&) {
    }
  }
}

bool TElo::RenewOrLogin(std::string& ErrorText) {
  if (Connected)
    KeepAlive();
  else
    Login(ErrorText);
  return Connected;
}

void TElo::LoadMaskNames(std::string& ErrorText) {
  ErrorText.clear();
  MaskNames.clear();
  try {
    if (!RenewOrLogin(ErrorText)) return;
    const SessionParts session = Parts();
    const EditInfo info =
        session.port.createSord(session.clientInfo, "", "", session.constants.Select("EDIT_INFO", "mbBasicData"));
    // Built and sorted aside: MaskNames stays empty when anything before the final move fails.
    TarrMaskEntry masks;
    masks.reserve(info.maskNames.size());
    for (const MaskName& m : info.maskNames) masks.push_back(TMaskEntry{m.name_, m.id});
    SortMaskNames(masks);
    MaskNames = std::move(masks);
  } catch (const std::exception& e) {
    ErrorText = e.what();
  }
}

void TElo::LoadMaskLines(const std::string& MaskTitle, std::string& ErrorText) {
  ErrorText.clear();
  MaskLines.clear();
  // An empty title asks for nothing: the list is empty and there is no error.
  if (MaskTitle.empty()) return;
  try {
    if (!RenewOrLogin(ErrorText)) return;
    // A failure here leaves its text in ErrorText even when the lines load afterwards.
    if (MaskNames.empty()) LoadMaskNames(ErrorText);
    // Fetched only now, because LoadMaskNames may have logged in again and replaced the client
    // information.
    const SessionParts session = Parts();
    const DocMask mask =
        session.port.checkoutDocMask(session.clientInfo, MaskTitle, session.constants.Select("DOC_MASK", "mbAll"),
                                     session.constants.Select("LOCK", "NO"));
    // A nil line becomes a pair of empty strings, so entry i stays index line i.
    for (const std::optional<DocMaskLine>& line : mask.lines)
      MaskLines.emplace_back(line ? line->name_ : std::string(), line ? line->key : std::string());
  } catch (const std::exception& e) {
    ErrorText = e.what();
  }
}

void TElo::LoadUserGroups(const std::string& LookupName, std::vector<std::string>& GroupIds, int& UserId,
                          KeyIdList& KeyIds) {
  // -1 remains when there is no session, the lookup fails or it finds nobody.
  UserId = -1;
  GroupIds.clear();
  KeyIds.clear();
  try {
    const SessionParts session = Parts();
    const IXServicePortC& constants = session.constants;
    const std::vector<UserInfo> users = session.port.checkoutUsers(
        session.clientInfo, {LookupName}, constants.Select("CHECKOUT_USERS", "BY_IDS"), constants.Select("LOCK", "NO"));
    if (users.empty()) return;
    UserId = users.front().id;
    // KeyIds gathers the user's own keys and those of the groups. If the group request fails,
    // UserId and the user's keys stand while GroupIds is empty.
    for (int key : users.front().keylist) KeyIds.insert(std::to_string(key));
    const std::vector<UserInfo> groups = session.port.checkoutUsers(
        session.clientInfo, {std::to_string(UserId)}, constants.Select("CHECKOUT_USERS", "GROUPS_OF_MEMBER_RECURSIVE"),
        constants.Select("LOCK", "NO"));
    for (const UserInfo& group : groups) {
      GroupIds.push_back(std::to_string(group.id));
      for (int key : group.keylist) KeyIds.insert(std::to_string(key));
    }
  } catch (const std::exception&) {
    // Silent: what was filled before the failure stays.
  }
}

}  // namespace ix
