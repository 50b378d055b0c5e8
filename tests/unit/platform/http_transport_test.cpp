// The platform's HTTP transport (libcurl natively, WinHTTP under Wine) against a raw loopback peer:
// exact headers, one kept-alive connection, the bounds, and a German text for every failure.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <wincrypt.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "platform/files.h"
#include "platform/http.h"

namespace {

using ixtest::LoopbackServer;
using namespace std::chrono_literals;

std::string ErrorOf(platform::HttpTransport& transport, const platform::HttpRequest& request) {
  try {
    transport.Send(request);
  } catch (const platform::TransportError& e) {
    return e.what();
  }
  return "<no error>";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

platform::HttpRequest Soap(const std::string& url, const std::string& body) {
  return platform::HttpRequest{
      "POST", url, {{"Content-Type", "text/xml; charset=\"utf-8\""}, {"SOAPAction", "\"urn:x#login\""}}, body};
}

TEST(HttpTransport, SendsTheCallersHeadersAndBodyExactly) {
  LoopbackServer server([](const std::string&) { return LoopbackServer::Reply{LoopbackServer::Ok("<a/>")}; });
  auto transport = platform::MakeHttpTransport();
  const std::string body = "<?xml version=\"1.0\"?><x>Grüße</x>";
  const platform::HttpResponse r = transport->Send(Soap(server.Url("/ix"), body));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "<a/>");
  EXPECT_EQ(r.contentType, "text/xml");
  transport->Send(platform::HttpRequest{"GET", server.Url("/ix?WSDL"), {}, {}});

  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::string& post = requests[0];
  EXPECT_EQ(post.substr(0, 18), "POST /ix HTTP/1.1\r");
  EXPECT_TRUE(Contains(post, "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\n")) << post;
  EXPECT_TRUE(Contains(post, "\r\nSOAPAction: \"urn:x#login\"\r\n")) << post;
  EXPECT_TRUE(Contains(post, "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n")) << post;
  EXPECT_FALSE(Contains(post, "Expect:")) << post;
  EXPECT_FALSE(Contains(post, "100-continue")) << post;
  EXPECT_EQ(post.substr(post.size() - body.size()), body);
  EXPECT_EQ(requests[1].substr(0, 23), "GET /ix?WSDL HTTP/1.1\r\n");
}

// One transport, one request after another: each goes out with its own headers, none with those of the one
// before, whether they stay the same or change.
TEST(HttpTransport, EachRequestCarriesItsOwnHeaders) {
  LoopbackServer server([](const std::string&) { return LoopbackServer::Reply{LoopbackServer::Ok("<a/>")}; });
  auto transport = platform::MakeHttpTransport();
  platform::HttpRequest check = Soap(server.Url("/ix"), "<b/>");
  check.headers[1].second = "\"urn:x#alive\"";
  platform::HttpRequest accepting = Soap(server.Url("/ix"), "<c/>");
  accepting.headers.emplace_back("Accept", "text/xml");
  const std::vector<platform::HttpRequest> requests = {Soap(server.Url("/ix"), "<a/>"),
                                                       Soap(server.Url("/ix"), "<a/>"),
                                                       check,
                                                       platform::HttpRequest{"GET", server.Url("/ix?WSDL"), {}, {}},
                                                       accepting,
                                                       Soap(server.Url("/ix"), "<a/>")};
  for (const platform::HttpRequest& request : requests) transport->Send(request);

  const std::vector<std::string> received = server.Requests();
  ASSERT_EQ(received.size(), requests.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& got = received[i];
    const std::string head = got.substr(0, got.find("\r\n\r\n") + 2);
    for (const auto& [name, value] : requests[i].headers)
      EXPECT_TRUE(Contains(head, "\r\n" + name + ": " + value + "\r\n")) << head;
    EXPECT_EQ(Contains(head, "SOAPAction"), !requests[i].headers.empty()) << head;
    EXPECT_EQ(Contains(head, "alive"), i == 2) << head;
    EXPECT_EQ(Contains(head, "Accept:"), requests[i].headers.size() == 3) << head;
  }
}

TEST(HttpTransport, ARedirectComesBackWithItsLocationAndIsNotFollowed) {
  LoopbackServer server([](const std::string& request) {
    if (request.rfind("GET /neu", 0) == 0) return LoopbackServer::Reply{LoopbackServer::Ok("<neu/>")};
    return LoopbackServer::Reply{
        "HTTP/1.1 301 Moved Permanently\r\nlocation:  /neu/ix?WSDL \r\n"
        "Content-Length: 0\r\n\r\n"};
  });
  auto transport = platform::MakeHttpTransport();
  const platform::HttpResponse moved = transport->Send(platform::HttpRequest{"GET", server.Url("/ix?WSDL"), {}, {}});
  EXPECT_EQ(moved.status, 301);
  EXPECT_EQ(moved.location, "/neu/ix?WSDL");
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(transport->Send(platform::HttpRequest{"GET", server.Url("/neu/ix?WSDL"), {}, {}}).location, "");
}

#ifndef _WIN32
// libcurl hands every header line to the transport, which picks the Location header itself; WinHTTP reads
// the headers on its own (and takes a control character in a header name for a broken answer).
TEST(HttpTransport, OnlyTheLocationHeaderGivesTheLocation) {
  // 0x1A differs from ':' only in the bit that distinguishes the cases of a letter.
  LoopbackServer server([](const std::string&) {
    return LoopbackServer::Reply{
        "HTTP/1.1 301 Moved Permanently\r\nLocation\x1A: /neu/ix\r\nLocations: /x\r\n"
        "Content-Length: 0\r\n\r\n"};
  });
  auto transport = platform::MakeHttpTransport();
  EXPECT_EQ(transport->Send(platform::HttpRequest{"GET", server.Url("/ix?WSDL"), {}, {}}).location, "");
}
#endif

TEST(HttpTransport, LargeBodyGoesWithoutExpectContinue) {
  LoopbackServer server([](const std::string&) { return LoopbackServer::Reply{LoopbackServer::Ok("ok")}; });
  auto transport = platform::MakeHttpTransport();
  const std::string body(200000, 'x');
  EXPECT_EQ(transport->Send(Soap(server.Url("/ix"), body)).body, "ok");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_FALSE(Contains(server.Requests()[0], "Expect:"));
  EXPECT_EQ(server.Requests()[0].substr(server.Requests()[0].size() - body.size()), body);
}

TEST(HttpTransport, KeepsOneConnectionAliveAcrossRequests) {
  LoopbackServer server([](const std::string&) { return LoopbackServer::Reply{LoopbackServer::Ok("<ok/>")}; });
  auto transport = platform::MakeHttpTransport();
  transport->Send(platform::HttpRequest{"GET", server.Url("/ix?WSDL"), {}, {}});
  for (int i = 0; i < 5; ++i) transport->Send(Soap(server.Url("/ix"), "<call/>"));
  EXPECT_EQ(server.Requests().size(), 6u);
  EXPECT_EQ(server.Connections(), 1);
}

// A server that takes seconds over its answer on the connection kept alive from the request before: the
// answer comes back on that connection within the transport's bound, neither cut off nor waited for forever.
TEST(HttpTransport, ASlowAnswerOnAKeptAliveConnectionComesBack) {
  int calls = 0;
  LoopbackServer server([&](const std::string&) {
    if (++calls == 2) std::this_thread::sleep_for(7s);  // the server's own delay
    return LoopbackServer::Reply{LoopbackServer::Ok("<answer" + std::to_string(calls) + "/>")};
  });
  auto transport = platform::MakeHttpTransport();
  EXPECT_EQ(transport->Send(Soap(server.Url("/ix"), "<login/>")).body, "<answer1/>");
  std::string body;
  try {
    body = transport->Send(Soap(server.Url("/ix"), "<find/>")).body;
  } catch (const platform::TransportError& e) {
    body = e.what();
  }
  EXPECT_EQ(body, "<answer2/>");
  EXPECT_EQ(server.Connections(), 1);
}

TEST(HttpTransport, HttpErrorStatusIsAnAnswerNotATransportError) {
  LoopbackServer server([](const std::string&) {
    return LoopbackServer::Reply{LoopbackServer::Ok("<html>kaputt</html>", 500, "text/html")};
  });
  auto transport = platform::MakeHttpTransport();
  const platform::HttpResponse r = transport->Send(Soap(server.Url("/ix"), "<x/>"));
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "<html>kaputt</html>");
}

