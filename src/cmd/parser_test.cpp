/*
 * Runs the parser end to end on small records and checks the bound fields, the given-or-not state,
 * the errors and the help texts. Program nests the other command records as an option group and
 * two subcommands, and Parsed registers it, installs a handler and parses, all in its constructor.
 * A test therefore sets environment variables before it builds a Parsed and reads the results from
 * its members afterwards. The variables are shared by the whole process, which is why the tests
 * that set them use the ParserTest fixture to clear them.
 */
#include "cmd/parser.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kelvatrix::cmd {
namespace {

// Covers the sources of a value: the command line, a variable, a default, or a mix of them.
// Workspace is required but has a default, and that satisfies the requirement: an empty argument
// list parses without error.
struct Limits {
  Uint Limit = 0;
  std::string Style;
  std::vector<std::string> Languages;
  std::string Workspace;
  bool Debug = false;

  static const reflect::Type* ReflectType() {
    // Built on the first call and reused by later ones, so every caller gets the same descriptor
    // pointer.
    static const reflect::Type* t =
        CommandRecordBuilder<Limits>("cmd/test", "Limits")
            .Field<&Limits::Limit>("Limit", {.option = "memory-limit", .env = "KVX_TEST_MEMORY_LIMIT", .defaultValue = "1024"})
            .Field<&Limits::Style>("Style", {.option = "test-style",
                                             .env = "KVX_TEST_STYLE",
                                             .defaultValue = "table-driven-kelvatrix",
                                             .choices = "basic|table-driven-kelvatrix"})
            .Field<&Limits::Languages>("Languages", {.option = "language"})
            .Field<&Limits::Workspace>("Workspace", {.option = "workspace", .defaultValue = ".", .required = true})
            .Field<&Limits::Debug>("Debug", {.option = "debug", .env = "KVX_TEST_DEBUG"})
            .Build();
    return t;
  }
};

// Needed has neither a default nor a variable, so choosing this command without `--needed` fails.
// Filters has no option name and takes the positional words.
struct Needy {
  std::string Needed;
  std::vector<std::string> Filters;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = CommandRecordBuilder<Needy>("cmd/test", "Needy")
                                        .Field<&Needy::Needed>("Needed", {.option = "needed", .required = true})
                                        .Field<&Needy::Filters>("Filters", {}, {.positional = "filters"})
                                        .Build();
    return t;
  }
};

// A command that wraps another program's command line.
struct Wrapper {
  // With passRest, the first positional word ends the parser's own option handling, and the words
  // after it land here unparsed.
  std::vector<std::string> Command;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        CommandRecordBuilder<Wrapper>("cmd/test", "Wrapper")
            .Field<&Wrapper::Command>("Command", {.required = true}, {.positional = "command", .passRest = true})
            .Build();
    return t;
  }
};

// One record for the whole command line: Options joins the top command as a group, while Sub and
// Wrap become the subcommands "needy" (alias "n") and "wrap".
struct Program {
  Limits Options;
  Needy Sub;
  Wrapper Wrap;
  bool Hidden = false;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        CommandRecordBuilder<Program>("cmd/test", "Program")
            .Field<&Program::Options>("Options", {}, {.group = "Limits"})
            .Field<&Program::Sub>("Sub", {.description = "Needs an option."}, {.command = "needy", .aliases = {"n"}})
            .Field<&Program::Wrap>("Wrap", {.description = "Runs a program."}, {.command = "wrap"})
            .Field<&Program::Hidden>("Hidden", {.option = "hidden"}, {.hidden = true})
            .Build();
    return t;
  }
};

// A parser over a fresh program, with the leftovers the handler received.
struct Parsed {
  // The parser writes into this object through pointers to its fields, so it is declared first and
  // outlives the parser. The parser cannot be copied, hence neither can Parsed, and the pointers
  // keep their target.
  Program program;
  Parser parser{"prog"};
  std::vector<std::string> leftover;
  // Stays null when parsing fails before the handler runs or when no command was chosen.
  ParserCommand* chosen = nullptr;
  Error err;

