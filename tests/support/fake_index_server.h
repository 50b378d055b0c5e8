#pragma once
// A fake Index server behind the port interface: an archive of objects found by every search, documents,
// users and groups, with constants nobody would guess. Records the calls it receives. Each operation can be
// answered by a test's own hook instead of the archive, to script an answer or a failure.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ix/elo.h"
#include "ix/port.h"
#include "ix/types.h"
#include "manual_clock.h"

namespace searchtest {

// The constants the fake hands out at login; selectors appear as their bset.
inline constexpr int kLurRead = 4097;
inline constexpr int kLurWrite = 8194;
inline constexpr int kTypeUser = 31;
inline constexpr int kTypeGroup = 47;
inline constexpr int kTypeKey = 53;
inline constexpr const char* kCheckoutUsersByIds = "7001";
inline constexpr const char* kCheckoutUsersGroups = "7002";
inline constexpr const char* kDocMaskAll = "7003";
inline constexpr const char* kEditInfoBasicData = "7004";
inline constexpr const char* kEditInfoDocument = "7005";
inline constexpr const char* kEditInfoAll = "7006";
inline constexpr const char* kLockNo = "7007";
inline constexpr const char* kSordAllIndex = "7008";

inline constexpr const char* kSideBySideFault = "HTTP 500: java.util.ConcurrentModificationException";

// The answer of getConstants.
ix::IXServicePortC Constants();

struct Call {
  std::string operation;
  std::string ticket;
  std::string selector;  // bset of the selector object passed, "" when none
  int idx = -1;          // findNextSords: the start position
  int max = -1;          // find calls: the number of objects asked for
  std::string objId;     // checkoutDoc
  std::string lookup;    // checkoutUsers: the one id or name asked for
};

class FakePort : public ix::IXServicePortIF {
 public:
  // --- the archive ---
  std::string password = "geheim";
  std::vector<ix::Sord> objects;                   // what every search finds, in order
  std::vector<size_t> nilObjects;                  // positions in `objects` that are delivered as nil items
  std::map<int, std::string> documentUrls;         // object id -> address of its first version (none: no version)
  std::vector<ix::DocMaskLine> documentMaskLines;  // the mask lines checkoutDoc returns with mbAll
  std::vector<size_t> nilMaskLines;                // positions of those lines that go out as nil
  std::map<int, std::vector<ix::DocMaskLine>> documentMasks;  // object id -> its own mask lines instead
  std::vector<ix::MaskName> maskNames;
  std::map<std::string, std::vector<ix::DocMaskLine>> masks;  // mask name -> its lines
  std::map<std::string, ix::UserInfo> users;                  // account name -> user
  std::map<int, std::vector<ix::UserInfo>> groupsOf;          // user id -> the user's groups
  bool moreResultsForever = false;                            // a broken server: always claims more results
  // A slow server: each call moves the session's clock on by this much before it is answered.
  std::chrono::milliseconds timePerCall{0};
  testing_support::ManualClock* clock = nullptr;
  // The bound the SOAP client got: a call after it fails with ix::DeadlineExceeded, as over HTTP.
  std::optional<platform::Deadline> deadline;
  int failFindNextAt = -1;  // findNextSords from this position fails
  int failCheckoutOf = 0;   // checkoutDoc of this object id fails
  // An engine that cannot take calls side by side (seen: Apache Axis): a checkoutDoc that finds another one
  // under way when it is answered fails with HTTP 500 and kSideBySideFault.
  bool refuseSideBySide = false;

  // --- a test's own answers: when set, they answer instead of the archive (and may throw); every call but
  // login and logout still has to carry the ticket of the last login answer ---
  std::function<ix::LoginResult(const std::string& user, const std::string& password)> onLogin;
  std::function<void()> onGetServerInfo, onAlive, onLogout;
  std::function<ix::IXServicePortC()> onGetConstants;
  std::function<ix::EditInfo()> onCreateSord;
  std::function<ix::DocMask(const std::string& maskName)> onCheckoutDocMask;
  std::function<std::vector<ix::UserInfo>(const std::string& id)> onCheckoutUsers;
  // Called as each call arrives, before it is answered and outside the fake's lock, so that calls from
  // several connections can meet in it (`argument`: checkoutDoc's object id, else ""). May block or throw.
  std::function<void(const std::string& operation, const std::string& argument)> onArrival;

  // --- a cut, as PortClient::Abort makes it: the calls waiting in onArrival and every later one fail ---
  void Abort();
  void Resume();
  bool Aborted() const { return aborted_.value; }
  // For a blocking onArrival: waits until the calls are cut; false when that did not happen within `limit`.
  bool WaitForAbort(std::chrono::seconds limit);
  // Called before findFirstSords is answered (a test holds a search run there).
  std::function<void()> onFindFirstSords;