TEST(HttpTransport, ResponseOverTheLimitIsRefused) {
  const std::string big(5000, 'x');
  struct Case {
    const char* what;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"announced", LoopbackServer::Ok(big)},
      {"chunked", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n1388\r\n" + big +
                      "\r\n0\r\n\r\n"},
      {"until close", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n" + big},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server([&](const std::string&) { return LoopbackServer::Reply{c.reply, true}; });
    platform::HttpLimits limits;
    limits.maxResponseBytes = 1000;
    auto transport = platform::MakeHttpTransport(limits);
    EXPECT_EQ(ErrorOf(*transport, Soap(server.Url("/ix"), "<x/>")),
              "Die Antwort von 127.0.0.1:" + std::to_string(server.Port()) +
                  " ist größer als 1000 Bytes und wurde abgewiesen");
  }
}

TEST(HttpTransport, ExactlyTheLimitIsAccepted) {
  const std::string body(1000, 'x');
  LoopbackServer server([&](const std::string&) { return LoopbackServer::Reply{LoopbackServer::Ok(body)}; });
  platform::HttpLimits limits;
  limits.maxResponseBytes = 1000;
  EXPECT_EQ(platform::MakeHttpTransport(limits)->Send(Soap(server.Url("/ix"), "<x/>")).body, body);
}

