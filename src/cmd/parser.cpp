/*
 * Builds a command tree from records described by reflection, then matches an argument list
 * against it and writes the values straight into the fields of those records. AddGroup runs a
 * Scanner over a record, which turns tagged fields into commands, groups, options and positional
 * arguments, each holding the address of its field, so the records must outlive the parser's use
 * of them. Parse hands the arguments to a Run, which sorts flags from words, fills options from
 * the environment and defaults, stores the positional words, and then calls the handler. Failures
 * come back as ParseError values with a kind; a request for help takes the same way out.
 */
#include "cmd/parser.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "mathutil/go_int.h"
#include "reflect/record.h"

namespace kelvatrix::cmd {

namespace {

Error Fail(ParseErrorKind kind, std::string message) {
  return std::make_shared<ParseError>(kind, std::move(message));
}

// Splits at each bar: "a|b" gives "a" and "b", and "a||b" keeps the empty text in the middle. An
// empty tag gives an empty list, which Apply takes as no restriction at all.
std::vector<std::string> SplitChoices(const std::string& choices) {
  std::vector<std::string> out;
  if (choices.empty()) return out;
  std::size_t start = 0;
  while (true) {
    std::size_t bar = choices.find('|', start);
    out.push_back(choices.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

// The kinds SetScalar can store. Scanner refuses options and positional arguments of other kinds,
// or lists of them, which is why SetScalar may treat whatever remains at its end as a signed
// integer.
bool IsScalarKind(reflect::Kind k) {
  return k == reflect::Kind::Bool || k == reflect::Kind::String || reflect::IsSignedInteger(k) ||
         reflect::IsUnsignedInteger(k);
}

// The width that bounds the integer parsers, so that 300 is refused for an 8-bit field instead of
// being cut. Kinds without a case of their own count as 64 bits wide.
int BitSize(reflect::Kind k) {
  switch (k) {
    case reflect::Kind::Int8:
    case reflect::Kind::Uint8:
      return 8;
    case reflect::Kind::Int16:
    case reflect::Kind::Uint16:
      return 16;
    case reflect::Kind::Int32:
    case reflect::Kind::Uint32:
      return 32;
    default:
      return 64;
  }
}

// Go's strconv.ParseBool, and the words the logger accepts for its variables.
std::optional<bool> ParseSwitch(std::string_view s) {
  // The match is exact, including case: "on" is accepted but "ON" is not, and yields no value
  // rather than false.
  static const std::set<std::string_view> yes = {"1", "t", "T", "TRUE", "true", "True", "on", "yes"};
  static const std::set<std::string_view> no = {"0", "f", "F", "FALSE", "false", "False", "off", "no"};
  if (yes.contains(s)) return true;
  if (no.contains(s)) return false;
  return std::nullopt;
}

// Stores one text into a scalar of the given type; the error explains a refused text.
Error SetScalar(const reflect::Type* t, void* p, std::string_view text) {
  reflect::Kind k = t->kind;
  if (k == reflect::Kind::String) {
    t->SetString(p, std::string(text));
    return nullptr;
  }
  if (k == reflect::Kind::Bool) {
    std::optional<bool> b = ParseSwitch(text);
    if (!b) return std::make_shared<mathutil::NumError>("ParseBool", std::string(text), mathutil::ErrSyntax);
    t->SetBool(p, *b);
    return nullptr;
  }
  if (reflect::IsUnsignedInteger(k)) {
    auto r = mathutil::ParseGoUint(text, 10, BitSize(k));
    if (r.err) return r.err;
    t->SetUint(p, r.value);
    return nullptr;
  }
  auto r = mathutil::ParseGoInt(text, 10, BitSize(k));
  if (r.err) return r.err;
  t->SetInt(p, r.value);
  return nullptr;
}

// Where a value came from, for error texts.
enum class Source { CommandLine, Environment, Default };

std::string Quoted(std::string_view s) { return "`" + std::string(s) + "'"; }

// Three entries read "a, b or c": the second gets a comma, and the third, where i + 1 equals the
// size, gets " or ". A single entry stands alone and an empty list gives an empty text.
std::string JoinChoices(const std::vector<std::string>& choices) {
  std::string out;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) out += i + 1 == choices.size() ? " or " : ", ";
    out += choices[i];
  }
  return out;
}

// Names the place to correct when the refused text was not typed by the user. A command line value
// needs no addition, as the message already names the flag.
std::string Origin(const ParserOption& o, Source source) {
  switch (source) {
    case Source::Environment:
      return " in environment variable " + Quoted(o.Env);
    case Source::Default:
      return " in its default";
    default:
      return "";
  }
}

// Stores a text into the option's field (appending to a list).
Error Apply(ParserOption& o, std::string_view text, Source source) {
  // Choices are compared with the raw text before any conversion, so an integer option with the
  // choices "1|2" refuses "01". For a list, each added element is checked by itself.
  if (!o.Choices.empty()) {
    bool known = false;
    for (const std::string& c : o.Choices) known = known || c == text;
    if (!known) {
      return Fail(ParseErrorKind::InvalidChoice, "Invalid value " + Quoted(text) + " for option " +
                                                     Quoted("--" + o.LongName) + Origin(o, source) +
                                                     ". Allowed values are: " + JoinChoices(o.Choices));
    }
  }
  const reflect::Type* t = o.ValueType;
  void* p = o.Value;
  // A list grows by one, and p and t move on to the new slot and the element type, so that
  // SetScalar sees a plain scalar. With two elements present, n is 2 and the text goes to index 2.
  // The error below then names the element's kind, not the list's.
  if (t->kind == reflect::Kind::Slice) {
    std::size_t n = t->Len(p);
    t->Resize(p, n + 1);
    p = t->IndexMut(p, n);
    t = t->Elem();
  }
  if (Error err = SetScalar(t, p, text)) {
    return Fail(ParseErrorKind::InvalidArgument, "invalid argument for flag " + Quoted("--" + o.LongName) +
                                                     " (expected " + std::string(reflect::KindName(t->kind)) +
                                                     ")" + Origin(o, source) + ": " + err->Text());
  }
  // Keeps Settle from adding the default on top, and satisfies the check for required options.
  o.HasValue = true;
  return nullptr;
}

// A loose test that only decides whether an argument may be a value: "-5" and "-1.5" pass, "-" and
// "-x" do not. Whether the text is a valid integer is left to SetScalar.
bool LooksLikeNumber(std::string_view s) {
  if (s.size() < 2 || s[0] != '-') return false;
  for (char c : s.substr(1)) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  return true;
}

// Walks the fields of one record, calling itself for nested records, and hangs what it finds on
// the command and group passed along. Subcommands and positional arguments go to the command,
// options to the group.
struct Scanner {
  Error Record(ParserCommand& command, ParserGroup& group, void* record, const reflect::Type* type) {
    // The command tags lie beside the fields, matched by index. A record without a frame, or a
    // field past its end, gets empty tags and can still be an option or a nested record.
    const RecordFrame* frame = FrameOf(type);
    const auto& fields = type->Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const reflect::Field& field = fields[i];
      CommandTags tags = frame != nullptr && i < frame->fields.size() ? frame->fields[i] : CommandTags{};
      // Without an accessor there is no address to store a value at.
      if (tags.internal || field.access == nullptr) continue;
      void* address = field.access(record);
      const reflect::Type* ft = field.FieldType();
      // The first matching tag decides, in the order command, group, positional, option. An
      // untagged struct is scanned into the surrounding group as if its fields stood there; other
      // untagged fields are passed over.
      if (!tags.command.empty()) {
        if (Error err = Subcommand(command, field, tags, address, ft)) return err;
      } else if (!tags.group.empty()) {
        if (ft->kind != reflect::Kind::Struct) return Invalid("group", field);
        auto nested = std::make_unique<ParserGroup>();
        nested->Name = tags.group;
        if (Error err = Record(command, *nested, address, ft)) return err;
        // Attached only after its scan succeeded, so until then AllOptions does not see the
        // options inside it.
        group.Groups.push_back(std::move(nested));
      } else if (!tags.positional.empty()) {
        if (Error err = Positional(command, field, tags, address, ft)) return err;
      } else if (!field.tags.option.empty() || !field.tags.shortOption.empty()) {
        if (Error err = Option(command, group, field, tags, address, ft)) return err;
      } else if (ft->kind == reflect::Kind::Struct) {
        if (Error err = Record(command, group, address, ft)) return err;
      }
    }
    return nullptr;
  }

  Error Subcommand(ParserCommand& parent, const reflect::Field& field, const CommandTags& tags, void* address,
                   const reflect::Type* ft) {
    if (ft->kind != reflect::Kind::Struct) return Invalid("command", field);
    // Find looks at names and aliases alike, so a new alias may not repeat the name of a sibling
    // either.
    for (const std::string& word : Words(tags.command, tags.aliases)) {
      if (parent.Find(word) != nullptr) {
        return Fail(ParseErrorKind::InvalidTag, "command " + Quoted(word) + " declared twice");
      }
    }
    auto sub = std::make_unique<ParserCommand>();
    sub->Name = tags.command;
    sub->Aliases = tags.aliases;
    sub->ShortDescription = field.tags.description;
    // Lookups climb this pointer to reach the options of enclosing commands. Subcommands are held
    // by unique_ptr, so their addresses stay the same while the lists of commands grow.
    sub->Parent = &parent;
    sub->Record = AsObject(ft, address);
    // Collects the options standing directly in the command's record, along with the groups nested
    // in it.
    auto own = std::make_unique<ParserGroup>();
    if (Error err = Record(*sub, *own, address, ft)) return err;
    sub->Groups.insert(sub->Groups.begin(), std::move(own));
    parent.Commands.push_back(std::move(sub));
    return nullptr;
  }

  Error Positional(ParserCommand& command, const reflect::Field& field, const CommandTags& tags, void* address,
                   const reflect::Type* ft) {
    ParserPositional p{.Name = tags.positional,
                       .Description = field.tags.description,
                       .Required = field.tags.required,
                       .PassRest = tags.passRest,
                       .ValueType = ft,
                       .Value = address};
    // A list is judged by its element type, so a list of lists is refused.
    const reflect::Type* scalar = p.IsList() ? ft->Elem() : ft;
    if (scalar == nullptr || !IsScalarKind(scalar->kind)) return Invalid("positional argument", field);
    // A list takes every word that is left, so an argument declared after it could never get one.
    if (!command.Positionals.empty() && command.Positionals.back().IsList()) {
      return Fail(ParseErrorKind::InvalidTag, "positional argument " + Quoted(p.Name) + " follows a list");
    }
    command.Positionals.push_back(std::move(p));
    return nullptr;
  }

  Error Option(ParserCommand& command, ParserGroup& group, const reflect::Field& field, const CommandTags& tags,
               void* address, const reflect::Type* ft) {
    auto o = std::make_unique<ParserOption>();
    o->LongName = field.tags.option;
    o->ShortName = field.tags.shortOption;
    o->Env = field.tags.env;
    o->Default = field.tags.defaultValue;
    o->Choices = SplitChoices(field.tags.choices);
    o->Description = field.tags.description;
    o->Required = field.tags.required;
    o->Hidden = tags.hidden;
    o->ValueType = ft;
    o->Value = address;
    const reflect::Type* scalar = o->IsList() ? ft->Elem() : ft;
    if (scalar == nullptr || !IsScalarKind(scalar->kind)) return Invalid("option", field);
    // The long name is required, since error texts name the option by it. The short name is at
    // most one character, because Short looks at a cluster one character at a time.
    if (o->LongName.empty() || o->ShortName.size() > 1) return Invalid("option", field);
    // Groups being scanned are not attached yet: names seen so far are kept apart.
    std::set<std::string>& names = names_[&command];
    // Each AddGroup call starts with a new Scanner and an empty names_, so options attached by
    // earlier calls are brought in here to catch clashes with them.
    for (ParserOption* other : command.AllOptions()) {
      names.insert("--" + other->LongName);
      if (!other->ShortName.empty()) names.insert("-" + other->ShortName);
    }
    // The dashes are part of the stored name, so a long "v" and a short "v" do not collide. An
    // insertion that adds nothing means the name is taken.
    bool fresh = names.insert("--" + o->LongName).second;
    if (fresh && !o->ShortName.empty()) fresh = names.insert("-" + o->ShortName).second;
    if (!fresh) return Fail(ParseErrorKind::InvalidTag, "option " + Quoted("--" + o->LongName) + " declared twice");
    group.Options.push_back(std::move(o));
    return nullptr;
  }

  // Kept per command: a subcommand may reuse the name of an option of its parent, and the lookup
  // then finds the nearer one.
  std::map<const ParserCommand*, std::set<std::string>> names_;

  static std::vector<std::string> Words(const std::string& name, const std::vector<std::string>& aliases) {
    std::vector<std::string> words{name};
    words.insert(words.end(), aliases.begin(), aliases.end());
    return words;
  }

  static Error Invalid(std::string_view what, const reflect::Field& field) {
    return Fail(ParseErrorKind::InvalidTag,
                "field " + Quoted(field.name) + " cannot be a " + std::string(what) + " of its type");
  }
};

// Goes depth first, a group's own options before those of its nested groups. The pointers remain
// owned by the groups.
void CollectOptions(const ParserGroup& group, std::vector<ParserOption*>& out) {
  for (const auto& o : group.Options) out.push_back(o.get());
  for (const auto& g : group.Groups) CollectOptions(*g, out);
}

// One run of the parser over an argument list.
class Run {
 public:
  Run(Parser& parser, const std::vector<std::string>& args) : parser_(parser), args_(args) {}

