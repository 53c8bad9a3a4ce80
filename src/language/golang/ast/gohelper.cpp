/*
 * Runs the external Go helper as a subprocess, one process for each request, and turns its JSON
 * answer into C++ results. An operation fills a `Request` and passes it to `Ask`, which encodes it
 * as one line, runs the process through `Exchange` or `ExchangeLines`, and gives the final line to
 * the operation's `Read...Answer` function. Loads and lint loads stream: lines ahead of the final
 * one go to a `StreamedPackages` as they arrive, and its `Finish` then completes the result.
 * Failures travel in the `Err` member of each result, with the helper's standard error attached
 * where the run or its answer is at fault. Request ids and the run count are atomics shared by the
 * whole process.
 */
#include "language/golang/ast/gohelper.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <type_traits>

#include "encoding/json.h"
#include "executil/look_path.h"
#include "executil/run.h"
#include "language/golang/ast/answer_reader.h"
#include "language/golang/ast/errors.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "reflect/record.h"

namespace kelvatrix::language::golang::ast {
namespace {

constexpr std::string_view kPkg = "kelvatrix/language/golang/ast";
constexpr std::string_view kHelperName = "kelvatrix-gohelper";

// One record serves all operations, so most fields are `omitEmpty` and leave the line when unset:
// formatting a non-empty source sends just `id`, `op` and `source`. The json names are the
// contract with the helper program; a C++ member can be renamed freely, its json name cannot.
struct Request {
  Int ID = 0;
  std::string Op;
  std::vector<std::string> Files;
  std::vector<SourceSpec> Sources;
  bool ImportsOnly = false;
  std::string GOPATH, GOROOT;
  std::vector<PackageSpec> Packages;
  bool AllPackages = false, NoSyntax = false;
  std::vector<std::uint8_t> Source;
  std::string Listing;
  std::vector<std::string> Patterns, Tags;
  std::string Dir;
  std::vector<EditStep> Edits;
  bool Stream = false;
  // Zero drops out of the line through `omitEmpty`, which leaves the helper to apply its own
  // default.
  Int MaxFileSize = 0;
  static const reflect::Type* ReflectType() {
    // A function-local static is built on the first call, and the language makes that first call
    // safe when threads race for it.
    static const reflect::Type* t = reflect::RecordBuilder<Request>(kPkg, "Request")
                                        .Field<&Request::ID>("ID", {.json = "id"})
                                        .Field<&Request::Op>("Op", {.json = "op"})
                                        .Field<&Request::Files>("Files", {.json = "files", .omitEmpty = true})
                                        .Field<&Request::Sources>("Sources", {.json = "sources", .omitEmpty = true})
                                        .Field<&Request::ImportsOnly>("ImportsOnly", {.json = "importsOnly", .omitEmpty = true})
                                        .Field<&Request::GOPATH>("GOPATH", {.json = "gopath", .omitEmpty = true})
                                        .Field<&Request::GOROOT>("GOROOT", {.json = "goroot", .omitEmpty = true})
                                        .Field<&Request::Packages>("Packages", {.json = "packages", .omitEmpty = true})
                                        .Field<&Request::AllPackages>("AllPackages", {.json = "allPackages", .omitEmpty = true})
                                        .Field<&Request::NoSyntax>("NoSyntax", {.json = "noSyntax", .omitEmpty = true})
                                        .Field<&Request::Source>("Source", {.json = "source", .omitEmpty = true})
                                        .Field<&Request::Listing>("Listing", {.json = "listing", .omitEmpty = true})
                                        .Field<&Request::Patterns>("Patterns", {.json = "patterns", .omitEmpty = true})
                                        .Field<&Request::Tags>("Tags", {.json = "tags", .omitEmpty = true})
                                        .Field<&Request::Dir>("Dir", {.json = "dir", .omitEmpty = true})
                                        .Field<&Request::Edits>("Edits", {.json = "edits", .omitEmpty = true})
                                        .Field<&Request::Stream>("Stream", {.json = "stream", .omitEmpty = true})
                                        .Field<&Request::MaxFileSize>("MaxFileSize", {.json = "maxFileSize", .omitEmpty = true})
                                        .Build();
    return t;
  }
};

/// What an internal error of a failed helper run carries.
struct HelperFailure {
  std::string Helper;
  std::string Op;
  // Stays 0 when the run gave no result and when the process ended well but its answer was
  // unreadable, so 0 here does not mean that the request succeeded.
  int ExitStatus = 0;
  std::string Stderr;
  std::string Detail;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<HelperFailure>(kPkg, "HelperFailure")
                                        .Field<&HelperFailure::Helper>("Helper")
                                        .Field<&HelperFailure::Op>("Op")
                                        .Field<&HelperFailure::ExitStatus>("ExitStatus")
                                        .Field<&HelperFailure::Stderr>("Stderr")
                                        .Field<&HelperFailure::Detail>("Detail")
                                        .Build();
    return t;
  }
};

// Starts at 1, which keeps real ids apart from the 0 of a `Request` not yet encoded.
std::atomic<Int> nextID{1};

// Stamps the id into `req`, hence the mutable reference. The increment is one atomic step, so
// concurrent callers get different ids, and encoding the same request twice gives it a new one.
std::pair<std::string, Error> Encode(Request& req) {
  req.ID = nextID++;
  auto enc = encoding::JSONMarshal(req);
  return {std::move(enc.bytes), enc.err};
}

// The `error_code` overload answers false for a missing path instead of throwing. The regular-file
// test is needed because `X_OK` also succeeds on a directory that may be entered.
bool IsExecutableFile(const std::string& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// On Linux `/proc/self/exe` links to the running binary: for `/opt/bin/tool` the result is
// `/opt/bin`. An unreadable link gives an empty string, which `Find` takes as a sign to skip this
// place.
std::string OwnDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

const reflect::Type* PackageSpec::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<PackageSpec>(kPkg, "PackageSpec")
                                      .Field<&PackageSpec::Path>("Path", {.json = "path"})
                                      .Field<&PackageSpec::Files>("Files", {.json = "files"})
                                      .Build();
  return t;
}

const reflect::Type* ImportFailure::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<ImportFailure>(kPkg, "ImportFailure")
                                      .Field<&ImportFailure::Path>("Path", {.json = "path"})
                                      .Field<&ImportFailure::Err>("Err", {.json = "error"})
                                      .Build();
  return t;
}