  // --- what it received ---
  std::vector<Call> calls;
  // The same calls as "op(arguments)" (selectors as their bset, client information as its ticket), with
  // what the SOAP client was told in between ("wsdl address", "port name", "service name", "deadline").
  std::vector<std::string> log;
  std::optional<ix::FindInfo> lastFindInfo;
  int CountOf(const std::string& operation) const;

  ix::LoginResult login(const ix::ClientInfo& clientInfo, const std::string& userName, const std::string& password,
                        const std::string& clientComputer, const std::string& runAsUser) override;
  void getServerInfo(const ix::ClientInfo& clientInfo) override;
  ix::IXServicePortC getConstants(const ix::ClientInfo& clientInfo) override;
  void alive(const ix::ClientInfo& clientInfo) override;
  void logout(const ix::ClientInfo& clientInfo) override;
  ix::EditInfo createSord(const ix::ClientInfo& clientInfo, const std::string& parentId, const std::string& maskId,
                          const ix::Selector& editInfoZ) override;
  ix::DocMask checkoutDocMask(const ix::ClientInfo& clientInfo, const std::string& maskName,
                              const ix::Selector& docMaskZ, const ix::Selector& lockZ) override;
  std::vector<ix::UserInfo> checkoutUsers(const ix::ClientInfo& clientInfo, const std::vector<std::string>& ids,
                                          const ix::Selector& checkoutUsersZ, const ix::Selector& lockZ) override;
  ix::FindResult findFirstSords(const ix::ClientInfo& clientInfo, const ix::FindInfo& findInfo, int max,
                                const ix::Selector& sordZ) override;
  ix::FindResult findNextSords(const ix::ClientInfo& clientInfo, const std::string& searchId, int idx, int max,
                               const ix::Selector& sordZ) override;
  ix::EditInfo checkoutDoc(const ix::ClientInfo& clientInfo, const std::string& objId, const std::string& docId,
                           const ix::Selector& editInfoZ, const ix::Selector& lockZ) override;

 private:
  // Every call starts here: onArrival, the cut, then the fake's lock for the rest of the call (the
  // document look-ups arrive from several threads).
  std::unique_lock<std::mutex> Enter(const std::string& operation, const std::string& argument = std::string());
  void CheckTicket(const ix::ClientInfo& clientInfo, const std::string& operation) const;
  // What every call goes through first: the deadline, then the time the call takes; then it is recorded.
  Call& Answering(const std::string& operation, const ix::ClientInfo& clientInfo, const std::string& selector,
                  const std::string& arguments);
  ix::LoginResult Login(const std::string& userName, const std::string& password) const;
  ix::FindResult Page(int idx, int max) const;
  int logins_ = 0;      // every login call, refused ones too: the number in the ticket
  std::string ticket_;  // the ticket of the last login answer
  // The locks belong to the object, not to what it was told: assigning a fresh fake (as a test does to
  // start over) keeps them and lifts a cut.
  struct Locks {
    Locks() = default;
    Locks(const Locks&) {}
    Locks& operator=(const Locks&) { return *this; }
    std::mutex calls;
    std::mutex abort;
    std::condition_variable abortChanged;
  };
  Locks locks_;
  struct Flag {
    Flag() = default;
    Flag(const Flag& other) : value(other.value.load()) {}
    Flag& operator=(const Flag& other) {
      value = other.value.load();
      return *this;
    }
    std::atomic<bool> value{false};
  };
  Flag aborted_;
  struct Counter {
    Counter() = default;
    Counter(const Counter&) {}
    Counter& operator=(const Counter&) { return *this; }
    std::atomic<int> value{0};
  };
  Counter docsUnderWay_;  // checkoutDoc calls that arrived and have not returned
};

class FakePortClient : public ix::PortClient {
 public:
  explicit FakePortClient(FakePort& port) : port_(port) {}
  void SetWSDLLocation(const std::string& address) override { port_.log.push_back("wsdl " + address); }
  void SetPort(const std::string& portName) override { port_.log.push_back("port " + portName); }
  void SetService(const std::string& serviceName) override { port_.log.push_back("service " + serviceName); }
  ix::IXServicePortIF& Port() override { return port_; }
  void SetDeadline(std::optional<platform::Deadline> deadline) override {
    port_.log.push_back("deadline");
    port_.deadline = deadline;
  }
  void Abort() override { port_.Abort(); }
  void Resume() override { port_.Resume(); }

 private:
  FakePort& port_;
};

// A session over the fake, configured with the fake's credentials (not yet logged in).
struct FakeSession {
  FakePort port;
  testing_support::ManualClock clock;
  std::unique_ptr<ix::TElo> session;
  FakeSession();
};

// An object of the archive with the given access entries ({access, id, type}).
ix::Sord Object(int id, std::vector<ix::AclItem> acl = {});

}  // namespace searchtest