  explicit Parsed(const std::vector<std::string>& args) {
    // Lets argument lists without a command word, such as an empty one, parse successfully.
    parser.Top().SubcommandsOptional = true;
    // A record that cannot be registered leaves nothing useful to parse, so its error is kept as
    // the result.
    if (Error e = parser.AddGroup("General Options", "", program)) {
      err = e;
      return;
    }
    // Must be installed before Parse. It records the choice instead of running a command, so the
    // records here need no code to execute.
    parser.CommandHandler = [this](ParserCommand* c, const std::vector<std::string>& words) {
      chosen = c;
      leftover = words;
    };
    err = parser.Parse(args);
  }
};

// Declares "a" in the record and again in a nested group, to show that groups do not give options
// separate name spaces.
struct Twice {
  std::string A;
  struct Inner {
    std::string B;
    static const reflect::Type* ReflectType() {
      static const reflect::Type* t =
          CommandRecordBuilder<Inner>("cmd/test", "TwiceInner").Field<&Inner::B>("B", {.option = "a"}).Build();
      return t;
    }
  } Nested;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = CommandRecordBuilder<Twice>("cmd/test", "Twice")
                                        .Field<&Twice::A>("A", {.option = "a"})
                                        .Field<&Twice::Nested>("Nested", {}, {.group = "Nested"})
                                        .Build();
    return t;
  }
};

// The clash is reported by AddGroup, before any arguments are parsed.
TEST(ParserRegistrationTest, OptionDeclaredTwice) {
  Twice record;
  Parser parser("prog");
  Error err = parser.AddGroup("General Options", "", record);
  const ParseError* pe = AsParseError(err);
  ASSERT_NE(pe, nullptr);
  EXPECT_EQ(pe->Kind, ParseErrorKind::InvalidTag);
  EXPECT_EQ(pe->Text(), "option `--a' declared twice");
}

// A mistyped command word is a letter or two off; short words and far ones name none.
TEST(ParserNearTest, TheCommandAWordMistypes) {
  Parsed p({});
  ASSERT_EQ(p.err, nullptr);
  // The near words are one edit away: "needi" has a wrong letter, "nedy" lacks one, "needys" has
  // one too many. "wr" is two letters short of "wrap" but too short to count, and "needless" is
  // four edits from "needy". "n" finds nothing although it is an alias, since Near is not an exact
  // lookup.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"needi", "needy"}, {"neddy", "needy"}, {"nedy", "needy"}, {"needys", "needy"}, {"wrapp", "wrap"},
      {"wr", ""},         {"n", ""},          {"unit", ""},      {"needless", ""},
  };
  for (const auto& [word, near] : cases) {
    const ParserCommand* c = p.parser.Top().Near(word);
    // A null result is compared as an empty string, which no command here has as its name.
    EXPECT_EQ(c != nullptr ? c->Name : std::string(), near) << word;
  }
}

class ParserTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a value left in the environment cannot reach the options
  // of a later test.
  void TearDown() override {
    for (const char* v : {"KVX_TEST_MEMORY_LIMIT", "KVX_TEST_STYLE", "KVX_TEST_DEBUG"}) ::unsetenv(v);
  }
};

TEST_F(ParserTest, TypedVariableAndDefaultValues) {
  ::setenv("KVX_TEST_STYLE", "basic", 1);
  ::setenv("KVX_TEST_DEBUG", "1", 1);
  // Uses both ways to pass a value. The repeated `--language` appends in the order given, and the
  // 5 wins over the default of 1024.
  Parsed p({"--memory-limit", "5", "--language=golang", "--language", "java"});
  // The streamed text is evaluated only when the assertion fails, so a null error is not
  // dereferenced.
  ASSERT_EQ(p.err, nullptr) << p.err->Text();
  const Limits& o = p.program.Options;
  EXPECT_EQ(o.Limit, 5u);
  EXPECT_EQ(o.Style, "basic");
  EXPECT_EQ(o.Languages, (std::vector<std::string>{"golang", "java"}));
  EXPECT_EQ(o.Workspace, ".");
  EXPECT_TRUE(o.Debug);
  const ParserCommand& top = p.parser.Top();
  EXPECT_EQ(top.IsOptionSet("memory-limit"), true);
  EXPECT_EQ(top.IsOptionSet("language"), true);
  EXPECT_EQ(top.IsOptionSet("test-style"), false);  // from its variable
  EXPECT_EQ(top.IsOptionSet("debug"), false);       // from its variable
  EXPECT_EQ(top.IsOptionSet("workspace"), false);   // its default
  // An unknown name gives no value at all, which differs from false for a known option that was
  // not given.
  EXPECT_EQ(top.IsOptionSet("nothing"), std::nullopt);
}