const reflect::Type* SourceSpec::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<SourceSpec>(kPkg, "SourceSpec")
                                      .Field<&SourceSpec::Name>("Name", {.json = "name"})
                                      .Field<&SourceSpec::Data>("Data", {.json = "data"})
                                      .Build();
  return t;
}

// `file` and `node` are written even when zero, because 0 is a real index for both: the first
// file, and the file node at the root of its tree. The remaining optional keys depend on what `do`
// needs.
const reflect::Type* EditStep::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<EditStep>(kPkg, "EditStep")
                                      .Field<&EditStep::File>("File", {.json = "file"})
                                      .Field<&EditStep::Node>("Node", {.json = "node"})
                                      .Field<&EditStep::Do>("Do", {.json = "do"})
                                      .Field<&EditStep::Name>("Name", {.json = "name", .omitEmpty = true})
                                      .Field<&EditStep::Token>("Token", {.json = "token", .omitEmpty = true})
                                      .Field<&EditStep::Paths>("Paths", {.json = "paths", .omitEmpty = true})
                                      .Build();
  return t;
}

// Takes the path unchecked; `Find` tests it before it constructs a helper.
GoHelper::GoHelper(std::string path, std::chrono::nanoseconds timeout) : path_(std::move(path)), timeout_(timeout) {}