  // The words come first because they choose the command, and the command decides which options
  // are settled and which positional arguments are filled.
  Error Parse() {
    command_ = &parser_.Top();
    Error err = Words();
    // Checked before the error, so "--help --bogus" still shows help. With "--bogus --help", Words
    // stops at the unknown flag before help is seen, and the error is reported.
    if (help_) return Fail(ParseErrorKind::Help, parser_.Help(command_ == &parser_.Top() ? nullptr : command_));
    if (err) return err;
    if (command_->Commands.size() > 0 && !command_->SubcommandsOptional) {
      return Fail(ParseErrorKind::CommandRequired, "Please specify one command of: " + CommandList(*command_));
    }
    // Goes from the chosen command up to the top, so environment, defaults and required checks
    // apply to this chain and not to sibling commands.
    for (ParserCommand* c = command_; c != nullptr; c = c->Parent) {
      for (ParserOption* o : c->AllOptions()) {
        if (Error e = Settle(*o)) return e;
      }
    }
    if (Error e = Positionals()) return e;
    ParserCommand* chosen = command_ == &parser_.Top() ? nullptr : command_;
    // Reached only when everything before succeeded. A null command stands for the top level, and
    // the handler gets the words that no positional argument took.
    parser_.SetActive(chosen);
    if (parser_.CommandHandler) parser_.CommandHandler(chosen, words_);
    return nullptr;
  }