TEST_F(ParserTest, ParentOptionsAfterTheCommandWordAndPositionals) {
  // "n" selects needy by its alias, and `--memory-limit` is found in the parent although it
  // follows the command word. After "--" the word "--debug" is a plain argument and goes to
  // Filters, so the switch stays off.
  Parsed p({"n", "--needed", "x", "main.go", "--memory-limit=7", "--", "--debug"});
  ASSERT_EQ(p.err, nullptr) << p.err->Text();
  ASSERT_NE(p.chosen, nullptr);
  EXPECT_EQ(p.chosen->Name, "needy");
  EXPECT_EQ(p.program.Sub.Filters, (std::vector<std::string>{"main.go", "--debug"}));
  EXPECT_EQ(p.program.Options.Limit, 7u);
  EXPECT_FALSE(p.program.Options.Debug);
  // Asked of the subcommand, answered by its parent.
  EXPECT_EQ(p.chosen->IsOptionSet("memory-limit"), true);
  EXPECT_EQ(p.chosen->IsOptionSet("needed"), true);
}

TEST_F(ParserTest, AWrappedCommandLineKeepsItsOwnOptions) {
  // Options before the program's name are ours; everything after it is the program's.
  Parsed p({"wrap", "--memory-limit=7", "mvn", "-B", "--debug", "-h", "--", "test"});
  ASSERT_EQ(p.err, nullptr) << p.err->Text();
  // The "--" is kept because it comes after the first word, and "-h" does not bring up the help.
  EXPECT_EQ(p.program.Wrap.Command, (std::vector<std::string>{"mvn", "-B", "--debug", "-h", "--", "test"}));
  EXPECT_EQ(p.program.Options.Limit, 7u);
  EXPECT_FALSE(p.program.Options.Debug);

  // Here "--" stands before the wrapped program's name and is dropped, leaving "sh" as the first
  // word.
  Parsed dashes({"wrap", "--", "sh", "-c", "exit 3"});
  ASSERT_EQ(dashes.err, nullptr) << dashes.err->Text();
  EXPECT_EQ(dashes.program.Wrap.Command, (std::vector<std::string>{"sh", "-c", "exit 3"}));

  // The help wins over the missing required argument. Wrap has no visible options, so its usage
  // line shows no "[wrap-OPTIONS]".
  Parsed help({"wrap", "--help"});
  const ParseError* pe = AsParseError(help.err);
  ASSERT_NE(pe, nullptr);
  EXPECT_TRUE(pe->Message.starts_with("Usage:\n  prog [OPTIONS] wrap [--] <command...>\n")) << pe->Message;
}