// Tries the places in a fixed order and stops at the first usable one.
std::pair<std::shared_ptr<GoHelper>, Error> GoHelper::Find(const std::string& given) {
  if (!given.empty()) {
    // A given path is final. Falling through to the other places would hide a misspelt setting
    // behind some other helper.
    if (!IsExecutableFile(given)) return {nullptr, NewInternalError(ErrGoHelperNotFound, given)};
    return {std::make_shared<GoHelper>(given), nullptr};
  }
  // The neighbour of this program wins over one on PATH, so an installation uses the helper it
  // came with. If there is none, the search goes on.
  if (std::string dir = OwnDirectory(); !dir.empty()) {
    std::string p = dir + "/" + std::string(kHelperName);
    if (IsExecutableFile(p)) return {std::make_shared<GoHelper>(p), nullptr};
  }
  // `getenv` returns null when PATH is unset, and a string must not be built from null.
  const char* path = std::getenv("PATH");
  auto found = executil::LookPath(kHelperName, path ? path : "", false);
  if (found.Err) return {nullptr, NewInternalError(ErrGoHelperNotFound, found.Err->Text())};
  return {std::make_shared<GoHelper>(found.Path), nullptr};
}

namespace {
// Relaxed ordering is enough for this counter: it is a plain tally, and no other data is published
// through it.
std::atomic<std::uint64_t> helperRuns{0};
}  // namespace

std::uint64_t GoHelper::Runs() { return helperRuns.load(std::memory_order_relaxed); }

// A null receiver selects the strict mode of `ExchangeLines`, in which the whole output must be a
// single line.
GoHelper::Exchanged GoHelper::Exchange(const std::string& requestLine, std::string_view op) const {
  return ExchangeLines(requestLine, op, nullptr);
}

// The checks after the run go from cause to symptom: a failed process first, then a cut last line,
// then the receiver's own error, then a missing answer line. Reordering them would report a crash
// in the middle of a line as a malformed answer.
GoHelper::Exchanged GoHelper::ExchangeLines(const std::string& requestLine, std::string_view op,
                                            const std::function<Error(std::string_view)>& onLine) const {
  executil::Command cmd;
  cmd.Cmd = {path_};
  // The newline ends the request, so callers pass the line without one.
  cmd.Input = executil::NewStringReader(requestLine + "\n");
  cmd.Capture = true;
  cmd.Timeout = timeout_;
  cmd.Env = env_;
  // Lines are handed on once the next one begins, so the last one stays: the answer.
  std::string pending, partial;
  // An empty line would leave `pending` empty as well, so emptiness alone cannot tell whether a
  // line has been read.
  bool complete = false;  // `pending` holds a whole line
  Error lineErr;
  if (onLine) {
    // Chunks break anywhere, not at line ends. Given `A\nB` and then `C\n`, the first chunk puts
    // `A` in `pending` and `B` in `partial`; the second completes `BC`, which sends `A` to
    // `onLine` and leaves `BC` waiting as the possible answer.
    cmd.OnStdout = [&](std::string_view chunk) {
      while (!chunk.empty()) {
        auto nl = chunk.find('\n');
        // Without a newline `nl` is `npos`, and `substr` then takes the rest of the chunk.
        partial.append(chunk.substr(0, nl));
        if (nl == std::string_view::npos) return;
        chunk.remove_prefix(nl + 1);
        // After the first error the output is still split into lines but no longer handed on, so
        // the receiver is not called again and its first error is the one kept.
        if (complete && !lineErr) lineErr = onLine(pending);
        pending = std::move(partial);
        // A moved-from string has an unspecified value, so it must be emptied before the next line
        // is appended to it.
        partial.clear();
        complete = true;
      }
    };
  }
  // Counted before the process starts, so runs that fail are included.
  helperRuns.fetch_add(1, std::memory_order_relaxed);
  auto run = executil::Run(cmd);
  HelperFailure failure{path_, std::string(op), 0, {}, {}};
  // Copied ahead of the error test so that each failure below carries the exit status and standard
  // error, where there is a result at all.
  if (run.Result) {
    failure.ExitStatus = run.Result->ExitStatus;
    failure.Stderr = run.Result->StdErr;
  }
  if (run.Err) {
    failure.Detail = run.Err->Text();
    return {{}, failure.Stderr, NewInternalError(ErrGoHelperFailed, failure)};
  }
  if (onLine) {
    if (!complete || !partial.empty()) {
      // Reached for empty output and for output whose last line lacks its newline. The excerpt is
      // capped at 200 bytes because a line can hold a whole package.
      failure.Detail = "answer does not end its last line: " + partial.substr(0, 200);
      return {{}, failure.Stderr, NewInternalError(ErrGoHelperMalformedAnswer, failure)};
    }
    // Passed on unwrapped, so a caller gets back the very error its receiver returned.
    if (lineErr) return {{}, failure.Stderr, lineErr};
    // The answer itself comes last and begins with its id; a stream that stops after
    // a package line is cut, whatever the exit status says.
    if (!pending.starts_with("{\"id\":")) {
      failure.Detail = "streamed answer ends without its answer line: " + pending.substr(0, 200);
      return {{}, failure.Stderr, NewInternalError(ErrGoHelperMalformedAnswer, failure)};
    }
    return {std::move(pending), std::move(failure.Stderr), nullptr};
  }
  // The first newline must also be the last byte. `{}\n{}\n` has 6 bytes and its first newline at
  // index 2 rather than 5, so two lines are refused.
  std::string out = std::move(run.Result->StdOut);
  // One request, one answer line.
  if (out.empty() || out.back() != '\n' || out.find('\n') != out.size() - 1) {
    failure.Detail = "answer is not one line: " + out.substr(0, 200);
    return {{}, failure.Stderr, NewInternalError(ErrGoHelperMalformedAnswer, failure)};
  }
  out.pop_back();
  return {std::move(out), std::move(failure.Stderr), nullptr};
}

