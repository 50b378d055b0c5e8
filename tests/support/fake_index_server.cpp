/*
 * Answers the Index port calls from an in-memory archive and records them for the tests. A port
 * method passes Enter, which yields the lock it holds until it returns, then Answering, which
 * applies the deadline and records the call, and, apart from login and logout, CheckTicket. Only
 * then does a hook or the archive supply the result, so a call with a wrong ticket is still
 * recorded while one that was cut is not. A login has to succeed first, because it sets the ticket
 * the other calls are compared with. FakeSession ties port, clock and session together.
 */
#include "fake_index_server.h"

#include <algorithm>

namespace searchtest {

namespace {

// The type name is "int" for bset values too; the number itself travels as text.
ix::WireValue Scalar(const std::string& name, const std::string& text) {
  ix::WireValue v;
  v.name = name;
  v.typeName = "int";
  v.text = text;
  return v;
}

ix::WireValue Struct(const std::string& name, std::vector<ix::WireValue> members) {
  ix::WireValue v;
  v.name = name;
  v.isObject = true;
  v.members = std::move(members);
  return v;
}

ix::WireValue SelectorValue(const std::string& name, const std::string& bset) {
  return Struct(name, {Scalar("changedMembers", "0"), Scalar("bset", bset)});
}

// A missing bset becomes an empty string here, so in Call::selector it looks the same as an empty
// one; Shown keeps the two apart in the log.
std::string BsetOf(const ix::Selector& selector) {
  const ix::WireValue* bset = selector.Member("bset");
  return bset ? bset->text : std::string();
}

// A selector in the call log: its bset, "?" when it has none.
std::string Shown(const ix::Selector& selector) {
  const ix::WireValue* bset = selector.Member("bset");
  return bset ? bset->text : "?";
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
  return "[" + out + "]";
}

// Positions listed in nil become empty entries instead of being dropped, so the lines after them
// keep their index. With three lines and nil {1}, the mask has three entries and the middle one is
// empty. Positions past the end have no effect.
ix::DocMask MaskWith(const std::vector<ix::DocMaskLine>& lines, const std::vector<size_t>& nil = {}) {
  ix::DocMask mask;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::find(nil.begin(), nil.end(), i) == nil.end())
      mask.lines.emplace_back(lines[i]);
    else
      mask.lines.emplace_back();
  }
  return mask;
}

// Failures surface as ix::IxError, which is how the fake refuses a call; the rest of the port
// method is skipped and its lock is released on the way out.
void Expect(bool condition, const std::string& message) {
  if (!condition) throw ix::IxError(message);
}

}  // namespace

ix::IXServicePortC Constants() {
  ix::IXServicePortC c;
  // Equal member names carry different values per group: mbAll is 7003 under DOC_MASK but 7006
  // under EDIT_INFO. A caller that takes a selector from the wrong group is therefore noticed.
  c.raw = Struct(
      "result",
      {
          Struct("ACCESS",
                 {Scalar("LUR_WRITE", std::to_string(kLurWrite)), Scalar("LUR_READ", std::to_string(kLurRead))}),
          Struct("ACL_ITEM",
                 {Scalar("TYPE_USER", std::to_string(kTypeUser)), Scalar("TYPE_GROUP", std::to_string(kTypeGroup)),
                  Scalar("TYPE_KEY", std::to_string(kTypeKey))}),
          Struct("CHECKOUT_USERS", {SelectorValue("BY_IDS", kCheckoutUsersByIds),
                                    SelectorValue("GROUPS_OF_MEMBER_RECURSIVE", kCheckoutUsersGroups)}),
          Struct("DOC_MASK", {SelectorValue("mbAll", kDocMaskAll)}),
          Struct("EDIT_INFO", {SelectorValue("mbBasicData", kEditInfoBasicData),
                               SelectorValue("mbDocument", kEditInfoDocument), SelectorValue("mbAll", kEditInfoAll)}),
          Struct("LOCK", {SelectorValue("NO", kLockNo)}),
          Struct("SORD", {SelectorValue("mbAllIndex", kSordAllIndex)}),
      });
  return c;
}

int FakePort::CountOf(const std::string& operation) const {
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.operation == operation; }));
}

void FakePort::Abort() {
  {
    // The flag changes under the mutex WaitForAbort waits with; otherwise the change could fall
    // between its check and its sleep, and the wake-up would be missed.
    std::lock_guard<std::mutex> lock(locks_.abort);
    aborted_.value = true;
  }
  locks_.abortChanged.notify_all();
}

