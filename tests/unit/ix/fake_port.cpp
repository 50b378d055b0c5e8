/*
 * Every operation of the fake appends one line to `calls` and then returns an answer. For most
 * operations the answer comes from a replaceable hook; the two find calls and checkoutDoc have no
 * hook and return default-constructed results. The log line is written before the hook runs, so a
 * hook that throws still leaves its call in the log. The constructor fills all hooks, so a test
 * replaces just those it cares about.
 */
#include "fake_port.h"

#include "fixtures.h"
#include "ix/decode.h"
#include "ix/soap_reader.h"

namespace ixtest {

namespace {

// A selector without a bset member is logged as "?", which keeps the log line readable instead of
// dereferencing a null pointer.
std::string Bset(const ix::Selector& s) {
  const ix::WireValue* b = s.Member("bset");
  return b ? b->text : "?";
}

// The ids "7" and "9" become "[7,9]" and an empty list becomes "[]".
std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
  return "[" + out + "]";
}

}  // namespace

// Runs the canned XML through the real reader and decoder, so these constants match what a client
// would decode from the same answer.
ix::IXServicePortC FixtureConstants() {
  return ix::DecodeConstants(ix::ReadSoapResponse(ConstantsResponse(), "getConstants"));
}

FakePort::FakePort() {
  // The lambda captures `this`, so the object has to stay alive and in place as long as the hook
  // is in use.
  onLogin = [this](const std::string&, const std::string&) {
    ix::LoginResult r;
    r.clientInfo.emplace();
    // login() raises the counter before it calls this hook, so the first ticket is "T1" and the
    // second "T2".
    r.clientInfo->ticket = "T" + std::to_string(logins);
    r.clientInfo->language = "de";
    r.ticketLifetime = 1800;
    return r;
  };
  // Three separate copies of the empty lambda, so replacing one hook leaves the other two alone.
  onGetServerInfo = onAlive = onLogout = [] {};
  onGetConstants = [] { return FixtureConstants(); };
  onCreateSord = [] { return ix::EditInfo{}; };
  onCheckoutDocMask = [](const std::string&) { return ix::DocMask{}; };
  onCheckoutUsers = [](const std::string&) { return std::vector<ix::UserInfo>{}; };
}

ix::LoginResult FakePort::login(const ix::ClientInfo& c, const std::string& userName, const std::string& password,
                                const std::string& clientComputer, const std::string& runAsUser) {
  ++logins;
  // Unlike the other operations, login logs language, country and ticket: "de", "DE" and an empty
  // ticket start the line with "login(de/DE/,".
  calls.push_back("login(" + c.language + "/" + c.country + "/" + c.ticket + "," + userName + "," + password + "," +
                  clientComputer + "," + runAsUser + ")");
  return onLogin(userName, password);
}

void FakePort::getServerInfo(const ix::ClientInfo& c) {
  calls.push_back("getServerInfo(" + c.ticket + ")");
  onGetServerInfo();
}

ix::IXServicePortC FakePort::getConstants(const ix::ClientInfo& c) {
  calls.push_back("getConstants(" + c.ticket + ")");
  return onGetConstants();
}

void FakePort::alive(const ix::ClientInfo& c) {
  calls.push_back("alive(" + c.ticket + ")");
  onAlive();
}

void FakePort::logout(const ix::ClientInfo& c) {
  calls.push_back("logout(" + c.ticket + ")");
  onLogout();
}

ix::EditInfo FakePort::createSord(const ix::ClientInfo& c, const std::string& parentId, const std::string& maskId,
                                  const ix::Selector& editInfoZ) {
  calls.push_back("createSord(" + c.ticket + "," + parentId + "," + maskId + "," + Bset(editInfoZ) + ")");
  return onCreateSord();
}

ix::DocMask FakePort::checkoutDocMask(const ix::ClientInfo& c, const std::string& maskName, const ix::Selector& docMaskZ,
                                      const ix::Selector& lockZ) {
  calls.push_back("checkoutDocMask(" + c.ticket + "," + maskName + "," + Bset(docMaskZ) + "," + Bset(lockZ) + ")");
  return onCheckoutDocMask(maskName);
}

std::vector<ix::UserInfo> FakePort::checkoutUsers(const ix::ClientInfo& c, const std::vector<std::string>& ids,
                                                  const ix::Selector& checkoutUsersZ, const ix::Selector& lockZ) {
  calls.push_back("checkoutUsers(" + c.ticket + "," + Joined(ids) + "," + Bset(checkoutUsersZ) + "," + Bset(lockZ) + ")");
  // The hook sees the first id alone, while the log holds the whole list. An empty list passes ""
  // because ids[0] would be undefined there.
  return onCheckoutUsers(ids.empty() ? std::string() : ids[0]);
}

// The FindInfo parameter is unnamed because its content is neither logged nor used for the answer.
ix::FindResult FakePort::findFirstSords(const ix::ClientInfo& c, const ix::FindInfo&, int max, const ix::Selector& sordZ) {
  calls.push_back("findFirstSords(" + c.ticket + "," + std::to_string(max) + "," + Bset(sordZ) + ")");
  return {};
}

ix::FindResult FakePort::findNextSords(const ix::ClientInfo& c, const std::string& searchId, int idx, int max,
                                       const ix::Selector& sordZ) {
  calls.push_back("findNextSords(" + c.ticket + "," + searchId + "," + std::to_string(idx) + "," + std::to_string(max) +
                  "," + Bset(sordZ) + ")");
  return {};
}

ix::EditInfo FakePort::checkoutDoc(const ix::ClientInfo& c, const std::string& objId, const std::string& docId,
                                   const ix::Selector& editInfoZ, const ix::Selector& lockZ) {
  calls.push_back("checkoutDoc(" + c.ticket + "," + objId + "," + docId + "," + Bset(editInfoZ) + "," + Bset(lockZ) + ")");
  return {};
}

}  // namespace ixtest
