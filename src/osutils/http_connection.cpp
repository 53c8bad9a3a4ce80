/*
 * Sends HTTP requests through libcurl and turns the outcome into a response or a Go-style error.
 * Do gives each request its own easy and multi handle and drives them in a loop, so that
 * cancellation and several timeouts can end a transfer early. While the loop runs, curl calls back
 * into OnHeaderLine, OnBody and OnProgress, which share one Transfer on the stack of Do. Cookies,
 * look-ups, TLS sessions and connections outlive a request in the Shared handle. The rest handles
 * header fields and classifies URLs.
 */
#include "osutils/http_connection.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <optional>

#include "osutils/url.h"

namespace kelvatrix::osutils {

namespace {

using Clock = std::chrono::steady_clock;

// The sizes are compared first, so std::equal cannot run past the end of `b`.
bool EqualFold(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The result is a view into the caller's buffer and is valid only as long as that is. Line ends
// are stripped at the back only.
std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Go's reason phrases, for replies (HTTP/2) whose status line carries none.
std::string_view StatusText(int code) {
  switch (code) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

// Go writes the method of a failed request as "Get", "Post", ...
std::string MethodWord(std::string_view method) {
  std::string s;
  for (std::size_t i = 0; i < method.size(); ++i) {
    char c = method[i];
    s += static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

// Must run before other curl calls. call_once makes simultaneous first users wait until the set-up
// is finished.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The state of one Do call, handed to the curl callbacks as their user pointer.
struct Transfer {
  const HTTPRequest* request = nullptr;
  HTTPResponse response;
  bool inHeaders = false;     // between a status line and its blank line
  bool headersDone = false;   // a final (non-1xx) header block ended
  bool announced = false;     // OnHeaders was called
  // The error of the caller's BodyWriter, which Do returns unchanged instead of curl's write
  // error.
  Error writerErr;
  // Starts at construction, so the stall timeout also covers the time spent connecting.
  Clock::time_point lastProgress = Clock::now();
  curl_off_t lastDown = 0, lastUp = 0;

  // Reached from the first body piece, or from the end of Do for a reply without one; the flag
  // keeps OnHeaders to a single call.
  void Announce() {
    if (announced) return;
    announced = true;
    std::string length = response.Header.Get("Content-Length");
    // Only digits, and at most 18 of them, which always fit a signed 64-bit number, so std::stoll
    // cannot throw. Anything else leaves ContentLength untouched.
    if (!length.empty() && std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        length.size() < 19) {
      response.ContentLength = std::stoll(length);
    }
    if (request->OnHeaders) request->OnHeaders(response);
  }
};

// curl passes one header line per call, without a terminating zero. Returning anything but the
// full size would abort the transfer, so each path returns size * n.
size_t OnHeaderLine(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * n);
  t->lastProgress = Clock::now();
  if (line.rfind("HTTP/", 0) == 0) {
    // A new header block: an interim reply, a redirect or the final reply.
    t->response = HTTPResponse{};
    t->inHeaders = true;
    t->headersDone = false;
    // "HTTP/1.1 404 Not Found" gives code "404" and reason "Not Found". "HTTP/2 200" has no second
    // space, so the reason comes from StatusText and Status becomes "200 OK".
    std::string_view rest = TrimSpace(line);
    std::size_t sp = rest.find(' ');
    rest = sp == std::string_view::npos ? std::string_view() : TrimSpace(rest.substr(sp + 1));
    std::size_t sp2 = rest.find(' ');
    std::string_view code = rest.substr(0, sp2);
    int status = 0;
    // 1000 marks a bad code and sticks: "2x0" runs 2, 1000, 1000 and ends as status 0.
    for (char c : code) status = c >= '0' && c <= '9' && status < 1000 ? status * 10 + (c - '0') : 1000;
    t->response.StatusCode = status < 1000 ? status : 0;
    std::string_view reason = sp2 == std::string_view::npos ? std::string_view() : TrimSpace(rest.substr(sp2 + 1));
    if (reason.empty()) reason = StatusText(t->response.StatusCode);
    t->response.Status = std::string(code) + (reason.empty() ? "" : " " + std::string(reason));
    return size * n;
  }
  std::string_view trimmed = TrimSpace(line);
  if (trimmed.empty()) {
    // A 1xx block does not count as the reply, since the final header block is still to come.
    if (t->inHeaders && t->response.StatusCode >= 200) t->headersDone = true;
    t->inHeaders = false;
    return size * n;
  }
  std::size_t colon = trimmed.find(':');
  if (colon != std::string_view::npos) {
    t->response.Header.Add(TrimSpace(trimmed.substr(0, colon)), TrimSpace(trimmed.substr(colon + 1)));
  }
  return size * n;
}

size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->lastProgress = Clock::now();
  // Before the piece is delivered, so the caller sees the headers ahead of the first body bytes.
  t->Announce();
  std::string_view piece(data, size * n);
  if (t->request->BodyWriter) {
    if (Error err = t->request->BodyWriter(piece)) {
      t->writerErr = err;
      return 0;  // aborts the transfer
    }
  } else {
    t->response.Body.append(piece);
  }
  return size * n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
  auto* t = static_cast<Transfer*>(user);
  // curl also calls this while nothing moves, so only a changed byte count may reset the stall
  // clock.
  if (dlnow != t->lastDown || ulnow != t->lastUp) {
    t->lastDown = dlnow;
    t->lastUp = ulnow;
    t->lastProgress = Clock::now();
  }
  (void)dltotal;
  (void)ultotal;
  // A non-zero value would make curl abort the transfer.
  return 0;
}

}  // namespace

// The first field of that name wins; later ones added with Add are reached through Fields().
std::string HTTPHeader::Get(std::string_view name) const {
  for (const auto& [k, v] : fields_) {
    if (EqualFold(k, name)) return v;
  }
  return "";
}

bool HTTPHeader::Has(std::string_view name) const {
  return std::any_of(fields_.begin(), fields_.end(), [&](const auto& f) { return EqualFold(f.first, name); });
}

// Removes each field of that name, whatever its case, and appends the new one, so it moves to the
// end.
void HTTPHeader::Set(std::string_view name, std::string_view value) {
  std::erase_if(fields_, [&](const auto& f) { return EqualFold(f.first, name); });
  fields_.emplace_back(std::string(name), std::string(value));
}

void HTTPHeader::Add(std::string_view name, std::string_view value) {
  fields_.emplace_back(std::string(name), std::string(value));
}

// "content-TYPE" becomes "Content-Type". A name with a character not allowed in a header token,
// such as a space, is returned unchanged.
std::string CanonicalHeaderKey(std::string_view name) {
  auto token = [](unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
  };
  if (name.empty() || !std::all_of(name.begin(), name.end(), [&](char c) { return token(static_cast<unsigned char>(c)); })) {
    return std::string(name);
  }
  std::string s(name);
  bool upper = true;
  for (char& c : s) {
    c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    upper = c == '-';
  }
  return s;
}

// The handles that every request of one connection client shares: cookies, name
// look-ups, TLS sessions and open connections.
struct HTTPConnection::Shared {
  CURLSH* share = nullptr;
  // One mutex for each kind of shared data, indexed by curl's own enum value. The access kind is
  // ignored, so readers exclude each other too.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  Shared() {
    share = curl_share_init();
    // The unary plus turns the lambda into a plain function pointer, which the variadic
    // curl_share_setopt needs.
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data d, curl_lock_access, void* u) {
      static_cast<Shared*>(u)->locks[d].lock();
    });
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data d, void* u) {
      static_cast<Shared*>(u)->locks[d].unlock();
    });
    // The lock callbacks get this address back, so the object must stay where it is; the
    // connection holds it by unique_ptr.
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    // The other handles end with each Do; through the share an open connection can serve a later
    // request.
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  }
  // curl refuses to free a share that is still in use, so no Do may be running at this point.
  ~Shared() { curl_share_cleanup(share); }
};