void FakePort::Resume() {
  std::lock_guard<std::mutex> lock(locks_.abort);
  aborted_.value = false;
}

bool FakePort::WaitForAbort(std::chrono::seconds limit) {
  std::unique_lock<std::mutex> lock(locks_.abort);
  // The predicate is checked before sleeping, so a cut made earlier returns true at once, and a
  // spurious wake-up does not end the wait.
  return locks_.abortChanged.wait_for(lock, limit, [this] { return aborted_.value.load(); });
}

std::unique_lock<std::mutex> FakePort::Enter(const std::string& operation, const std::string& argument) {
  // Runs before the lock is taken: a hook that blocks here holds up its own call only, and other
  // threads can still arrive.
  if (onArrival) onArrival(operation, argument);
  // Checked after the hook, so a call that was held there while Abort ran fails once the hook lets
  // it go. A call already past this point is still answered.
  Expect(!aborted_.value, "Die Anfrage wurde abgebrochen");
  return std::unique_lock<std::mutex>(locks_.calls);
}

// The caller must hold the lock from Enter. The returned reference points into calls and lasts
// only until the next call is appended, so it is for filling in details during the current call.
Call& FakePort::Answering(const std::string& operation, const ix::ClientInfo& clientInfo, const std::string& selector,
                          const std::string& arguments) {
  // A call that starts too late fails without costing time or leaving a record.
  if (deadline && deadline->Passed()) throw ix::DeadlineExceeded();
  // Without a clock timePerCall has no effect. A freshly assigned FakePort has none until it is
  // set again.
  if (clock) clock->Advance(timePerCall);
  // With 300 ms left and timePerCall at 500 ms, the first check passes and this one throws: the
  // clock has moved on, but the call is not recorded.
  if (deadline && deadline->Passed()) throw ix::DeadlineExceeded();  // the request was cut off
  log.push_back(operation + "(" + arguments + ")");
  Call call;
  call.operation = operation;
  call.ticket = clientInfo.ticket;
  call.selector = selector;
  calls.push_back(std::move(call));
  return calls.back();
}

void FakePort::CheckTicket(const ix::ClientInfo& clientInfo, const std::string& operation) const {
  // Before the first successful login ticket_ is empty, and the first condition then refuses even
  // a client that sends an empty ticket.
  Expect(!ticket_.empty() && clientInfo.ticket == ticket_, operation + ": Ticket ungültig");
}

ix::LoginResult FakePort::login(const ix::ClientInfo& clientInfo, const std::string& userName, const std::string& pw,
                                const std::string& clientComputer, const std::string& runAsUser) {
  const auto lock = Enter("login");
  Answering("login", clientInfo, "",
            clientInfo.language + "/" + clientInfo.country + "/" + clientInfo.ticket + "," + userName + "," + pw + "," +
                clientComputer + "," + runAsUser);
  // Counted before the credentials are checked, so a refused attempt uses up a number: after one
  // refusal the next accepted login gets "T2".
  ++logins_;
  // If this throws, the next line is not reached and the ticket of the earlier login stays valid.
  ix::LoginResult result = onLogin ? onLogin(userName, pw) : Login(userName, pw);
  ticket_ = result.clientInfo ? result.clientInfo->ticket : std::string();
  return result;
}

ix::LoginResult FakePort::Login(const std::string& userName, const std::string& pw) const {
  Expect(userName == "ixuser" && pw == password, "Anmeldung abgelehnt");
  ix::ClientInfo info;
  info.ticket = "T" + std::to_string(logins_);
  info.language = "de";
  info.country = "DE";
  return ix::LoginResult{info, 1800};
}

void FakePort::getServerInfo(const ix::ClientInfo& clientInfo) {
  const auto lock = Enter("getServerInfo");
  Answering("getServerInfo", clientInfo, "", clientInfo.ticket);
  CheckTicket(clientInfo, "getServerInfo");
  if (onGetServerInfo) onGetServerInfo();
}

ix::IXServicePortC FakePort::getConstants(const ix::ClientInfo& clientInfo) {
  const auto lock = Enter("getConstants");
  Answering("getConstants", clientInfo, "", clientInfo.ticket);
  CheckTicket(clientInfo, "getConstants");
  return onGetConstants ? onGetConstants() : Constants();
}

