// The response's header fields from the platform's HTTP transport (libcurl natively, WinHTTP under Wine):
// every field line of the final header block, repeated ones each on its own, and no cookie kept by the
// transport itself.
#include <gtest/gtest.h>

#include "loopback_server.h"
#include "platform/http.h"
#include "platform/text.h"

namespace {

using ixtest::LoopbackServer;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The fields named `name` (any letter case), in their order.
Fields Named(const Fields& fields, const std::string& name) {
  Fields named;
  for (const auto& field : fields)
    if (platform::EqualsIgnoreAsciiCase(field.first, name)) named.push_back(field);
  return named;
}

TEST(HttpResponseHeaders, EveryFieldComesBackAndTheTransportKeepsNoCookie) {
  LoopbackServer server([](const std::string&) {
    const std::string body = "{}";
    return LoopbackServer::Reply{
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
        "Set-Cookie: JSESSIONID=ABC123; Path=/ix-Demo; HttpOnly\r\n"
        "Set-Cookie: ELO-Approved=xyz; Path=/ix-Demo\r\n"
        "ELO-Approved:   xyz  \r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body};
  });
  auto transport = platform::MakeHttpTransport();
  const platform::HttpResponse response =
      transport->Send(platform::HttpRequest{"POST", server.Url("/ix-Demo/rest/IXServicePortIF/login"), {}, "{}"});
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(Named(response.headers, "Set-Cookie"), (Fields{{"Set-Cookie", "JSESSIONID=ABC123; Path=/ix-Demo; HttpOnly"},
                                                           {"Set-Cookie", "ELO-Approved=xyz; Path=/ix-Demo"}}));
  EXPECT_EQ(Named(response.headers, "ELO-Approved"), (Fields{{"ELO-Approved", "xyz"}}));
  EXPECT_EQ(Named(response.headers, "Content-Type"), (Fields{{"Content-Type", "application/json"}}));

  // The next request carries only the headers its caller gives: the transport sends no cookie of its own.
  transport->Send(platform::HttpRequest{"POST", server.Url("/ix-Demo/rest/IXServicePortIF/alive"), {}, "{}"});
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].find("Cookie"), std::string::npos) << requests[1];
}

}  // namespace