HTTPConnection::HTTPConnection(HTTPConnectionSettings settings) : settings_(settings) {
  // Comes before Shared, whose constructor already calls curl; hence the member is filled in the
  // body.
  GlobalInit();
  shared_ = std::make_unique<Shared>();
}

// Defined here because unique_ptr needs the complete Shared type to destroy it.
HTTPConnection::~HTTPConnection() = default;

HTTPResult HTTPConnection::Do(const HTTPRequest& request) {
  HTTPResult result;
  // Builds errors of the form `Get "<url>": reason`, with the URL passed through RedactedURL.
  auto fail = [&](std::string_view why) {
    result.Err = NewError(MethodWord(request.Method) + " \"" + RedactedURL(request.URL) + "\": " + std::string(why));
    return result;
  };
  // A context that has already ended stops the request before any handle exists.
  if (request.Context && request.Context.Err()) return fail(request.Context.Err()->Text());

  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!easy || !multi) {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    return fail("cannot set up the connection");
  }
  Transfer t;
  t.request = &request;
  // curl writes its detailed message here, so the buffer must outlive the easy handle. It starts
  // empty, which later tells whether there is a message.
  char errbuf[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(easy, CURLOPT_SHARE, shared_->share);
  curl_easy_setopt(easy, CURLOPT_URL, request.URL.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
  // Keeps curl from using signals, which would affect the other threads of the process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  bool keepHTTPS = request.KeepHTTPS && request.URL.starts_with("https://");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, keepHTTPS ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.ConnectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(easy, CURLOPT_TCP_KEEPIDLE, static_cast<long>(settings_.KeepAliveInterval.count()));
  curl_easy_setopt(easy, CURLOPT_TCP_KEEPINTVL, static_cast<long>(settings_.KeepAliveInterval.count()));
  curl_easy_setopt(easy, CURLOPT_EXPECT_100_TIMEOUT_MS, static_cast<long>(settings_.ExpectContinueTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  // Progress reports are off by default; without this OnProgress would not be called.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);

  if (request.Method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (request.Method == "HEAD") {
    // Tells curl that no body follows; changing only the method word would leave it waiting for
    // one.
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
  }
  if (request.HasBody) {
    // The explicit size lets the body contain zero bytes. curl does not copy the data, so
    // request.Body must stay unchanged until the transfer ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.Body.data());
  }
  curl_slist* headers = nullptr;
  bool hasAccept = false;
  for (const auto& [name, value] : request.Header.Fields()) {
    hasAccept = hasAccept || EqualFold(name, "Accept");
    // "Name;" is curl's way of sending a field with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    // The list keeps its own copy of the line, so the local string may go.
    headers = curl_slist_append(headers, line.c_str());
  }
  // curl would call a body without a type a form; Go sends no type then.
  if (request.HasBody && !request.Header.Has("Content-Type")) headers = curl_slist_append(headers, "Content-Type:");
  // A name with a colon and no value removes the Accept field curl would add by itself.
  if (!hasAccept) headers = curl_slist_append(headers, "Accept:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

  bool https = request.URL.size() >= 8 && EqualFold(std::string_view(request.URL).substr(0, 8), "https://");
  // Non-empty whenever the loop is left early, so it also carries curl's multi errors and the
  // context's error, not just timeouts.
  std::string timeoutWhy;
  curl_multi_add_handle(multi, easy);
  Clock::time_point start = Clock::now();
  std::optional<Clock::time_point> sentAt;
  int running = 1;
  CURLcode code = CURLE_OK;
  while (running) {
    CURLMcode mc = curl_multi_perform(multi, &running);
    if (mc != CURLM_OK) {
      timeoutWhy = curl_multi_strerror(mc);
      break;
    }
    // Checked before the limits below, so a finished transfer is not reported as timed out.
    if (!running) break;
    Clock::time_point now = Clock::now();
    if (request.Context && request.Context.Err()) {
      timeoutWhy = request.Context.Err()->Text();
      break;
    }
    // The three times count microseconds from the start and stay 0 until their phase is reached.
    curl_off_t connected = 0, tlsDone = 0, pretransfer = 0, upTotal = 0, upNow = 0;
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
    curl_easy_getinfo(easy, CURLINFO_APPCONNECT_TIME_T, &tlsDone);
    curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &upTotal);
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &upNow);
    // Time since the start less the connect time is the time spent in the handshake: 300 ms
    // elapsed with connect at 50000 µs makes 250 ms. A limit of 0 turns the check off.
    if (https && connected > 0 && tlsDone == 0 && settings_.TLSHandshakeTimeout.count() > 0 &&
        now - start - std::chrono::microseconds(connected) > settings_.TLSHandshakeTimeout) {
      timeoutWhy = "net/http: TLS handshake timeout";
      break;
    }
    // Without a known upload size the request counts as sent once the transfer is about to start;
    // a 10-byte body must first reach upNow 10.
    if (!sentAt && pretransfer > 0 && (upTotal <= 0 || upNow >= upTotal)) sentAt = now;
    // Runs from the moment the request was sent, not from the start, so a slow upload does not use
    // it up. A status line, even an interim one, stops it.
    if (sentAt && !t.headersDone && t.response.StatusCode == 0 && settings_.ResponseHeaderTimeout.count() > 0 &&
        now - *sentAt > settings_.ResponseHeaderTimeout) {
      timeoutWhy = "net/http: timeout awaiting response headers";
      break;
    }
    if (settings_.StallTimeout.count() > 0 && now - t.lastProgress > settings_.StallTimeout) {
      timeoutWhy = "no progress for " + std::to_string(settings_.StallTimeout.count()) + " ms";
      break;
    }
    curl_waitfd extra[1];
    unsigned nextra = 0;
    if (request.Context) {
      // Watching the context's descriptor wakes the poll on cancellation instead of after the full
      // wait.
      extra[0].fd = request.Context.Fd();
      extra[0].events = CURL_WAIT_POLLIN;
      extra[0].revents = 0;
      nextra = 1;
    }
    // Waits at most 50 ms, so the limits above are checked even when the sockets are silent.
    curl_multi_poll(multi, nextra ? extra : nullptr, nextra, 50, nullptr);
  }
  if (timeoutWhy.empty()) {
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      // The transfer's result comes only through this message, which must be read before the
      // handle is removed.
      if (m->msg == CURLMSG_DONE && m->easy_handle == easy) code = m->data.result;
    }
  }
  // The easy handle leaves the multi handle before either is freed, and the header list is freed
  // only once the transfer is over, as curl does not copy it.
  curl_multi_remove_handle(multi, easy);
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  curl_multi_cleanup(multi);

  if (!timeoutWhy.empty()) return fail(timeoutWhy);
  // Checked before `code`, which by then holds only curl's generic write error.
  if (t.writerErr) {
    result.Err = t.writerErr;
    return result;
  }
  if (code != CURLE_OK) return fail(errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(code)));
  // For replies without a body; does nothing if OnBody already announced. Statuses such as 404
  // also arrive here as normal responses.
  t.Announce();
  result.Response = std::move(t.response);
  return result;
}

HTTPConnection& SharedHTTPConnection() {
  // Never deleted, so no destructor runs at exit while other threads may still use it.
  static HTTPConnection* shared = new HTTPConnection();  // lives as long as the process
  return *shared;
}

bool IsLoopbackURL(std::string_view url) {
  ParsedURL u = ParseURL(url);
  if (u.err) return false;
  std::string host = u.hostname;
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (host == "localhost" || host == "::1") return true;
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') ++dots;
    else if (c < '0' || c > '9') return false;
  }
  return dots == 3;
}

bool IsHTTPSOrLoopbackURL(std::string_view url) {
  return url.starts_with("https://") || (url.starts_with("http://") && IsLoopbackURL(url));
}

}  // namespace kelvatrix::osutils