void FakePort::alive(const ix::ClientInfo& clientInfo) {
  const auto lock = Enter("alive");
  Answering("alive", clientInfo, "", clientInfo.ticket);
  CheckTicket(clientInfo, "alive");
  if (onAlive) onAlive();
}

void FakePort::logout(const ix::ClientInfo& clientInfo) {
  const auto lock = Enter("logout");
  Answering("logout", clientInfo, "", clientInfo.ticket);
  // The ticket is neither checked nor cleared, so later calls that carry it are still accepted.
  if (onLogout) onLogout();
}

ix::EditInfo FakePort::createSord(const ix::ClientInfo& clientInfo, const std::string& parentId,
                                  const std::string& maskId, const ix::Selector& editInfoZ) {
  const auto lock = Enter("createSord");
  Answering("createSord", clientInfo, BsetOf(editInfoZ),
            clientInfo.ticket + "," + parentId + "," + maskId + "," + Shown(editInfoZ));
  CheckTicket(clientInfo, "createSord");
  // The hook comes after the recording and the ticket check, so a scripted answer or failure still
  // shows up in calls and log.
  if (onCreateSord) return onCreateSord();
  ix::EditInfo info;
  info.maskNames = maskNames;
  return info;
}

ix::DocMask FakePort::checkoutDocMask(const ix::ClientInfo& clientInfo, const std::string& maskName,
                                      const ix::Selector& docMaskZ, const ix::Selector& lockZ) {
  const auto lock = Enter("checkoutDocMask");
  Answering("checkoutDocMask", clientInfo, BsetOf(docMaskZ),
            clientInfo.ticket + "," + maskName + "," + Shown(docMaskZ) + "," + Shown(lockZ));
  CheckTicket(clientInfo, "checkoutDocMask");
  if (onCheckoutDocMask) return onCheckoutDocMask(maskName);
  const auto it = masks.find(maskName);
  Expect(it != masks.end(), "Maske unbekannt");
  return MaskWith(it->second);
}

std::vector<ix::UserInfo> FakePort::checkoutUsers(const ix::ClientInfo& clientInfo, const std::vector<std::string>& ids,
                                                  const ix::Selector& checkoutUsersZ, const ix::Selector& lockZ) {
  const auto lock = Enter("checkoutUsers");
  Call& call = Answering("checkoutUsers", clientInfo, BsetOf(checkoutUsersZ),
                         clientInfo.ticket + "," + Joined(ids) + "," + Shown(checkoutUsersZ) + "," + Shown(lockZ));
  // Set before the ticket check so that a refused call also shows what it asked for; an empty list
  // gives an empty look-up.
  call.lookup = ids.empty() ? std::string() : ids.front();
  CheckTicket(clientInfo, "checkoutUsers");
  // A hook skips the parameter checks below, which apply only to answers from the archive.
  if (onCheckoutUsers) return onCheckoutUsers(call.lookup);
  Expect(ids.size() == 1 && BsetOf(lockZ) == kLockNo, "checkoutUsers: falsche Parameter");
  if (call.selector == kCheckoutUsersByIds) {
    const auto it = users.find(ids.front());
    // An unknown name is no failure: the answer is an empty list.
    if (it == users.end()) return {};
    return {it->second};
  }
  Expect(call.selector == kCheckoutUsersGroups, "checkoutUsers: falscher Selektor");
  // Groups are keyed by number, so the id must be numeric text: "12" finds groupsOf[12], while
  // other text makes std::stoi throw.
  const auto it = groupsOf.find(std::stoi(ids.front()));
  return it == groupsOf.end() ? std::vector<ix::UserInfo>{} : it->second;
}

ix::FindResult FakePort::Page(int idx, int max) const {
  ix::FindResult result;
  result.searchId = "S-1";
  // Stops at the end of the archive or after the requested span. With 5 objects, idx 3 and max 3,
  // positions 3 and 4 are delivered.
  for (int i = std::max(idx, 0); i < static_cast<int>(objects.size()) && i < idx + max; ++i)
    if (std::find(nilObjects.begin(), nilObjects.end(), static_cast<size_t>(i)) != nilObjects.end())
      result.sords.emplace_back();
    else
      result.sords.push_back(objects[static_cast<size_t>(i)]);
  // With 5 objects, idx 0 and max 3 give 3 < 5, so more follow; idx 3 gives 6 < 5, which is false
  // and ends the search.
  result.moreResults = moreResultsForever || idx + max < static_cast<int>(objects.size());
  return result;
}