namespace {

// Adds the helper's standard error to reading errors by running through `Exchange`
// first; a malformed answer keeps the first bytes of the answer as its data.
template <class Result, class ReadFn>
Result Ask(const GoHelper& h, Request& req, ReadFn read, StreamedPackages* streamed = nullptr) {
  Result r;
  // The flag must agree with the method chosen below: `Exchange` would refuse the several lines of
  // a streamed answer. It has to be set before `Encode`, which fixes the bytes that are sent.
  req.Stream = streamed != nullptr;
  auto [line, err] = Encode(req);
  if (err) {
    r.Err = NewInternalError(err);
    return r;
  }
  // An error from `ReadLine` comes back as `ex.Err`, so a bad package line ends the request before
  // the answer is read.
  auto ex = streamed ? h.ExchangeLines(line, req.Op, [&](std::string_view l) { return streamed->ReadLine(l); })
                     : h.Exchange(line, req.Op);
  if (ex.Err) {
    r.Err = ex.Err;
    return r;
  }
  r = read(ex.Answer);
  // `if constexpr` keeps `Finish` from being compiled for result types that do not stream. At run
  // time it is called even when `read` has already set `r.Err`.
  if constexpr (std::is_same_v<Result, LoadResult> || std::is_same_v<Result, LintLoadResult>) {
    if (streamed) streamed->Finish(r);
  }
  if (r.Err && ContainsError(r.Err, ErrGoHelperMalformedAnswer)) {
    // The exit status is 0 here because a failed run has returned above. Other reading errors,
    // such as a source nested too deeply, keep their own identity and are not wrapped as the
    // helper's fault.
    r.Err = NewInternalError(ErrGoHelperMalformedAnswer, HelperFailure{h.Path(), req.Op, 0, ex.Stderr, r.Err->Text()});
  }
  return r;
}

}  // namespace