 private:
  Error Words() {
    bool onlyWords = false;
    // The index is handed to Long and Short by reference, since an option may take the next
    // argument as its value and move past it.
    for (std::size_t i = 0; i < args_.size(); ++i) {
      const std::string& a = args_[i];
      if (onlyWords) {
        words_.push_back(a);
      } else if (a == "--") {
        // The first "--" is dropped and ends the flags; everything after it, even another "--", is
        // kept as a word.
        onlyWords = true;
      } else if (a.size() > 2 && a.starts_with("--")) {
        if (Error err = Long(a.substr(2), i)) return err;
      } else if (a.size() > 1 && a[0] == '-') {
        if (Error err = Short(a.substr(1), i)) return err;
      } else if (ParserCommand* sub = words_.empty() ? command_->Find(a) : nullptr) {
        // Subcommands are recognised only while no word has been collected. Later flags are then
        // looked up from the new command upwards.
        command_ = sub;
      } else if (words_.empty() && !command_->Commands.empty() && !command_->SubcommandsOptional) {
        return Fail(ParseErrorKind::UnknownCommand,
                    "Unknown command " + Quoted(a) + ". Please specify one command of: " + CommandList(*command_));
      } else {
        words_.push_back(a);
        // The wrapped program's own options are not ours.
        if (PassesRest()) onlyWords = true;
      }
    }
    return nullptr;
  }