ix::FindResult FakePort::findFirstSords(const ix::ClientInfo& clientInfo, const ix::FindInfo& findInfo, int max,
                                        const ix::Selector& sordZ) {
  // Called ahead of Enter, hence outside the lock and before the cut is checked: a search held
  // here and then aborted fails in Enter.
  if (onFindFirstSords) onFindFirstSords();
  const auto lock = Enter("findFirstSords");
  Call& call = Answering("findFirstSords", clientInfo, BsetOf(sordZ),
                         clientInfo.ticket + "," + std::to_string(max) + "," + Shown(sordZ));
  call.max = max;
  CheckTicket(clientInfo, "findFirstSords");
  Expect(call.selector == kSordAllIndex, "findFirstSords: falscher Selektor");
  // Kept only for a search that passed the checks; a refused one leaves the previous value.
  lastFindInfo = findInfo;
  return Page(0, max);
}

ix::FindResult FakePort::findNextSords(const ix::ClientInfo& clientInfo, const std::string& searchId, int idx, int max,
                                       const ix::Selector& sordZ) {
  const auto lock = Enter("findNextSords");
  Call& call = Answering(
      "findNextSords", clientInfo, BsetOf(sordZ),
      clientInfo.ticket + "," + searchId + "," + std::to_string(idx) + "," + std::to_string(max) + "," + Shown(sordZ));
  call.idx = idx;
  call.max = max;
  CheckTicket(clientInfo, "findNextSords");
  Expect(call.selector == kSordAllIndex && searchId == "S-1", "findNextSords: falsche Parameter");
  // The call is already recorded here, so a test can see the failing position in calls.
  Expect(idx != failFindNextAt, "Demo-Fehler");
  return Page(idx, max);
}

ix::EditInfo FakePort::checkoutDoc(const ix::ClientInfo& clientInfo, const std::string& objId, const std::string& docId,
                                   const ix::Selector& editInfoZ, const ix::Selector& lockZ) {
  // Counts this call for as long as it runs, and the destructor takes it off again when a check
  // throws.
  struct UnderWay {
    std::atomic<int>& count;
    explicit UnderWay(std::atomic<int>& c) : count(c) { ++count; }
    ~UnderWay() { --count; }
  } underWay(docsUnderWay_.value);
  // The count has to rise before Enter: answers are given one at a time under the lock, so only
  // calls counted while they wait in the hook or for the lock can be seen as side by side.
  const auto lock = Enter("checkoutDoc", objId);
  // A count of 1 is this call alone.
  Expect(!refuseSideBySide || docsUnderWay_.value == 1, kSideBySideFault);
  Call& call = Answering("checkoutDoc", clientInfo, BsetOf(editInfoZ),
                         clientInfo.ticket + "," + objId + "," + docId + "," + Shown(editInfoZ) + "," + Shown(lockZ));
  call.objId = objId;
  CheckTicket(clientInfo, "checkoutDoc");
  Expect(docId.empty() && BsetOf(lockZ) == kLockNo, "checkoutDoc: falsche Parameter");
  Expect(std::stoi(objId) != failCheckoutOf, "Objekt gesperrt");
  ix::EditInfo info;
  const auto it = documentUrls.find(std::stoi(objId));
  // The document is set even without an address; its version list is then empty.
  info.document = ix::Document{};
  if (it != documentUrls.end()) info.document->docs.push_back(ix::DocVersion{it->second});
  if (call.selector == kEditInfoAll) {
    const auto own = documentMasks.find(std::stoi(objId));
    // A mask of the object's own replaces the shared lines, and nilMaskLines applies to the shared
    // ones only.
    info.mask = own != documentMasks.end() ? MaskWith(own->second) : MaskWith(documentMaskLines, nilMaskLines);
  }
  return info;
}

FakeSession::FakeSession() {
  // The port points at the clock beside it, and the client below refers to the port. The session
  // is declared last and so destroyed first, while both still exist.
  port.clock = &clock;
  session = std::make_unique<ix::TElo>(std::make_unique<FakePortClient>(port), clock);
  session->WSDLLocation = "http://127.0.0.1:1/";
  session->UserName = "ixuser";
  session->Password = "geheim";
}

ix::Sord Object(int id, std::vector<ix::AclItem> acl) {
  ix::Sord sord;
  sord.id = id;
  sord.name_ = "Objekt " + std::to_string(id);
  sord.aclItems = std::move(acl);
  return sord;
}

}  // namespace searchtest
