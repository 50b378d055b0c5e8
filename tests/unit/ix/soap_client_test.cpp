// Endpoint discovery from the WSDL and how the client turns HTTP answers into results or errors.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "ix/soap/address.h"
#include "ix/soap/soap_client.h"
#include "ix/soap/wsdl.h"
#include "manual_clock.h"

namespace {

std::string ErrorOf(const std::function<void()>& f) { return ixtest::IxErrorOf(f); }

TEST(Wsdl, FindsAddressActionsAndBothNamespaces) {
  const ix::WsdlEndpoint e =
      ix::ReadWsdl(ixtest::FixtureWsdl("https://127.0.0.1:8443/ix"), "IndexServer", "IXServicePortIFPort");
  EXPECT_EQ(e.address, "https://127.0.0.1:8443/ix");
  EXPECT_EQ(e.serviceNs, ixtest::kServiceNs);
  EXPECT_EQ(e.typesNs, ixtest::kTypesNs);
  EXPECT_EQ(e.ActionOf("findNextSords"), "urn:fixture#findNextSords");
  EXPECT_EQ(e.ActionOf("notAnOperation"), "");
  EXPECT_EQ(e.NamespaceOf("login"), ixtest::kServiceNs);
}

TEST(Wsdl, NamespacesFallBackWhenTheWsdlDoesNotSayThem) {
  // The operation has no SOAP action here, and nothing names a namespace for the messages or the
  // types. The service namespace is then the targetNamespace, and the types namespace is the same
  // address with "wsdl" replaced by "types".
  const std::string wsdl =
      "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:s=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
      "targetNamespace=\"http://h.invalid/wsdl/IndexServer\">"
      "<binding name=\"B\"><operation name=\"login\"/></binding>"
      "<service name=\"IndexServer\"><port name=\"IXServicePortIFPort\" binding=\"x:B\">"
      "<s:address location=\"http://127.0.0.1:2/ix\"/></port></service></definitions>";
  const ix::WsdlEndpoint e = ix::ReadWsdl(wsdl, "IndexServer", "IXServicePortIFPort");
  EXPECT_EQ(e.serviceNs, "http://h.invalid/wsdl/IndexServer");
  EXPECT_EQ(e.typesNs, "http://h.invalid/types/IndexServer");
  EXPECT_EQ(e.ActionOf("login"), "");
}

TEST(Wsdl, UnusableDocumentsAreClearErrors) {
  struct Case {
    std::string wsdl, service, port;
    const char* error;
  };
  const std::string good = ixtest::FixtureWsdl();
  // Service and port are looked up by their exact names: IndexServerX is not found, and an empty
  // name does not mean "take the first one".
  const std::vector<Case> cases = {
      {"kaputt <", "IndexServer", "IXServicePortIFPort", "kein gültiges XML"},
      {"<html/>", "IndexServer", "IXServicePortIFPort", "keine WSDL"},
      {good, "IndexServerX", "IXServicePortIFPort", "keinen Dienst \"IndexServerX\""},
      {good, "IndexServer", "", "keinen Port \"\""},
      {good, "", "IXServicePortIFPort", "keinen Dienst \"\""},
      {"<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\"><service name=\"IndexServer\">"
       "<port name=\"IXServicePortIFPort\"/></service></definitions>",
       "IndexServer", "IXServicePortIFPort", "keine SOAP-Adresse"},
      {"<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\">" +
           [] {
             // Builds a service element with 101 attributes, a0 to a100. Their names differ, so
             // the XML is well-formed and the error is about their number.
             std::string many = "<service";
             for (int i = 0; i < 101; ++i) many += " a" + std::to_string(i) + "=\"\"";
             return many + "/>";
           }() +
           "</definitions>",
       "IndexServer", "IXServicePortIFPort", "Die WSDL enthält ein Element mit zu vielen Attributen"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf([&] { ix::ReadWsdl(c.wsdl, c.service, c.port); });
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

class SoapClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shared_.getAnswers[ixtest::kWsdlUrl] = ixtest::FixtureWsdl();
    client_ = ix::MakeSoapClient(std::make_unique<ixtest::RecordingTransport>(shared_));
    Point(ixtest::kWsdlUrl);
  }
  // The address has to be set first, because setting it clears the port and service names. Nothing
  // is fetched here; the first call does that.
  void Point(const std::string& wsdl) {
    client_->SetWSDLLocation(wsdl);
    client_->SetPort("IXServicePortIFPort");
    client_->SetService("IndexServer");
  }
  void Answer(int status, const std::string& body) {
    // Captures copies, since the handler runs after the arguments are gone. It serves POST
    // requests; the GET for the WSDL is answered from getAnswers and getRedirects.
    shared_.post = [status, body](const platform::HttpRequest&) {
      return platform::HttpResponse{status, "text/xml", body};
    };
  }
  // Runs one small call and gives its error text, or "<no error>" when it goes through. The first
  // run after Point also loads the WSDL, so errors of the loading show up here too.
  std::string AliveError() {
    return ErrorOf([&] { client_->Port().alive(info_); });
  }

  ixtest::RecordingTransport::Shared shared_;
  std::unique_ptr<ix::PortClient> client_;
  ix::ClientInfo info_;
};

TEST_F(SoapClientTest, SettingTheWsdlTwiceFetchesOnceFromTheSecondAddress) {
  const std::string second = "http://127.0.0.1:2/ix?WSDL";
  shared_.getAnswers[second] = ixtest::FixtureWsdl("http://127.0.0.1:2/ix");
  Answer(200, ixtest::Response("alive", ""));
  // Neither this address nor the one from SetUp is fetched, since no call is made before the
  // second address replaces it. The three requests are one GET of the second WSDL and two POSTs,
  // so the second call reuses what the first loaded.
  client_->SetWSDLLocation(ixtest::kWsdlUrl);
  Point(second);
  client_->Port().alive(info_);
  client_->Port().alive(info_);
  ASSERT_EQ(shared_.requests.size(), 3u);
  EXPECT_EQ(shared_.requests[0].url, second);
  EXPECT_EQ(shared_.requests[1].url, "http://127.0.0.1:2/ix");
  EXPECT_EQ(shared_.requests[2].method, "POST");
}

// A further client for the same service takes the WSDL another has loaded instead of fetching it again;
// for another address, or from a client that has loaded none, it fetches its own.
TEST_F(SoapClientTest, AClientSharesTheWsdlAnotherLoadedForTheSameAddress) {
  const std::string other = "http://127.0.0.1:2/ix?WSDL";
  shared_.getAnswers[other] = ixtest::FixtureWsdl("http://127.0.0.1:2/ix");
  Answer(200, ixtest::Response("alive", ""));
  const struct {
    const char* name;
    std::string address;
    bool sourceLoaded;
    size_t wsdlFetches;
  } cases[] = {
      {"same address", ixtest::kWsdlUrl, true, 0},
      {"another address", other, true, 1},
      {"nothing loaded yet", ixtest::kWsdlUrl, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = ix::MakeSoapClient(std::make_unique<ixtest::RecordingTransport>(shared_));
    source->SetWSDLLocation(ixtest::kWsdlUrl);
    source->SetPort("IXServicePortIFPort");
    source->SetService("IndexServer");
    // A call is what loads the WSDL; without it the source knows the address but has nothing to
    // share.
    if (c.sourceLoaded) source->Port().alive(info_);
    auto further = ix::MakeSoapClient(std::make_unique<ixtest::RecordingTransport>(shared_));
    further->SetWSDLLocation(c.address);
    further->SetPort("IXServicePortIFPort");
    further->SetService("IndexServer");
    further->ShareWsdlOf(*source);
    // Keeps the source's own GET out of the count.
    shared_.requests.clear();
    further->Port().alive(info_);
    size_t fetches = 0;
    for (const platform::HttpRequest& request : shared_.requests) fetches += request.method == "GET";
    EXPECT_EQ(fetches, c.wsdlFetches);
    EXPECT_EQ(shared_.requests.back().method, "POST");
  }
}

TEST_F(SoapClientTest, SettingTheWsdlClearsPortAndServiceNames) {
  Answer(200, ixtest::Response("alive", ""));
  // The names set by SetUp are gone after this, even though the address is the same. The service
  // is checked before the port, so the errors appear in that order, and the WSDL loaded for the
  // first failed call serves the next two.
  client_->SetWSDLLocation(ixtest::kWsdlUrl);
  EXPECT_NE(AliveError().find("keinen Dienst \"\""), std::string::npos);
  client_->SetService("IndexServer");
  EXPECT_NE(AliveError().find("keinen Port \"\""), std::string::npos);
  client_->SetPort("IXServicePortIFPort");
  EXPECT_EQ(AliveError(), "<no error>");
  EXPECT_EQ(shared_.requests.size(), 2u);  // one WSDL fetch, one call
}

// A usable WSDL is kept for the session's life (see above); one that is no XML is not.
TEST_F(SoapClientTest, WsdlThatIsNoXmlFailsTheCallAndIsFetchedAgainNextTime) {
  Answer(200, ixtest::Response("alive", ""));
  shared_.getAnswers[ixtest::kWsdlUrl] = "kaputt <";
  // The unreadable text must be thrown away after the failure; if it were kept, the good WSDL set
  // next would not be seen.
  EXPECT_NE(AliveError().find("ist nicht verwendbar: Die WSDL ist kein gültiges XML"), std::string::npos);
  shared_.getAnswers[ixtest::kWsdlUrl] = ixtest::FixtureWsdl();
  EXPECT_EQ(AliveError(), "<no error>");
  EXPECT_EQ(shared_.requests.size(), 3u);  // two fetches, one call
}

TEST_F(SoapClientTest, WsdlThatCannotBeFetchedFailsTheCallAndIsFetchedAgainNextTime) {
  Point("http://127.0.0.1:3/missing?WSDL");
  EXPECT_EQ(AliveError(),
            "Die WSDL unter http://127.0.0.1:3/missing?WSDL konnte nicht geladen werden: HTTP-Status 404");
  EXPECT_NE(AliveError().find("HTTP-Status 404"), std::string::npos);
  // Two calls, two GETs: the failure is not remembered, and no POST goes out without an endpoint.
  EXPECT_EQ(shared_.requests.size(), 2u);
  Point("ix?WSDL");  // what an empty configured address gives
  shared_.getAnswers.clear();
  EXPECT_NE(AliveError().find("konnte nicht geladen werden"), std::string::npos);
}

TEST_F(SoapClientTest, TheWsdlRequestFollowsRedirectsToWebAddresses) {
  const std::string secure = "https://127.0.0.1:3/archiv/ix?WSDL";
  shared_.getAnswers[secure] = ixtest::FixtureWsdl();
  shared_.getRedirects["http://127.0.0.1:3/ix?WSDL"] = {301, secure};
  shared_.getRedirects[secure + "&x"] = {307, "ix?WSDL"};  // relative to the address it came from
  Answer(200, ixtest::Response("alive", ""));
  for (const std::string& start : {std::string("http://127.0.0.1:3/ix?WSDL"), secure + "&x"}) {
    SCOPED_TRACE(start);
    shared_.requests.clear();
    Point(start);
    EXPECT_EQ(AliveError(), "<no error>");
    ASSERT_EQ(shared_.requests.size(), 3u);
    EXPECT_EQ(shared_.requests[1].url, secure);
    EXPECT_EQ(shared_.requests[2].url, ixtest::kEndpoint);  // the calls go where the WSDL says
  }
}

TEST_F(SoapClientTest, ARedirectThatCannotBeFollowedNamesWhereItPointed) {
  const std::string start = "http://127.0.0.1:3/ix?WSDL";
  const std::string failed = "Die WSDL unter " + start + " konnte nicht geladen werden: ";
  struct Case {
    int status;
    std::string location;
    std::string error;
  };
  // Targets that are not http or https, or that contain a space, end the loading with a message
  // that quotes them. A target that answers 404 is named beside the status, so the message shows
  // both the configured address and where it led.
  const std::vector<Case> cases = {
      {302, "file:///etc/passwd",
       "die Weiterleitung zeigt auf \"file:///etc/passwd\", das ist keine http- oder https-Adresse"},
      {301, "ftp://127.0.0.1/ix?WSDL", "die Weiterleitung zeigt auf \"ftp://127.0.0.1/ix?WSDL\""},
      {303, "http://127.0.0.1:3/a b", "die Weiterleitung zeigt auf \"http://127.0.0.1:3/a b\""},
      {308, "http://127.0.0.1:3/fehlt?WSDL", "HTTP-Status 404 (weitergeleitet nach http://127.0.0.1:3/fehlt?WSDL)"},
      {301, "", "HTTP-Status 301 ohne Zieladresse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    shared_.requests.clear();
    shared_.getRedirects[start] = {c.status, c.location};
    Point(start);
    EXPECT_EQ(AliveError().substr(0, failed.size() + c.error.size()), failed + c.error);
    for (const auto& r : shared_.requests) EXPECT_EQ(r.method, "GET");
  }
}

TEST_F(SoapClientTest, TheWsdlRequestFollowsAtMostFiveRedirects) {
  // Sends r0 to r1 and so on up to r4 to r5: five redirects, six GETs. A location such as /r1
  // holds no host and is resolved against the address that gave it.
  for (int i = 0; i < 5; ++i)
    shared_.getRedirects["http://127.0.0.1:3/r" + std::to_string(i)] = {301, "/r" + std::to_string(i + 1)};
  shared_.getAnswers["http://127.0.0.1:3/r5"] = ixtest::FixtureWsdl();
  Answer(200, ixtest::Response("alive", ""));
  Point("http://127.0.0.1:3/r0");
  EXPECT_EQ(AliveError(), "<no error>");
  // One more is too many, even though its target would answer.
  shared_.getRedirects["http://127.0.0.1:3/r5"] = {301, "/r6"};
  shared_.getAnswers["http://127.0.0.1:3/r6"] = ixtest::FixtureWsdl();
  // Pointing at the same address again drops the loaded WSDL, so the redirects are followed anew.
  Point("http://127.0.0.1:3/r0");
  shared_.requests.clear();
  EXPECT_EQ(AliveError(),
            "Die WSDL unter http://127.0.0.1:3/r0 konnte nicht geladen werden: mehr als 5 Weiterleitungen, "
            "zuletzt nach http://127.0.0.1:3/r6");
  // r0 to r5 were asked; r6 is named in the error but was not requested.
  EXPECT_EQ(shared_.requests.size(), 6u);
}

TEST_F(SoapClientTest, ACallIsNeverRedirected) {
  shared_.post = [](const platform::HttpRequest&) {
    // The answer carries a target address as well, so the test shows that a POST does not go
    // there.
    return platform::HttpResponse{301, "text/html", "", "http://127.0.0.1:9/anderswo"};
  };
  EXPECT_EQ(AliveError(), "Der Indexserver hat die Anfrage alive mit dem HTTP-Status 301 beantwortet");
  EXPECT_EQ(shared_.requests.size(), 2u);
}

TEST_F(SoapClientTest, ADeadlineBoundsEveryRequestAndEndsTheCallsAfterIt) {
  testing_support::ManualClock clock;
  using namespace std::chrono_literals;
  // The client gets a fixed end, 90 s from the clock's present time, and works out what is left
  // for each request. After 30 s have gone by, 60 s remain and become the timeout.
  client_->SetDeadline(platform::Deadline(clock, clock.now + 90s));
  clock.Advance(30s);
  Answer(200, ixtest::Response("alive", ""));
  EXPECT_EQ(AliveError(), "<no error>");
  ASSERT_EQ(shared_.requests.size(), 2u);
  EXPECT_EQ(shared_.requests[0].timeout, std::chrono::milliseconds(60s));  // the WSDL too
  EXPECT_EQ(shared_.requests[1].timeout, std::chrono::milliseconds(60s));
  // Leaves 60 s minus 59.9995 s, half a millisecond. Cut to whole milliseconds that would be 0,
  // hence the rounding up to 1.
  clock.now += 59s + 999500us;
  EXPECT_EQ(AliveError(), "<no error>");
  EXPECT_EQ(shared_.requests.back().timeout, std::chrono::milliseconds(1));  // rounded up, never 0

  // A request that the bound cut off is no transport failure but the deadline's.
  shared_.post = [&clock](const platform::HttpRequest& r) -> platform::HttpResponse {
    // Lets the whole timeout pass, 1 ms where 0.5 ms was left, so the deadline is over when the
    // transport error arrives. The client must then report the deadline and not the transport's
    // text.
    clock.Advance(*r.timeout);
    throw platform::TransportError("Zeitüberschreitung");
  };
  EXPECT_THROW(client_->Port().alive(info_), ix::DeadlineExceeded);
  const size_t sent = shared_.requests.size();
  EXPECT_THROW(client_->Port().alive(info_), ix::DeadlineExceeded);
  EXPECT_EQ(shared_.requests.size(), sent);  // after the deadline nothing is sent

  // A failure before the deadline keeps its own text; without a deadline requests carry no bound of their own.
  shared_.post = nullptr;
  // A new deadline replaces the expired one, and calls are sent again. The refusal takes no time
  // on the manual clock, so the deadline is still ahead and the transport's text is kept.
  client_->SetDeadline(platform::Deadline(clock, clock.now + 1s));
  EXPECT_EQ(AliveError(), "Die Verbindung zu 127.0.0.1:1 wurde abgelehnt");
  client_->SetDeadline(std::nullopt);
  Answer(200, ixtest::Response("alive", ""));
  EXPECT_EQ(AliveError(), "<no error>");
  EXPECT_FALSE(shared_.requests.back().timeout);
}

TEST(ResolveAddress, ReadsALocationAgainstTheAddressItCameFrom) {
  const std::string base = "http://h.example:8080/ix-Archiv/sub/ix?WSDL#top";
  // A relative path replaces the last segment and the query; a query alone replaces the query and
  // keeps the path; an empty location gives the base back. More ../ than there are folders stops
  // at the root instead of failing, and the fragments, the base's own and that of a location, are
  // dropped.
  const struct {
    const char* location;
    const char* address;
  } cases[] = {
      {"https://other.example/ix?WSDL", "https://other.example/ix?WSDL"},
      {"HTTPS://Other.example", "HTTPS://Other.example"},
      {"//other.example/x", "http://other.example/x"},
      {"/neu/ix?WSDL", "http://h.example:8080/neu/ix?WSDL"},
      {"ix?WSDL&v=2", "http://h.example:8080/ix-Archiv/sub/ix?WSDL&v=2"},
      {"../ix?WSDL", "http://h.example:8080/ix-Archiv/ix?WSDL"},
      {"../../../../ix", "http://h.example:8080/ix"},
      {"./a/./b/../c/", "http://h.example:8080/ix-Archiv/sub/a/c/"},
      {"?WSDL=1", "http://h.example:8080/ix-Archiv/sub/ix?WSDL=1"},
      {"/a/b/..", "http://h.example:8080/a/"},
      {"neu#frag", "http://h.example:8080/ix-Archiv/sub/neu"},
      {"", "http://h.example:8080/ix-Archiv/sub/ix?WSDL"},
  };
  for (const auto& c : cases) EXPECT_EQ(ix::ResolveAddress(base, c.location), c.address) << c.location;
  // Without a path in the base, a slash has to be put between the host and the name.
  EXPECT_EQ(ix::ResolveAddress("http://h", "ix?WSDL"), "http://h/ix?WSDL");
}

TEST_F(SoapClientTest, HttpAnswersBecomeResultsOrClearErrors) {
  struct Case {
    int status;
    std::string body;
    std::string error;
  };
  // A fault's text is shown with status 200 as well as with 500. Without a fault, an error status
  // decides alone: 404 fails though its body would be a good answer. 204 with a body is read like
  // 200.
  const std::vector<Case> cases = {
      {200, ixtest::Response("alive", ""), "<no error>"},
      {204, ixtest::Response("alive", ""), "<no error>"},
      {500, ixtest::FaultEnvelope("Ticket ungültig"), "Ticket ungültig"},
      {200, ixtest::FaultEnvelope("Demo-Fehler"), "Demo-Fehler"},
      {500, "<html>Internal Server Error</html>",
       "Der Indexserver hat die Anfrage alive mit dem HTTP-Status 500 beantwortet"},
      {503, "", "Der Indexserver hat die Anfrage alive mit dem HTTP-Status 503 beantwortet"},
      {404, ixtest::Response("alive", ""), "Der Indexserver hat die Anfrage alive mit dem HTTP-Status 404 beantwortet"},
      {200, "{\"not\": \"xml\"}", "Die Antwort des Indexservers ist kein gültiges XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Answer(c.status, c.body);
    EXPECT_EQ(AliveError().substr(0, c.error.size()), c.error);
  }
}

TEST_F(SoapClientTest, TransportFailureKeepsTheTransportsText) {
  shared_.post = nullptr;  // the recording transport refuses the connection
  EXPECT_EQ(AliveError(), "Die Verbindung zu 127.0.0.1:1 wurde abgelehnt");
}

TEST_F(SoapClientTest, ActionWithLineBreakFromAHostileWsdlIsRefused) {
  // The character references turn into a real carriage return and line feed when the XML is read.
  // In an HTTP header these would end the line and make the rest, X-Injected: 1, a header of its
  // own.
  shared_.getAnswers[ixtest::kWsdlUrl] =
      ixtest::FixtureWsdl(ixtest::kEndpoint, [](const std::string&) { return "a&#13;&#10;X-Injected: 1"; });
  Point(ixtest::kWsdlUrl);
  Answer(200, ixtest::Response("alive", ""));
  EXPECT_NE(AliveError().find("ungültige SOAP-Aktion"), std::string::npos);
  // The one request is the GET for the WSDL; the call was stopped before it was sent.
  EXPECT_EQ(shared_.requests.size(), 1u);
}

}  // namespace