  // Asked right after a word was added, so it turns true at the first word: with such a command
  // "run", the arguments "run prog -x" leave "prog" and "-x" as words.
  bool PassesRest() const {
    return command_->Positionals.size() == 1 && command_->Positionals[0].PassRest && words_.size() == 1;
  }

  Error Long(std::string_view text, std::size_t& i) {
    // Splits at the first equals sign, so "--name=a=b" gives the value "a=b". "--name=" gives an
    // empty value, which differs from no value and does not take the next argument.
    std::size_t eq = text.find('=');
    std::string_view name = text.substr(0, eq);
    std::optional<std::string_view> inlineValue;
    if (eq != std::string_view::npos) inlineValue = text.substr(eq + 1);
    ParserOption* o = command_->FindOptionByLongName(name);
    // The built-in help applies only if no command in the chain declares an option of that name.
    if (o == nullptr && name == "help") return HelpFlag("--help", inlineValue.has_value());
    if (o == nullptr) return Fail(ParseErrorKind::UnknownFlag, "unknown flag " + Quoted(name));
    return Value(*o, inlineValue, i);
  }

  // Reads letters until one takes a value. If v is a switch and n an integer option, "-vn5" sets
  // v, then finds "5" left over and stores it in n; "-n=5" stores the same without the equals
  // sign.
  Error Short(std::string_view cluster, std::size_t& i) {
    for (std::size_t k = 0; k < cluster.size(); ++k) {
      std::string_view name = cluster.substr(k, 1);
      std::string_view rest = cluster.substr(k + 1);
      std::optional<std::string_view> inlineValue;
      if (!rest.empty() && rest[0] == '=') inlineValue = rest.substr(1);
      ParserOption* o = command_->FindOptionByShortName(name);
      if (o == nullptr && name == "h") {
        if (Error err = HelpFlag("-h", inlineValue.has_value())) return err;
        if (inlineValue) return nullptr;
        continue;
      }
      if (o == nullptr) return Fail(ParseErrorKind::UnknownFlag, "unknown flag " + Quoted(name));
      // A switch leaves the following letters to the next round. With an equals sign it goes on to
      // Value, which refuses the argument.
      if (o->IsSwitch() && !inlineValue) {
        if (Error err = Value(*o, std::nullopt, i)) return err;
        continue;
      }
      // A value option takes the rest of the cluster, or the next argument.
      if (!inlineValue && !rest.empty()) inlineValue = rest;
      return Value(*o, inlineValue, i);
    }
    return nullptr;
  }