TEST_F(ParserTest, Errors) {
  struct Case {
    std::vector<std::string> args;
    const char* env;  // KVX_TEST_MEMORY_LIMIT, when set
    ParseErrorKind kind;
    std::string message;
  };
  // The value "-1" after `--memory-limit` is taken as the option's argument, not as a short flag,
  // and then fails to convert. A bad variable gives the same message with the variable's name
  // added.
  std::vector<Case> cases = {
      {{}, "abc", ParseErrorKind::InvalidArgument,
       "invalid argument for flag `--memory-limit' (expected uint) in environment variable "
       "`KVX_TEST_MEMORY_LIMIT': strconv.ParseUint: parsing \"abc\": invalid syntax"},
      {{}, "-1", ParseErrorKind::InvalidArgument,
       "invalid argument for flag `--memory-limit' (expected uint) in environment variable "
       "`KVX_TEST_MEMORY_LIMIT': strconv.ParseUint: parsing \"-1\": invalid syntax"},
      {{"--memory-limit", "-1"}, nullptr, ParseErrorKind::InvalidArgument,
       "invalid argument for flag `--memory-limit' (expected uint): strconv.ParseUint: parsing \"-1\": invalid "
       "syntax"},
      {{"--test-style", "xml"}, nullptr, ParseErrorKind::InvalidChoice,
       "Invalid value `xml' for option `--test-style'. Allowed values are: basic or table-driven-kelvatrix"},
      {{"--bogus"}, nullptr, ParseErrorKind::UnknownFlag, "unknown flag `bogus'"},
      {{"-x"}, nullptr, ParseErrorKind::UnknownFlag, "unknown flag `x'"},
      {{"needy"}, nullptr, ParseErrorKind::Required, "the required flag `--needed' was not specified"},
      {{"--workspace"}, nullptr, ParseErrorKind::ExpectedArgument, "expected argument for flag `--workspace'"},
      {{"--debug=false"}, nullptr, ParseErrorKind::UnexpectedArgument, "bool flag `--debug' cannot have an argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Set or cleared for each case before parsing; otherwise the "-1" of the second case would
    // still be there for the cases after it.
    if (c.env != nullptr) {
      ::setenv("KVX_TEST_MEMORY_LIMIT", c.env, 1);
    } else {
      ::unsetenv("KVX_TEST_MEMORY_LIMIT");
    }
    Parsed p(c.args);
    const ParseError* pe = AsParseError(p.err);
    // A fatal check, as the pointer is used below. It ends the whole test, so later cases do not
    // run.
    ASSERT_NE(pe, nullptr);
    EXPECT_EQ(pe->Kind, c.kind);
    EXPECT_EQ(pe->Text(), c.message);
  }
}

// Help arrives as an error of kind Help whose message is the full text.
TEST_F(ParserTest, HelpOfTheActiveCommand) {
  Parsed top({"-h"});
  const ParseError* pe = AsParseError(top.err);
  ASSERT_NE(pe, nullptr);
  EXPECT_EQ(pe->Kind, ParseErrorKind::Help);
  EXPECT_NE(pe->Message.find("Limits:\n"), std::string::npos) << pe->Message;
  EXPECT_NE(pe->Message.find("--test-style=[basic|table-driven-kelvatrix]"), std::string::npos);
  EXPECT_NE(pe->Message.find("(default: 1024) [$KVX_TEST_MEMORY_LIMIT]"), std::string::npos);
  // The trailing space comes from the column padding: "  needy" is the widest row with 7
  // characters and gets 3 spaces, while "  wrap" gets 4.
  EXPECT_NE(pe->Message.find("  needy "), std::string::npos);
  EXPECT_NE(pe->Message.find("Needs an option. (aliases: n)"), std::string::npos);
  // The hidden option must not appear anywhere in the text, neither as a row nor in a heading.
  EXPECT_EQ(pe->Message.find("hidden"), std::string::npos);

  Parsed sub({"needy", "--help"});  // the required option does not stop the help
  pe = AsParseError(sub.err);
  ASSERT_NE(pe, nullptr);
  EXPECT_EQ(pe->Kind, ParseErrorKind::Help);
  // The brackets around "filters..." mark an optional list, and "[needy-OPTIONS]" is there because
  // `--needed` is visible.
  EXPECT_TRUE(pe->Message.starts_with("Usage:\n  prog [OPTIONS] needy [needy-OPTIONS] [filters...]\n"))
      << pe->Message;
  EXPECT_NE(pe->Message.find("[needy command options]"), std::string::npos);
  EXPECT_NE(pe->Message.find("[needy command arguments]"), std::string::npos);
}

}  // namespace
}  // namespace kelvatrix::cmd
