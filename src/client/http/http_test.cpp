/*
 * Exercises the HTTP client against a loopback server, covering URL and content-type handling,
 * decoding, retries, callbacks and stalls. Most tests register handlers on a Fixture's server,
 * call Start and then send requests. The fixture's client records the waits between attempts
 * instead of sleeping. Handlers run on server threads and callbacks on request tasks, so tests
 * read the values they captured only after a blocking call or Close, or make them atomic.
 */
#include "client/http/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "client/http/log_capture_test.h"
#include "encoding/encoding.h"
#include "model/error_response.h"
#include "model/errors/compound_error.h"
#include "osutils/http_connection.h"
#include "osutils/http_server_test.h"
#include "reflect/record.h"

namespace kelvatrix::client::http {
namespace {

using namespace std::chrono_literals;
using osutils::testing::LoopbackServer;

// The record sent both ways. Its type description is built once and the same pointer is returned
// on later calls.
struct Greeting {
  std::string Text;
  Int Count = 0;

  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Greeting>("client/http", "Greeting")
                                        .Field<&Greeting::Text>("Text")
                                        .Field<&Greeting::Count>("Count")
                                        .Build();
    return t;
  }
};

const std::string kType = encoding::Binary().ContentType();

// Keeps only the bytes and drops the encoder's error, so it suits values known to encode.
std::string Encoded(const auto& value) { return encoding::Binary().EncodeBytes(value).bytes; }

// The sleeper installed by Start captures `this`, so a fixture must stay in place while its client
// is in use.
struct Fixture {
  LoopbackServer server;
  std::shared_ptr<HTTP> client;
  std::vector<std::chrono::milliseconds> waits;
  // Guards `waits`, which the sleeper fills from the request's task.
  std::mutex mu;

  void Start() {
    server.Start();
    client = NewHTTP(osutils::SharedHTTPConnection(), encoding::Binary());
    // The extra slash sends every fixture test through SetURL's trimming.
    client->SetURL(server.URL() + "/");
    // Without this, a request failing three times would really wait at least 500 + 1000 ms.
    client->SetSleeper([this](std::chrono::milliseconds d) {
      std::lock_guard lock(mu);
      waits.push_back(d);
    });
  }
};

TEST(HTTPClient, KeepsTheBaseURLWithoutOneTrailingSlash) {
  auto c = NewHTTP(osutils::SharedHTTPConnection(), encoding::Binary());
  for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"http://h/api/", "http://h/api"}, {"http://h/api//", "http://h/api/"}, {"http://h", "http://h"}}) {
    c->SetURL(in);
    EXPECT_EQ(c->URL(), out);
  }
}

TEST(HTTPClient, MatchesContentTypesPieceByPiece) {
  // Matching is exact per piece: a parameter after the type is harmless, but a space before the
  // type defeats it.
  for (auto [value, matches] : std::vector<std::pair<std::string, bool>>{
           {kType, true}, {kType + "; charset=utf-8", true}, {"a;" + kType, true}, {"a; " + kType, false},
           {" " + kType, false}, {"text/html", false}}) {
    osutils::HTTPHeader h;
    h.Set("Content-Type", value);
    EXPECT_EQ(ContentTypeMatches(h, kType), matches) << value;
  }
  EXPECT_FALSE(ContentTypeMatches(osutils::HTTPHeader{}, kType));
}

TEST(HTTPClient, PostsRecordsAndDecodesTheReply) {
  Fixture f;
  std::string seenType, seenAccept, seenHeader, seenPath;
  Greeting seen;
  f.server.Server().Post(R"(/v1/greet)", [&](const httplib::Request& req, httplib::Response& res) {
    seenType = req.get_header_value("Content-Type");
    seenAccept = req.get_header_value("Accept");
    seenHeader = req.get_header_value("X-Api-Key");
    seenPath = req.path;
    (void)encoding::Binary().DecodeBytes(req.body, &seen);
    // Deriving the reply from the decoded request proves both directions: "you" and 41 come back
    // as "hello you" and 42.
    res.set_content(Encoded(Greeting{"hello " + seen.Text, seen.Count + 1}), kType + "; charset=utf-8");
  });
  f.Start();
  f.client->AddDefaultHeader("x-api-key", "first");
  // The second value must replace the first; the spelling sent is the canonical one, read above as
  // "X-Api-Key".
  f.client->AddDefaultHeader("x-api-key", "second");

  Greeting reply;
  bool called = false;
  // A null callback makes the call block, so the handler's captures can be checked straight
  // afterwards.
  EXPECT_FALSE(f.client->Post("/v1/greet", Greeting{"you", 41}, ResultTarget::Of(&reply), nullptr));
  EXPECT_EQ(seenPath, "/v1/greet");
  EXPECT_EQ(seenType, kType);
  EXPECT_EQ(seenAccept, kType);
  EXPECT_EQ(seenHeader, "second");
  EXPECT_EQ(seen.Text, "you");
  EXPECT_EQ(reply.Text, "hello you");
  EXPECT_EQ(reply.Count, 42);

  EXPECT_FALSE(f.client->Post("/v1/greet", Greeting{"again", 1}, {}, [&](const Error&) { called = true; }));
  // Needed before checking `called`: the request may still be running when Post returns.
  f.client->Close();
  EXPECT_FALSE(called);
  // No waits means both requests succeeded at their first attempt.
  EXPECT_TRUE(f.waits.empty());
}