  Error HelpFlag(std::string_view display, bool withValue) {
    if (withValue) {
      return Fail(ParseErrorKind::UnexpectedArgument, "bool flag " + Quoted(display) + " cannot have an argument");
    }
    // Only noted here, so that later words can still choose the command: "--help build" shows the
    // help of build.
    help_ = true;
    return nullptr;
  }

  Error Value(ParserOption& o, std::optional<std::string_view> inlineValue, std::size_t& i) {
    // Marks the option as given on the command line, which makes Settle pass over both its
    // variable and its default.
    o.Set = true;
    if (o.IsSwitch()) {
      if (inlineValue) {
        return Fail(ParseErrorKind::UnexpectedArgument,
                    "bool flag " + Quoted("--" + o.LongName) + " cannot have an argument");
      }
      o.ValueType->SetBool(o.Value, true);
      o.HasValue = true;
      return nullptr;
    }
    if (!inlineValue) {
      // A next argument that starts with a dash counts as a flag, not a value, except "-" alone
      // and number-like texts for an integer option. So "-5" can follow an integer option, while a
      // string option needs the form "--name=-5".
      bool numeric = reflect::IsSignedInteger(o.ValueType->kind) || reflect::IsUnsignedInteger(o.ValueType->kind);
      if (i + 1 >= args_.size() ||
          (args_[i + 1].starts_with("-") && args_[i + 1] != "-" && !(numeric && LooksLikeNumber(args_[i + 1])))) {
        return Fail(ParseErrorKind::ExpectedArgument, "expected argument for flag " + Quoted("--" + o.LongName));
      }
      // Moves the caller's index too, so that Words does not read the value again as an argument.
      inlineValue = args_[++i];
    }
    return Apply(o, *inlineValue, Source::CommandLine);
  }

