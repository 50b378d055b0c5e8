/*
 * FakePort stands in for the server's operations and FakeSoapClient for the client that leads to
 * them. Both write into the one `calls` vector of the FakePort, so a test can check the order of
 * set-up steps and operations together. Answers come from the std::function members, which a test
 * may replace at any time after construction.
 */
#pragma once
// A scripted IXServicePortIF and SoapClient that record every call, and a clock moved by hand.
#include <functional>
#include <string>
#include <vector>

#include "ix/port.h"
#include "manual_clock.h"

namespace ixtest {

using testing_support::ManualClock;

// The constants of the canned getConstants answer (LUR_READ 4097, selectors with bset 7001 ... 7009).
ix::IXServicePortC FixtureConstants();

// Setting a hook to nullptr makes its operation throw std::bad_function_call after the call has
// been logged.
class FakePort final : public ix::IXServicePortIF {
 public:
  // Every call as "op(arguments)"; selectors appear as their bset, client information as its ticket.
  std::vector<std::string> calls;

  // Receives just user and password; the other login arguments can be checked through `calls`.
  std::function<ix::LoginResult(const std::string& user, const std::string& password)> onLogin;
  std::function<void()> onGetServerInfo, onAlive, onLogout;
  std::function<ix::IXServicePortC()> onGetConstants;
  std::function<ix::EditInfo()> onCreateSord;
  std::function<ix::DocMask(const std::string& maskName)> onCheckoutDocMask;
  std::function<std::vector<ix::UserInfo>(const std::string& id)> onCheckoutUsers;

  FakePort();

  ix::LoginResult login(const ix::ClientInfo& c, const std::string& userName, const std::string& password,
                        const std::string& clientComputer, const std::string& runAsUser) override;
  void getServerInfo(const ix::ClientInfo& c) override;
  ix::IXServicePortC getConstants(const ix::ClientInfo& c) override;
  void alive(const ix::ClientInfo& c) override;
  void logout(const ix::ClientInfo& c) override;
  ix::EditInfo createSord(const ix::ClientInfo& c, const std::string& parentId, const std::string& maskId,
                          const ix::Selector& editInfoZ) override;
  ix::DocMask checkoutDocMask(const ix::ClientInfo& c, const std::string& maskName, const ix::Selector& docMaskZ,
                              const ix::Selector& lockZ) override;
  std::vector<ix::UserInfo> checkoutUsers(const ix::ClientInfo& c, const std::vector<std::string>& ids,
                                          const ix::Selector& checkoutUsersZ, const ix::Selector& lockZ) override;
  ix::FindResult findFirstSords(const ix::ClientInfo& c, const ix::FindInfo& findInfo, int max,
                                const ix::Selector& sordZ) override;
  ix::FindResult findNextSords(const ix::ClientInfo& c, const std::string& searchId, int idx, int max,
                               const ix::Selector& sordZ) override;
  ix::EditInfo checkoutDoc(const ix::ClientInfo& c, const std::string& objId, const std::string& docId,
                           const ix::Selector& editInfoZ, const ix::Selector& lockZ) override;

  // Counts login() calls, including those whose hook throws. The default onLogin builds its ticket
  // from it.
  int logins = 0;
};

// Keeps a reference to the port, so the FakePort must outlive this client.
class FakeSoapClient final : public ix::SoapClient {
 public:
  explicit FakeSoapClient(FakePort& port) : port_(port) {}
  void SetWSDLLocation(const std::string& address) override { port_.calls.push_back("wsdl " + address); }
  void SetPort(const std::string& portName) override { port_.calls.push_back("port " + portName); }
  void SetService(const std::string& serviceName) override { port_.calls.push_back("service " + serviceName); }
  // Handing out the port is not logged and does not depend on the setters having been called.
  ix::IXServicePortIF& Port() override { return port_; }
  // The value is not recorded: setting a deadline and clearing it with an empty optional both log
  // "deadline".
  void SetDeadline(std::optional<platform::Deadline>) override { port_.calls.push_back("deadline"); }

 private:
  FakePort& port_;
};

}  // namespace ixtest
