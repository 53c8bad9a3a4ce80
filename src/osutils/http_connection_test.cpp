#include "osutils/http_connection.h"

#include <gtest/gtest.h>

#include <atomic>

#include "osutils/http_server_test.h"

namespace kelvatrix::osutils {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;

TEST(HTTPConnection, SendsMethodHeadersAndBodyAndReadsTheReply) {
  LoopbackServer server;
  std::string seenMethod, seenType, seenAccept, seenBody, seenCustom;
  server.Server().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    seenMethod = req.method;
    seenType = req.get_header_value("Content-Type");
    seenAccept = req.get_header_value("Accept");
    seenCustom = req.get_header_value("X-Custom");
    seenBody = req.body;
    res.status = 418;
    res.set_header("X-Reply", "yes");
    res.set_content("short and stout", "text/plain; charset=utf-8");
  });
  server.Start();

  HTTPRequest req{.Method = "POST", .URL = server.URL() + "/echo", .Body = std::string("a\0b", 3), .HasBody = true};
  req.Header.Set("Content-Type", "application/x-test");
  req.Header.Set("Accept", "application/x-test");
  req.Header.Set("X-Custom", "1");
  HTTPResult r = SharedHTTPConnection().Do(req);
  ASSERT_FALSE(r.Err) << r.Err->Text();
  EXPECT_EQ(seenMethod, "POST");
  EXPECT_EQ(seenType, "application/x-test");
  EXPECT_EQ(seenAccept, "application/x-test");
  EXPECT_EQ(seenCustom, "1");
  EXPECT_EQ(seenBody, std::string("a\0b", 3));
  EXPECT_EQ(r.Response.StatusCode, 418);
  EXPECT_EQ(r.Response.Status, "418 I'm a teapot");
  EXPECT_EQ(r.Response.Header.Get("x-reply"), "yes");
  EXPECT_EQ(r.Response.Header.Get("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(r.Response.ContentLength, 15);
  EXPECT_EQ(r.Response.Body, "short and stout");
}

TEST(HTTPConnection, FollowsRedirectsKeepsCookiesAndStreamsBodies) {
  LoopbackServer server;
  server.Server().Get("/login", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Set-Cookie", "session=abc; Path=/");
    res.set_redirect("/file");
  });
  server.Server().Get("/file", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("cookie=" + req.get_header_value("Cookie"), "text/plain");
  });
  server.Start();

  HTTPConnection conn;
  HTTPResult first = conn.Do({.URL = server.URL() + "/login"});
  ASSERT_FALSE(first.Err) << first.Err->Text();
  EXPECT_EQ(first.Response.StatusCode, 200);
  EXPECT_EQ(first.Response.Body, "cookie=session=abc");

  std::string streamed;
  int64_t announced = -2;
  HTTPResult second = conn.Do({.URL = server.URL() + "/file",
                               .OnHeaders = [&](const HTTPResponse& r) { announced = r.ContentLength; },
                               .BodyWriter = [&](std::string_view piece) -> Error {
                                 streamed.append(piece);
                                 return nullptr;
                               }});
  ASSERT_FALSE(second.Err);
  EXPECT_EQ(streamed, "cookie=session=abc");
  EXPECT_EQ(announced, 18);
  EXPECT_TRUE(second.Response.Body.empty());

  Error stop = NewError("disk full");
  HTTPResult failed = conn.Do({.URL = server.URL() + "/file", .BodyWriter = [&](std::string_view) { return stop; }});
  EXPECT_EQ(failed.Err, stop);
}

TEST(HTTPConnection, FailsAStalledServerAndTransportErrors) {
  LoopbackServer server;
  std::atomic<bool> release{false};
  server.Server().Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
    for (int i = 0; i < 200 && !release; ++i) std::this_thread::sleep_for(10ms);
    res.set_content("late", "text/plain");
  });
  server.Start();

  HTTPConnection stalled({.ResponseHeaderTimeout = 10s, .StallTimeout = 200ms});
  auto start = std::chrono::steady_clock::now();
  HTTPResult r = stalled.Do({.URL = server.URL() + "/stall"});
  ASSERT_TRUE(r.Err);
  // The text names the stall limit; the bound only tells it from the 10 s one.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
  EXPECT_EQ(r.Err->Text(), "Get \"" + server.URL() + "/stall\": no progress for 200 ms");

  HTTPConnection slowHeaders({.ResponseHeaderTimeout = 150ms});
  r = slowHeaders.Do({.URL = server.URL() + "/stall"});
  ASSERT_TRUE(r.Err);
  EXPECT_NE(r.Err->Text().find("timeout awaiting response headers"), std::string::npos);

  auto [ctx, cancel] = task::WithTimeout(task::Background(), 100ms);
  r = SharedHTTPConnection().Do({.URL = server.URL() + "/stall", .Context = ctx});
  cancel();
  ASSERT_TRUE(r.Err);
  EXPECT_NE(r.Err->Text().find("deadline"), std::string::npos) << r.Err->Text();
  release = true;
  server.Stop();

  r = SharedHTTPConnection().Do({.URL = "http://user:secret@127.0.0.1:" + std::to_string(server.Port()) + "/x"});
  ASSERT_TRUE(r.Err);
  EXPECT_EQ(r.Err->Text().find("secret"), std::string::npos) << r.Err->Text();
  r = SharedHTTPConnection().Do({.URL = "file:///etc/passwd"});
  EXPECT_TRUE(r.Err);
}

TEST(HTTPConnection, HeaderNamesAndLoopbackAddresses) {
  EXPECT_EQ(CanonicalHeaderKey("content-type"), "Content-Type");
  EXPECT_EQ(CanonicalHeaderKey("x-API-key"), "X-Api-Key");
  EXPECT_EQ(CanonicalHeaderKey("bad name"), "bad name");
  for (auto [url, loopback] : std::vector<std::pair<std::string, bool>>{
           {"http://127.0.0.1:8080/v1", true}, {"http://localhost/", true}, {"http://[::1]:80/", true},
           {"http://127.1.2.3/", true}, {"http://127.0.0.1.example.com/", false}, {"https://example.com/", false},
           {"http://10.0.0.1/", false}, {"not a url", false}}) {
    EXPECT_EQ(IsLoopbackURL(url), loopback) << url;
  }
  for (auto [url, allowed] : std::vector<std::pair<std::string, bool>>{
           {"https://example.com/", true}, {"http://127.0.0.1:1/", true}, {"http://example.com/", false},
           {"ftp://127.0.0.1/", false}, {"HTTPS://example.com/", false}}) {
    EXPECT_EQ(IsHTTPSOrLoopbackURL(url), allowed) << url;
  }
}

}  // namespace
}  // namespace kelvatrix::osutils