  // An option not given takes its variable's value, else its default; then the
  // required ones must have a value.
  Error Settle(ParserOption& o) {
    if (!o.Set && !o.Env.empty()) {
      const char* v = std::getenv(o.Env.c_str());
      // An empty variable counts as not set, and the default still applies. For a list the whole
      // text becomes one element; it is not split.
      if (v != nullptr && *v != '\0') {
        if (Error err = Apply(o, v, Source::Environment)) return err;
      }
    }
    // HasValue is checked as well because the variable may just have supplied a value. For a
    // switch, a variable holding "no" stores false and still counts as a value.
    if (!o.Set && !o.HasValue && !o.Default.empty()) {
      if (Error err = Apply(o, o.Default, Source::Default)) return err;
    }
    // Comes last, so a variable or a default satisfies a required option too.
    if (o.Required && !o.HasValue) {
      return Fail(ParseErrorKind::Required, "the required flag " + Quoted("--" + o.LongName) + " was not specified");
    }
    return nullptr;
  }

  Error Positionals() {
    std::size_t next = 0;
    for (ParserPositional& p : command_->Positionals) {
      const reflect::Type* t = p.ValueType;
      // When the words run out, an optional argument leaves its field untouched.
      if (next >= words_.size()) {
        if (p.Required) {
          return Fail(ParseErrorKind::Required, "the required argument " + Quoted(p.Name) + " was not provided");
        }
        continue;
      }
      // A list takes all remaining words. With the words a, b and c, a scalar followed by a list
      // takes 1 and then 2, leaving next at 3.
      std::size_t take = p.IsList() ? words_.size() - next : 1;
      for (std::size_t k = 0; k < take; ++k, ++next) {
        void* slot = p.Value;
        const reflect::Type* st = t;
        if (p.IsList()) {
          std::size_t n = t->Len(slot);
          t->Resize(slot, n + 1);
          slot = t->IndexMut(slot, n);
          st = t->Elem();
        }
        if (Error err = SetScalar(st, slot, words_[next])) {
          return Fail(ParseErrorKind::InvalidArgument, "invalid argument " + Quoted(p.Name) + ": " + err->Text());
        }
      }
    }
    // Removes what was stored; the surplus goes to the command handler.
    words_.erase(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(next));
    return nullptr;
  }

  // Lists the subcommands in sorted order rather than in order of declaration, and leaves out
  // aliases.
  static std::string CommandList(const ParserCommand& c) {
    std::vector<std::string> names;
    for (const auto& sub : c.Commands) names.push_back(sub->Name);
    std::sort(names.begin(), names.end());
    return JoinChoices(names);
  }

  Parser& parser_;
  const std::vector<std::string>& args_;
  // The deepest command chosen so far, starting at the top level.
  ParserCommand* command_ = nullptr;
  std::vector<std::string> words_;
  bool help_ = false;
};

}  // namespace

const reflect::Type* ParseError::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<ParseError>("cmd", "ParseError")
                                      .Field<&ParseError::Message>("Message")
                                      .Build();
  return t;
}

const reflect::Type* ParseError::DynamicType() const { return ErrorPointerType(ReflectType()); }

// Follows the chain of wrapped errors and returns the first ParseError, or null if there is none.
// The raw pointer keeps nothing alive, so the caller must hold on to the error.
const ParseError* AsParseError(const Error& err) {
  for (Error e = err; e; e = e->Unwrap()) {
    if (auto* p = dynamic_cast<const ParseError*>(e.get())) return p;
  }
  return nullptr;
}

// A list of bools is not a switch: it takes a value like other lists.
bool ParserOption::IsSwitch() const { return ValueType->kind == reflect::Kind::Bool; }
bool ParserOption::IsList() const { return ValueType->kind == reflect::Kind::Slice; }

std::string ParserOption::Display() const {
  return ShortName.empty() ? "--" + LongName : "-" + ShortName + ", --" + LongName;
}

bool ParserPositional::IsList() const { return ValueType->kind == reflect::Kind::Slice; }

