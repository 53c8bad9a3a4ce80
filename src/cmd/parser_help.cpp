// The help texts of the parser: usage lines, description, option groups of the
// command and its parents, positional arguments and the list of commands.

#include <algorithm>

#include "cmd/parser.h"

namespace kelvatrix::cmd {

namespace {

// Indent of group headings inside a command section. OptionRow adds two more columns, so a group
// "Limits" there starts at column 4 and its options at column 6, while the top command's groups
// start at 0.
constexpr std::size_t kGroupIndent = 4;

// A help text under construction: plain lines, and rows whose left parts are
// aligned into one column: all option rows together, other rows within their
// section (the rows after one plain line).
class HelpText {
 public:
  // A plain line also ends the current section, so rows added after it get a width of their own.
  // Even an empty line counts.
  void Line(std::string text) {
    lines_.push_back({std::move(text), "", false, 0});
    ++sections_;
  }
  // Rows only record their width here. Padding waits for String(), because a later row of the same
  // column can still widen it.
  void Row(std::string left, std::string description, bool option = false) {
    std::size_t column = option ? 0 : sections_;
    if (widths_.size() <= column) widths_.resize(column + 1, 0);
    widths_[column] = std::max(widths_[column], left.size());
    lines_.push_back({std::move(left), std::move(description), true, column});
  }

  // With a widest left part of 20 characters, "  -h, --help" (12) gets 20 - 12 + 3 = 11 spaces.
  // The subtraction cannot wrap, as Row keeps the maximum of its column. Rows without a
  // description get no trailing spaces, and blank lines at the end shrink to a single newline.
  std::string String() const {
    std::string out;
    for (const auto& l : lines_) {
      out += l.left;
      if (l.row && !l.description.empty()) {
        out += std::string(widths_[l.section] - l.left.size() + 3, ' ');
        out += l.description;
      }
      out += "\n";
    }
    while (out.ends_with("\n\n")) out.pop_back();
    return out;
  }

