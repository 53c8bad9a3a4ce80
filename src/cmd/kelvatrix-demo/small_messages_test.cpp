// Small mistakes end in one line that names what to mend, through the program itself:
// a settings file that does not parse, filters that match nothing beside a broken
// file, a Go file in Latin-1, a trace that cannot be read, and a language server client that asks for what the server does not offer or
// sends a frame that cannot be read.

#include <gtest/gtest.h>

#include <sstream>

#include "cmd/kelvatrix-demo/program_test.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

using namespace testing;

using Files = std::map<std::string, std::string>;

const std::string kGo = "package p\n\nfunc F(a int) int {\n\treturn a\n}\n";

class SmallMessages : public ProgramTest {
 protected:
  TemporaryDirectory project;
};

TEST_F(SmallMessages, EachMistakeEndsInOneLineThatNamesIt) {
  const std::string dir = project.Path();
  const std::string settings = dir + "/src/p/.kelvatrix/settings.json";
  const struct {
    std::string name;
    Files files;
    std::vector<std::string> args;
    int status;
    std::string error;
  } cases[] = {
      {"a settings file that does not parse", {{"src/p/p.go", kGo}, {"src/p/.kelvatrix/settings.json", "{\"Editor\": "}},
       {"ut"}, 1, "settings file " + settings + ": unexpected end of JSON input"},
      {"an unknown setting", {{"src/p/p.go", kGo}, {"src/p/.kelvatrix/settings.json", "{\"Editor.NoSuch\": true}"}},
       {"ut"}, 1, "settings file " + settings + ": unknown setting \"Editor.NoSuch\": key does not exist"},
      {"filters that match nothing beside a broken file",
       {{"src/p/p.go", kGo}, {"src/p/q.go", "package p\n\nfunc G(a int int {\n}\n"}}, {"ut", "nothing.go"}, 1,
       "no source file matches the filters"},
      {"a Go file in Latin-1", {{"src/p/p.go", "package p\n\n// Gr\xf6\xdfe \xe9\nfunc F(a int) int {\n\treturn a\n}\n"}},
       {"ut"}, 1,
       "analyzed none of the 1 source files: p.go:3:6: the file is not valid UTF-8, as Go source must be (convert it, "
       "for example with iconv -f latin1 -t utf-8)"},
      {"a trace that is none", {{"src/p/bad.trace", "not a trace"}}, {"trace", "--trace-file", "bad.trace",
       "--output-file", "t.html"}, 1, "trace file bad.trace could not be read: failed to read header: read 11, err "
       "unexpected EOF"},
      {"a trace that does not exist", {{"src/p/p.go", kGo}}, {"trace", "--trace-file", "none.trace", "--output-file",
       "t.html"}, 1, "trace file none.trace could not be read: open none.trace: no such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir + "/src");
    WriteFiles(dir, c.files);
    ProgramRun r = Run(c.args, {"GOPATH=" + dir, "GO111MODULE=off"}, dir + "/src/p");
    EXPECT_EQ(r.Status, c.status) << r.Stderr;
    EXPECT_EQ(ErrorLine(r.Stderr), c.error) << r.Stderr;
    EXPECT_EQ(r.Stderr.find("Stacktrace"), std::string::npos) << r.Stderr;
  }
}

// The call of a Spring Boot main, SpringApplication.run(App.class, args), picks the
// overload run(Class<?>, String...) beside run(Class<?>[], String[]): no internal error.
TEST_F(SmallMessages, AClassValueTakesTheOverloadWithoutAnArray) {
  if (!std::filesystem::is_directory(std::string(kvxSourceDir()) + "/conf/language/java/dependencies/stdlib")) {
    GTEST_SKIP() << "no Java standard library";
  }
  WriteFiles(project.Path(),
             {{"src/main/java/com/acme/App.java",
               "package com.acme;\n\npublic class App {\n  static Object run(Class<?> primary, String... args) {\n"
               "    return null;\n  }\n\n  static Object run(Class<?>[] primaries, String[] args) {\n    return null;\n"
               "  }\n\n  public static void main(String[] args) {\n    run(App.class, args);\n  }\n}\n"}});
  ProgramRun r = Run({"ut"}, {"PATH=/usr/bin:/bin", "KELVATRIX_JAVA_JAR_PATH=" + std::string(kvxJavaJarPath())},
                     project.Path());
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("not an array type"), std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("com.acme.App.main: computed 1 unit tests"), std::string::npos) << r.Stderr;
}

// The language server over its standard streams, fed by a shell that keeps the input
// open until the answers came, so that no request is cut off by the end of the input.
TEST_F(SmallMessages, TheLanguageServerRefusesWhatItDoesNotServe) {
  auto frame = [](const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\\r\\n\\r\\n" + body;
  };
  const std::string in = project / "in", out = project / "out", err = project / "err";
  auto session = [&](const std::string& first, const std::string& awaited, const std::string& last) {
    const std::string server = "env -i HOME=" + ShellQuote(home.Path()) + " PATH=/usr/bin:/bin " +
                               ShellQuote(ProgramPath()) + " language-server < in > out 2> err";
    return RunShell("cd " + ShellQuote(project.Path()) + " && rm -f in out err status; mkfifo in; (" + server +
                    "; echo $? > status) & exec 3> " + ShellQuote(in) + "; printf '" + first + "' >&3; " +
                    "for i in $(seq 300); do grep -q -e '" + awaited + "' out 2>/dev/null && break; sleep 0.1; done; " +
                    "printf '" + last + "' >&3; exec 3>&-; wait; cat status; rm -f in");
  };
  auto initialize = [&](int id) {
    return frame(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
                 R"(,"method":"initialize","params":{"capabilities":{},"initializationOptions":{}}})");
  };
  // An unknown method, then a second initialize (without clientInfo), then the end.
  auto served = session(
      frame(R"({"jsonrpc":"2.0","id":1,"method":"textDocument/hover","params":{}})") + initialize(2) + initialize(3),
      "\"id\":3",
      frame(R"({"jsonrpc":"2.0","id":4,"method":"shutdown"})") + frame(R"({"jsonrpc":"2.0","method":"exit"})"));
  const std::string answers = Slurp(out);
  EXPECT_EQ(served.Output, "0\n") << Slurp(err);
  EXPECT_NE(answers.find(R"({"jsonrpc":"2.0","id":1,"error":{"code":-32601,"message":"JSON RPC method not found"}})"),
            std::string::npos)
      << answers;
  EXPECT_NE(answers.find(R"({"jsonrpc":"2.0","id":3,"error":{"code":-32600,"message":"JSON RPC invalid request\n)"),
            std::string::npos)
      << answers;

  // Past a header that cannot be read the stream cannot be followed: the command fails.
  auto broken = session("Content-Length: abc\\r\\n\\r\\n{}", "-32700", "");
  EXPECT_EQ(broken.Output, "1\n") << Slurp(err);
  EXPECT_EQ(ErrorLine(Slurp(err)), "JSON RPC parse error: invalid Content-Length \"abc\"") << Slurp(err);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