// A server that stops answering, before its answer or in the middle of the body, costs the bound and is said
// as a time-out, whichever wait of the platform ran out.
TEST(HttpTransport, ServerThatStopsAnsweringEndsWithATimeOut) {
  struct Case {
    const char* what;
    LoopbackServer::Reply reply;
  };
  const std::vector<Case> cases = {
      {"never answers", {"", false, true}},
      {"stops in the body", {"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100\r\n\r\n<abc>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server([&](const std::string&) { return c.reply; });
    platform::HttpLimits limits;
    limits.totalTimeout = 700ms;
    auto transport = platform::MakeHttpTransport(limits);
    EXPECT_EQ(ErrorOf(*transport, Soap(server.Url("/ix"), "<x/>")),
              "Zeitüberschreitung: 127.0.0.1:" + std::to_string(server.Port()) +
                  " hat nicht innerhalb von 700 ms geantwortet");
  }
}

TEST(HttpTransport, ARequestsOwnShorterBoundWins) {
  LoopbackServer server([](const std::string&) { return LoopbackServer::Reply{"", false, true}; });
  auto transport = platform::MakeHttpTransport();  // 60 s
  platform::HttpRequest request = Soap(server.Url("/ix"), "<x/>");
  request.timeout = 400ms;
  EXPECT_EQ(ErrorOf(*transport, request), "Zeitüberschreitung: 127.0.0.1:" + std::to_string(server.Port()) +
                                              " hat nicht innerhalb von 400 ms geantwortet");
}

TEST(HttpTransport, ConnectionClosedHalfWayIsSaid) {
  std::vector<std::string> replies = {
      "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 120\r\nX-Par",  // inside the headers
#ifndef _WIN32
      // Without a length nothing but the missing blank line shows it; Wine's WinHTTP does not tell.
      "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Len",
#endif
  };
  for (const std::string& reply : replies) {
    LoopbackServer server([&](const std::string&) { return LoopbackServer::Reply{reply, true}; });
    auto transport = platform::MakeHttpTransport();
    EXPECT_EQ(ErrorOf(*transport, Soap(server.Url("/ix"), "<x/>")),
              "Der Server 127.0.0.1:" + std::to_string(server.Port()) +
                  " hat die Verbindung vor dem Ende der Antwort geschlossen")
        << reply;
  }
}

TEST(HttpTransport, BodyCutShortIsSaid) {
  LoopbackServer server([](const std::string&) {
    return LoopbackServer::Reply{"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100\r\n\r\n<abc>", true};
  });
  auto transport = platform::MakeHttpTransport();
  EXPECT_TRUE(Contains(ErrorOf(*transport, Soap(server.Url("/ix"), "<x/>")), "vor dem Ende der Antwort geschlossen"));
}

TEST(HttpTransport, RefusedConnectionIsSaid) {
  const int port = LoopbackServer::UnusedPort();
  auto transport = platform::MakeHttpTransport();
  EXPECT_EQ(ErrorOf(*transport, Soap("http://127.0.0.1:" + std::to_string(port) + "/ix", "<x/>")),
            "Die Verbindung zu 127.0.0.1:" + std::to_string(port) + " wurde abgelehnt");
}

TEST(HttpTransport, OnlyHttpAndHttpsAddressesAreUsed) {
  auto transport = platform::MakeHttpTransport();
  for (const char* url : {"ix?WSDL", "ftp://127.0.0.1/ix", "file:///etc/passwd", "http://", "http://127.0.0.1:99999/",
                          "http://127.0.0.1/a b"}) {
    EXPECT_TRUE(Contains(ErrorOf(*transport, platform::HttpRequest{"GET", url, {}, {}}), "Ungültige Adresse")) << url;
  }
}

TEST(HttpTransport, StaysUsableAfterAFailure) {
  int calls = 0;
  LoopbackServer server([&](const std::string&) {
    return ++calls == 1 ? LoopbackServer::Reply{"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n<o", true}
                        : LoopbackServer::Reply{LoopbackServer::Ok("<ok/>")};
  });
  auto transport = platform::MakeHttpTransport();
  EXPECT_NE(ErrorOf(*transport, Soap(server.Url("/ix"), "<x/>")), "<no error>");
  EXPECT_EQ(transport->Send(Soap(server.Url("/ix"), "<x/>")).body, "<ok/>");
}

// The waiting thread cuts a request whose server never answers; until the transport is resumed every
// further request fails at once without reaching the server.
TEST(HttpTransport, AbortCutsTheRequestInFlightFromAnotherThread) {
  std::promise<void> arrived;
  std::atomic<int> requests{0};
  LoopbackServer server([&](const std::string&) {
    if (++requests == 1) {
      arrived.set_value();
      return LoopbackServer::Reply{"", false, true};
    }
    return LoopbackServer::Reply{LoopbackServer::Ok("<ok/>")};
  });
  platform::HttpLimits limits;
  limits.totalTimeout = 30s;  // far beyond what a cut may take
  auto transport = platform::MakeHttpTransport(limits);
  std::string error;
  std::thread sender([&] { error = ErrorOf(*transport, Soap(server.Url("/ix"), "<x/>")); });
  const bool underWay = arrived.get_future().wait_for(10s) == std::future_status::ready;
  transport->Abort();
  sender.join();
  ASSERT_TRUE(underWay) << "the request never reached the server";
  EXPECT_EQ(error, "Die Anfrage wurde abgebrochen");

  EXPECT_EQ(ErrorOf(*transport, Soap(server.Url("/ix"), "<x/>")), "Die Anfrage wurde abgebrochen");
  EXPECT_EQ(requests, 1);
  transport->Resume();
  EXPECT_EQ(transport->Send(Soap(server.Url("/ix"), "<x/>")).body, "<ok/>");
}

// A server that sends its headers and the start of the body, then stalls for longer than the test waits:
// Abort cuts the request while its body is read, and Send returns the abort at once, not at the stall's end.
// The abort comes right after the server's bytes went out (racing the reads, several rounds) and a moment
// later, when the reader surely waits on the stalled body.
TEST(HttpTransport, AbortCutsTheRequestWhileItsBodyIsRead) {
  for (const std::chrono::milliseconds abortAfter : {0ms, 0ms, 0ms, 0ms, 300ms}) {
    SCOPED_TRACE(abortAfter.count());
    std::promise<void> answered;
    auto server = std::make_unique<LoopbackServer>(
        [](const std::string&) {
          return LoopbackServer::Reply{"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 1000\r\n\r\n" +
                                       std::string(100, 'x')};
        },
        [&] { answered.set_value(); });
    platform::HttpLimits limits;
    limits.totalTimeout = 120s;  // the stall outlasts the test's wait below; only the server's end cuts it
    auto transport = platform::MakeHttpTransport(limits);
    std::promise<std::string> error;
    std::thread sender([&] { error.set_value(ErrorOf(*transport, Soap(server->Url("/ix"), "<x/>"))); });
    const bool underWay = answered.get_future().wait_for(10s) == std::future_status::ready;
    std::this_thread::sleep_for(abortAfter);
    transport->Abort();
    std::future<std::string> result = error.get_future();
    const bool returned = result.wait_for(20s) == std::future_status::ready;
    server.reset();  // ends the stall: a Send still waiting returns now
    sender.join();
    ASSERT_TRUE(underWay) << "the request never reached the server";
    ASSERT_TRUE(returned) << "Send still waited for the stalled body after Abort";
    EXPECT_EQ(result.get(), "Die Anfrage wurde abgebrochen");
  }
}

// Request after request cut at a random moment while it goes out: the caller overwrites its request as soon
// as Send returns, and whatever reaches the server is still the body the caller gave, never memory reused
// since (what WinHTTP still sends or reads after Send gave up is the transport's own).
TEST(HttpTransport, ARequestCutWhileItGoesOutSendsOnlyItsOwnBody) {
  LoopbackServer server([](const std::string&) { return LoopbackServer::Reply{LoopbackServer::Ok("<ok/>")}; });
  auto transport = platform::MakeHttpTransport();
  const std::string body = "<find>" + std::string(8000, 'a') + "</find>";
  std::minstd_rand random(20261215);
  int aborted = 0;
  for (int round = 0; round < 150; ++round) {
    transport->Resume();
    auto request = std::make_unique<platform::HttpRequest>(Soap(server.Url("/ix"), body));
    std::thread sender([&] {
      const std::string error = ErrorOf(*transport, *request);
      if (error == "Die Anfrage wurde abgebrochen") ++aborted;
      std::fill(request->body.begin(), request->body.end(), '\xff');
      request.reset();
    });
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    transport->Abort();
    sender.join();
  }
  transport->Resume();
  EXPECT_EQ(transport->Send(Soap(server.Url("/ix"), body)).body, "<ok/>");
  EXPECT_GT(aborted, 0);
  const std::vector<std::string> received = server.Requests();
  for (const std::string& request : received) {
    const std::string got = request.substr(request.find("\r\n\r\n") + 4);
    ASSERT_EQ(got.size(), body.size());
    const auto differs = std::mismatch(got.begin(), got.end(), body.begin()).first;
    ASSERT_TRUE(differs == got.end()) << "a request went out with another body from byte " << (differs - got.begin())
                                      << " of " << received.size() << " requests";
  }
}

// Needs a TLS peer with a self-signed certificate (run-with-tls-server).
TEST(HttpTls, CertificateThatDoesNotVerifyIsRefused) {
  const char* url = std::getenv("VISTREL_TLS_URL");
  ASSERT_TRUE(url && *url) << "no TLS peer: run the program through run-with-tls-server";
  auto transport = platform::MakeHttpTransport();
  const std::string error = ErrorOf(*transport, platform::HttpRequest{"GET", url, {}, {}});
#ifdef _WIN32
  // Wine's WinHTTP reports the refused certificate only as a failed secure channel (error 12157).
  if (Contains(error, "Die TLS-Verbindung zu 127.0.0.1:")) {
    EXPECT_TRUE(Contains(error, " ist fehlgeschlagen")) << error;
    return;
  }
#endif
  EXPECT_TRUE(Contains(error, "Das Zertifikat des Servers 127.0.0.1:")) << error;
  EXPECT_TRUE(Contains(error, "ist nicht vertrauenswürdig")) << error;
}

#ifdef _WIN32
// The TLS peer's certificate in the machine's trusted root store while it lives (where WinHTTP looks, with
// no question to the user as the user's own root store would ask on Windows).
class TrustedRoot {
 public:
  explicit TrustedRoot(const std::string& pem) {
    DWORD size = 0;
    if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, nullptr, &size,
                              nullptr, nullptr))
      return;
    std::vector<BYTE> der(size);
    if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(), &size,
                              nullptr, nullptr))
      return;
    store_ = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    if (store_ && CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING, der.data(), size,
                                                   CERT_STORE_ADD_REPLACE_EXISTING, &added_))
      Commit();
  }
  ~TrustedRoot() {
    if (added_) {
      CertDeleteCertificateFromStore(added_);  // frees the context as well
      Commit();
    }
    if (store_) CertCloseStore(store_, 0);
  }
  TrustedRoot(const TrustedRoot&) = delete;
  TrustedRoot& operator=(const TrustedRoot&) = delete;
  bool Added() const { return added_ != nullptr; }

 private:
  // Into the registry now, where the chain engine reads the store from: Wine's registry store writes on
  // closing otherwise.
  void Commit() { CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr); }

  HCERTSTORE store_ = nullptr;
  PCCERT_CONTEXT added_ = nullptr;
};

// WinHTTP under Wine refuses an unknown certificate only as a failed secure channel, as it would any failed
// handshake. The control, in a process of its own against the same peer: its certificate trusted, the
// request goes through, so the refusal above is the certificate's.
TEST(HttpTls, TheSameCertificateOnceTrustedIsAccepted) {
  const char* url = std::getenv("VISTREL_TLS_URL");
  const char* certificate = std::getenv("VISTREL_TLS_CERT");
  ASSERT_TRUE(url && *url && certificate && *certificate) << "no TLS peer: run the program through run-with-tls-server";
  std::string pem, error;
  // The peer's POSIX path is reached through the drive that maps the root.
  ASSERT_TRUE(platform::ReadWholeFile(std::string("Z:") + certificate, pem, error)) << error;
  const TrustedRoot trusted(pem);
  ASSERT_TRUE(trusted.Added()) << "the certificate could not be put into the trusted root store";
  auto transport = platform::MakeHttpTransport();
  const platform::HttpResponse response = transport->Send(platform::HttpRequest{"GET", url, {}, {}});
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "<ok/>");
}
#endif

}  // namespace