 private:
  struct Entry {
    std::string left;
    std::string description;
    bool row;
    std::size_t section;
  };
  std::vector<Entry> lines_;
  std::vector<std::size_t> widths_;
  std::size_t sections_ = 1;  // column 0 is the options'
};

// True if an option at some depth is not hidden, so a group with nothing but hidden options can
// still be printed for its nested groups.
bool HasVisibleOptions(const ParserGroup& g) {
  for (const auto& o : g.Options) {
    if (!o->Hidden) return true;
  }
  for (const auto& n : g.Groups) {
    if (HasVisibleOptions(*n)) return true;
  }
  return false;
}

// Looks at this command's own groups, not at those of its parents or subcommands.
bool HasVisibleOptions(const ParserCommand& c) {
  for (const auto& g : c.Groups) {
    if (HasVisibleOptions(*g)) return true;
  }
  return false;
}

std::string Join(const std::vector<std::string>& words, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += separator;
    out += words[i];
  }
  return out;
}

// Without a short name, four spaces stand in for "-x, ", which keeps the long names in line. A
// switch gets no "=". A choice option at indent 0 reads "
// --test-style=[basic|table-driven-kelvatrix]".
void OptionRow(HelpText& h, const ParserOption& o, std::size_t indent) {
  std::string left(indent + 2, ' ');
  left += o.ShortName.empty() ? "    --" + o.LongName : "-" + o.ShortName + ", --" + o.LongName;
  if (!o.IsSwitch()) {
    left += "=";
    if (!o.Choices.empty()) left += "[" + Join(o.Choices, "|") + "]";
  }
  std::string description = o.Description;
  if (!o.Default.empty()) description += " (default: " + o.Default + ")";
  if (!o.Env.empty()) description += " [$" + o.Env + "]";
  h.Row(std::move(left), std::move(description), true);
}

// Nested groups follow at the same indent. A group whose own options are all hidden loses its
// heading and blank line, but its nested groups are still visited.
void Group(HelpText& h, const ParserGroup& g, std::size_t indent) {
  if (!HasVisibleOptions(g)) return;
  bool visible = std::any_of(g.Options.begin(), g.Options.end(), [](const auto& o) { return !o->Hidden; });
  if (visible) {
    if (!g.Name.empty()) h.Line(std::string(indent, ' ') + g.Name + ":");
    for (const auto& o : g.Options) {
      if (!o->Hidden) OptionRow(h, *o, indent);
    }
    h.Line("");
  }
  for (const auto& n : g.Groups) Group(h, *n, indent);
}

// Each part brings its own leading space, so the result can be appended directly and is empty
// without positionals. A required list with PassRest gives " [--] <command...>", an optional list
// " [filters...]".
std::string PositionalUsage(const ParserCommand& c) {
  std::string out;
  for (const ParserPositional& p : c.Positionals) {
    std::string name = p.IsList() ? p.Name + "..." : p.Name;
    if (p.PassRest) out += " [--]";
    out += p.Required ? " <" + name + ">" : " [" + name + "]";
  }
  return out;
}

// "kelvatrix [OPTIONS] unit-tests [unit-tests-OPTIONS]", without the command marker.
std::string ChainUsage(const ParserCommand& c) {
  std::string out;
  if (c.Parent != nullptr) {
    out = ChainUsage(*c.Parent) + " " + c.Name;
    if (HasVisibleOptions(c)) out += " [" + c.Name + "-OPTIONS]";
  } else {
    out = c.Name;
    if (HasVisibleOptions(c)) out += " [OPTIONS]";
  }
  return out;
}

// The command placeholder comes before the positionals, and its brackets tell whether a subcommand
// may be left out.
std::string Usage(const ParserCommand& c) {
  std::string out = ChainUsage(c);
  if (!c.Commands.empty()) out += c.SubcommandsOptional ? " [command]" : " <command>";
  return out + PositionalUsage(c);
}

void Description(HelpText& h, const ParserCommand& c) {
  const std::string& text = c.LongDescription.empty() ? c.ShortDescription : c.LongDescription;
  if (text.empty()) return;
  h.Line(text);
  h.Line("");
}

void OwnGroups(HelpText& h, const ParserCommand& c, std::size_t indent) {
  for (const auto& g : c.Groups) Group(h, *g, indent);
}

// Written as an option row so that it shares column 0 with the registered options.
void HelpOptions(HelpText& h) {
  h.Line("Help Options:");
  h.Row("  -h, --help", "Show this help message", true);
  h.Line("");
}

// The options and arguments of a subcommand, below the options of its parents.
void CommandSection(HelpText& h, const ParserCommand& c) {
  if (HasVisibleOptions(c)) {
    h.Line("[" + c.Name + " command options]");
    OwnGroups(h, c, kGroupIndent);
  }
  if (!c.Positionals.empty()) {
    h.Line("[" + c.Name + " command arguments]");
    for (const ParserPositional& p : c.Positionals) h.Row("  " + p.Name + ":", p.Description);
    h.Line("");
  }
}

// Sorts pointers, which leaves the registration order in the command itself untouched. Nested
// subcommands are not listed.
void Commands(HelpText& h, const ParserCommand& c) {
  if (c.Commands.empty()) return;
  std::vector<const ParserCommand*> sorted;
  for (const auto& sub : c.Commands) sorted.push_back(sub.get());
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->Name < b->Name; });
  h.Line("Available commands:");
  for (const ParserCommand* sub : sorted) {
    std::string description = sub->ShortDescription;
    if (!sub->Aliases.empty()) description += " (aliases: " + Join(sub->Aliases, ", ") + ")";
    h.Row("  " + sub->Name, description);
  }
  h.Line("");
}

// The options of every command above `c`, top first.
void ParentGroups(HelpText& h, const ParserCommand& c) {
  std::vector<const ParserCommand*> chain;
  for (const ParserCommand* p = c.Parent; p != nullptr; p = p->Parent) chain.insert(chain.begin(), p);
  for (const ParserCommand* p : chain) {
    if (p->Parent == nullptr) {
      OwnGroups(h, *p, 0);
    } else {
      CommandSection(h, *p);
    }
  }
}

}  // namespace

// For a subcommand the help options stand between the parents' options and its own section.
std::string Parser::Help(const ParserCommand* command) const {
  const ParserCommand& c = command != nullptr ? *command : top_;
  HelpText h;
  h.Line("Usage:");
  h.Line("  " + Usage(c));
  h.Line("");
  Description(h, c);
  if (c.Parent == nullptr) {
    OwnGroups(h, c, 0);
    HelpOptions(h);
  } else {
    ParentGroups(h, c);
    HelpOptions(h);
    CommandSection(h, c);
  }
  Commands(h, c);
  return h.String();
}

// The second usage line leaves out the command word: a default command "needy" gives "prog
// [needy-OPTIONS] [filters...]". Only the top command's description is printed.
std::string Parser::HelpWithDefault(const ParserCommand& defaultCommand) const {
  HelpText h;
  h.Line("Usage:");
  h.Line("  " + Usage(top_));
  std::string second = "  " + top_.Name;
  if (HasVisibleOptions(defaultCommand)) second += " [" + defaultCommand.Name + "-OPTIONS]";
  h.Line(second + PositionalUsage(defaultCommand));
  h.Line("");
  Description(h, top_);
  OwnGroups(h, top_, 0);
  HelpOptions(h);
  CommandSection(h, defaultCommand);
  Commands(h, top_);
  return h.String();
}

}  // namespace kelvatrix::cmd