TEST(HTTPClient, RetriesEveryFailureAndKeepsTheLastError) {
  Fixture f;
  std::atomic<int> calls{0};
  f.server.Server().Get("/bad-gateway", [&](const httplib::Request&, httplib::Response& res) {
    ++calls;
    res.status = 502;
  });
  f.Start();
  Error err = f.client->Get("/bad-gateway", {}, nullptr);
  EXPECT_EQ(err, ErrRedoRequest);
  EXPECT_EQ(calls, 3);
  // Three attempts have two gaps between them, and nothing is waited for after the last.
  ASSERT_EQ(f.waits.size(), 2u);
  // The base wait doubles from 500 to 1000 ms, and the upper bounds leave less than 100 ms for the
  // random extra.
  EXPECT_GE(f.waits[0], 500ms);
  EXPECT_LT(f.waits[0], 600ms);
  EXPECT_GE(f.waits[1], 1000ms);
  EXPECT_LT(f.waits[1], 1100ms);
}

TEST(HTTPClient, TurnsErrorRepliesIntoErrors) {
  Fixture f;
  model::ErrorsResponse two;
  two.Errors.resize(2);
  two.Errors[0].Type = "auth";
  two.Errors[0].Message = "no key";
  two.Errors[1].Type = "quota";
  two.Errors[1].Message = "used up";
  model::ErrorResponse one;
  one.Type = "input";
  one.Message = "bad record";
  f.server.Server().Get("/errors", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 400;
    res.set_content(Encoded(two), kType);
  });
  f.server.Server().Get("/error", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 422;
    res.set_content(Encoded(one), kType);
  });
  // Decodes as a list but holds no errors, so it reaches the general "cannot parse" error.
  f.server.Server().Get("/empty", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content(Encoded(model::ErrorsResponse{}), kType);
  });
  // Carries the right content type but an undecodable body, so both error forms fail and a
  // CompoundError results.
  f.server.Server().Get("/garbage", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("KVXB not really", kType);
  });
  f.server.Server().Get("/html", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("<html>oops</html>", "text/html");
  });
  // This handler and the next leave the status unset, which httplib sends as 200, so they test
  // failures on the success path.
  f.server.Server().Get("/ok-html", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>fine</html>", "text/html");
  });
  f.server.Server().Get("/ok-garbage", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content("not a record", kType);
  });
  f.Start();
  // Must exist before the requests, since the "/html" check looks for the body that attempt logs.
  client::testing::ScopedLogCapture logs;

  EXPECT_EQ(f.client->Get("/errors", {}, nullptr)->Text(), "auth error: no key, quota error: used up");
  EXPECT_EQ(f.client->Get("/error", {}, nullptr)->Text(), "input error: bad record");
  EXPECT_EQ(f.client->Get("/empty", {}, nullptr)->Text(), "cannot parse error response");
  Error garbage = f.client->Get("/garbage", {}, nullptr);
  EXPECT_NE(dynamic_cast<const CompoundError*>(garbage.get()), nullptr) << garbage->Text();
  EXPECT_EQ(f.client->Get("/html", {}, nullptr), ErrStatusIsNotOK);
  EXPECT_NE(logs.Text().find("<html>oops</html>"), std::string::npos);
  EXPECT_EQ(f.client->Get("/ok-html", {}, nullptr)->Text(),
            "unsupported content-type: expected \"" + kType + "\" but got \"text/html\"");
  Greeting target;
  // Asking for a result is what makes this body matter: decoding fails and the error is wrapped as
  // an internal one.
  Error decode = f.client->Get("/ok-garbage", ResultTarget::Of(&target), nullptr);
  EXPECT_NE(decode->Text().find("Internal error: "), std::string::npos);
  // Decoding without a result target ignores the body.
  EXPECT_FALSE(f.client->Get("/ok-garbage", {}, nullptr));
}

TEST(HTTPClient, CallbacksHearOfFailuresAndCloseWaitsForThem) {
  Fixture f;
  std::atomic<bool> release{false};
  f.server.Server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    // Holds the reply until `release`, but for no more than about 300 × 5 ms, so a failing test
    // cannot hang. Later attempts find the flag already set and answer at once.
    for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(5ms);
    res.status = 404;
    res.set_content("gone", "text/plain");
  });
  f.Start();
  EXPECT_FALSE(f.client->Close());  // nothing under way

  std::atomic<int> failures{0};
  Error got;
  EXPECT_FALSE(f.client->Get("/slow", {}, [&](const Error& err) {
    got = err;
    ++failures;
  }));
  // The handler is still held back here, which shows that Get returned without waiting for the
  // reply.
  EXPECT_EQ(failures, 0);
  std::thread releaser([&] {
    std::this_thread::sleep_for(50ms);
    release = true;
  });
  // Returns only after the callback has run, so `got` can be read below without a lock.
  f.client->Close();
  releaser.join();
  // One call although the request was tried repeatedly: the callback hears the final error, not
  // each attempt's.
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(got, ErrStatusIsNotOK);
}

TEST(HTTPClient, AStalledServiceFailsEveryAttemptAfterTheStallLimit) {
  LoopbackServer server;
  std::atomic<bool> release{false};
  std::atomic<int> calls{0};
  server.Server().Post("/stall", [&](const httplib::Request&, httplib::Response&) {
    ++calls;
    for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(5ms);
  });
  server.Start();
  // A connection of its own with a 100 ms limit, far below the roughly 1500 ms the handler may
  // hold a request.
  osutils::HTTPConnection stalling({.StallTimeout = 100ms});
  auto c = NewHTTP(stalling, encoding::Binary());
  c->SetURL(server.URL());
  c->SetSleeper([](std::chrono::milliseconds) {});
  Error err = c->Post("/stall", Greeting{"x", 1}, {}, nullptr);
  // Lets handlers that are still looping finish early instead of using up their full time.
  release = true;
  // Stops the test here if there is no error, because the next line dereferences it.
  ASSERT_TRUE(err);
  EXPECT_NE(err->Text().find("no progress for 100 ms"), std::string::npos) << err->Text();
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace kelvatrix::client::http