// Looks at direct subcommands only, by exact name or alias. Scanner uses it to refuse duplicates
// and Run to step down the tree.
ParserCommand* ParserCommand::Find(std::string_view word) const {
  for (const auto& c : Commands) {
    if (c->Name == word) return c.get();
    for (const std::string& alias : c->Aliases) {
      if (alias == word) return c.get();
    }
  }
  return nullptr;
}

namespace {

// Edits (insertion, deletion, change, swap of neighbours) between two words.
std::size_t Distance(std::string_view a, std::string_view b) {
  // The entry d[i][j] holds the distance between the first i characters of a and the first j of b.
  // The borders stand for an empty word, reached by i deletions or j insertions.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // Counts swapped neighbours as one edit: for "ab" and "ba" the three steps above give 2, and
      // d[0][0] + 1 lowers it to 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

ParserCommand* ParserCommand::Near(std::string_view word) const {
  // Short words are near too much: "ls" is one letter from "ut".
  if (word.size() < 3) return nullptr;
  ParserCommand* best = nullptr;
  // An exclusive limit: a word of three to five characters may be one edit away, a longer one two.
  // "biuld" is one swap from "build" and so finds it.
  std::size_t bestDistance = word.size() < 6 ? 2 : 3;
  for (const auto& c : Commands) {
    std::vector<std::string> words{c->Name};
    words.insert(words.end(), c->Aliases.begin(), c->Aliases.end());
    for (const std::string& w : words) {
      if (w.size() < 3) continue;
      std::size_t d = Distance(word, w);
      // The strict comparison lets the command declared first win a tie.
      if (d < bestDistance) {
        bestDistance = d;
        best = c.get();
      }
    }
  }
  return best;
}

// Covers this command alone, not its parents, and gathers the list anew at each call.
std::vector<ParserOption*> ParserCommand::AllOptions() const {
  std::vector<ParserOption*> out;
  for (const auto& g : Groups) CollectOptions(*g, out);
  return out;
}

// Searches from this command up to the top, so options of enclosing commands work after a
// subcommand, and the nearest declaration wins.
ParserOption* ParserCommand::FindOptionByLongName(std::string_view longName) const {
  for (const ParserCommand* c = this; c != nullptr; c = c->Parent) {
    for (ParserOption* o : c->AllOptions()) {
      if (o->LongName == longName) return o;
    }
  }
  return nullptr;
}

ParserOption* ParserCommand::FindOptionByShortName(std::string_view shortName) const {
  for (const ParserCommand* c = this; c != nullptr; c = c->Parent) {
    for (ParserOption* o : c->AllOptions()) {
      // Without the check for an empty name, an empty search text would match an option that has
      // no short name.
      if (!o->ShortName.empty() && o->ShortName == shortName) return o;
    }
  }
  return nullptr;
}

// No value means that no such option exists here or above. True means given on the command line; a
// value from the environment or a default does not raise Set.
std::optional<bool> ParserCommand::IsOptionSet(std::string_view longName) const {
  const ParserOption* o = FindOptionByLongName(longName);
  if (o == nullptr) return std::nullopt;
  return o->Set;
}

Parser::Parser(std::string name) { top_.Name = std::move(name); }

// May be called several times; each call adds one group to the top command, while subcommands and
// positional arguments in the record join that command directly. The record is written to during
// Parse, so it must still exist then.
Error Parser::AddGroup(std::string name, std::string longDescription, void* record, const reflect::Type* type) {
  if (type == nullptr || type->kind != reflect::Kind::Struct) {
    return Fail(ParseErrorKind::InvalidTag, "group " + Quoted(name) + " is no record");
  }
  auto group = std::make_unique<ParserGroup>();
  group->Name = std::move(name);
  group->LongDescription = std::move(longDescription);
  // The first record added stands for the top command; later ones leave it in place.
  if (top_.Record == nullptr) top_.Record = AsObject(type, record);
  Scanner scanner;
  if (Error err = scanner.Record(top_, *group, record, type)) return err;
  top_.Groups.push_back(std::move(group));
  return nullptr;
}

Error Parser::Parse(const std::vector<std::string>& args) {
  // Cleared first, so that a failed parse does not leave the command of an earlier one active.
  active_ = nullptr;
  Run run(*this, args);
  return run.Parse();
}

}  // namespace kelvatrix::cmd