ParseResult GoHelper::Parse(const std::vector<std::string>& files, const std::vector<SourceSpec>& sources) const {
  Request req;
  req.Op = "parse";
  req.Files = files;
  req.Sources = sources;
  req.MaxFileSize = maxFileSize_;
  // The reader receives the bytes by name, since the name of a source given in memory need not
  // exist on disk.
  GivenSources given;
  for (const auto& s : sources) given.emplace(s.Name, std::string(s.Data.begin(), s.Data.end()));
  return Ask<ParseResult>(*this, req, [&](std::string_view a) { return ReadParseAnswer(a, given); });
}

// Uses the same operation and reader as `Parse`; the flag alone limits how far the helper reads.
ParseResult GoHelper::ParseImports(const std::vector<std::string>& files) const {
  Request req;
  req.Op = "parse";
  req.Files = files;
  req.ImportsOnly = true;
  req.MaxFileSize = maxFileSize_;
  return Ask<ParseResult>(*this, req, [](std::string_view a) { return ReadParseAnswer(a, {}); });
}

LoadResult GoHelper::Load(const LoadRequest& request) const {
  Request req;
  req.Op = "load";
  req.GOPATH = request.GOPATH;
  req.GOROOT = request.GOROOT;
  req.Packages = request.Packages;
  req.AllPackages = request.AllPackages;
  req.NoSyntax = request.NoSyntax;
  req.MaxFileSize = maxFileSize_;
  // `Ask` works through a pointer to this object, so it must live until `Ask` returns.
  StreamedPackages streamed;
  return Ask<LoadResult>(*this, req, [](std::string_view a) { return ReadLoadAnswer(a); }, &streamed);
}

// The null becomes an empty receiver, so no package is handed out during the run.
LintLoadResult GoHelper::LintLoad(const LintLoadRequest& request) const { return LintLoad(request, nullptr); }

LintLoadResult GoHelper::LintLoad(const LintLoadRequest& request, const LintedPackageFn& onLinted) const {
  Request req;
  req.Op = "lint";
  req.GOPATH = request.GOPATH;
  req.GOROOT = request.GOROOT;
  req.Dir = request.Dir;
  req.Patterns = request.Patterns;
  req.Tags = request.Tags;
  StreamedPackages streamed(onLinted);
  return Ask<LintLoadResult>(*this, req, [](std::string_view a) { return ReadLintAnswer(a); }, &streamed);
}

// A source that does not format is a normal outcome and comes back in `FormatError`; `Err` is for
// a failed exchange.
FormatResult GoHelper::Format(std::string_view source) const {
  Request req;
  req.Op = "format";
  // Sent as bytes, since Go source on disk may hold invalid UTF-8, which a JSON string cannot
  // carry faithfully.
  req.Source.assign(source.begin(), source.end());
  return Ask<FormatResult>(*this, req, [](std::string_view a) { return ReadFormatAnswer(a); });
}

PackagesResult GoHelper::Packages(const std::string& dir) const {
  Request req;
  req.Op = "packages";
  req.Dir = dir;
  return Ask<PackagesResult>(*this, req, [](std::string_view a) { return ReadPackagesAnswer(a); });
}

// The steps name files and nodes by index and the helper parses the files anew, so the files must
// not have changed since the indexes were taken.
EditResult GoHelper::Edit(const std::vector<std::string>& files, const std::vector<EditStep>& edits) const {
  Request req;
  req.Op = "edit";
  req.Files = files;
  req.Edits = edits;
  return Ask<EditResult>(*this, req, [](std::string_view a) { return ReadEditAnswer(a); });
}

// `listing` must cover exactly `files`, in the same order, because the two listings are compared
// line by line.
CheckResult GoHelper::Check(const std::vector<std::string>& files, const std::string& listing) const {
  Request req;
  req.Op = "check";
  req.Files = files;
  req.Listing = listing;
  return Ask<CheckResult>(*this, req, [](std::string_view a) { return ReadCheckAnswer(a); });
}

}  // namespace kelvatrix::language::golang::ast
