/*
 * Turns a described value into Go source text or ordinary formatted text. SprintfWrapped makes
 * sure that fmt sees only Formatter arguments, and the hook installed on that type leads back into
 * Format here. Format then either calls GoSource, which runs a ValuePrinter through an aligner
 * into a string, or hands the plain value to fmt again under the same directive.
 */
#include "pretty/pretty.h"

#include <vector>

#include "pretty/tab_writer.h"
#include "pretty/value_printer.h"
#include "reflect/record.h"

namespace kelvatrix::pretty {

namespace {

// The directive rebuilt from its parts, for printing the plain value.
std::string Directive(const reflect::FormatDirective& d) {
  std::string s = "%";
  if (d.sharp) s += '#';
  if (d.zero) s += '0';
  if (d.plus) s += '+';
  if (d.minus) s += '-';
  if (d.space) s += ' ';
  if (d.widthPresent) s += std::to_string(d.width);
  if (d.precisionPresent) s += "." + std::to_string(d.precision);
  if (d.verb < 0x80) {
    s += static_cast<char>(d.verb);
  } else {
    // A verb outside ASCII needs several bytes in UTF-8, so it is encoded through %c instead of
    // being cast to one char.
    std::string r = fmt::Sprintf("%c", static_cast<Int>(d.verb));
    s += r;
  }
  return s;
}

std::string Format(const Formatter& fo, const reflect::FormatDirective& d) {
  if (fo.force || (d.verb == 'v' && d.sharp && d.space)) return GoSource(fo.type, fo.value, fo.quote, fo.lazy);
  // The argument carries the held type, not the Formatter type, so that formatting it does not
  // come straight back to this hook.
  const fmt::Arg arg{fo.type, fo.value};
  return fmt::SprintfArgs(Directive(d), std::span<const fmt::Arg>(&arg, 1));
}

}  // namespace

std::string GoSource(const reflect::Type* t, const void* v, bool quote, bool lazy) {
  std::string out;
  StringWriter sink(out);
  TabWriter tw(&sink, 4, 4, 1, ' ');
  ValuePrinter::Visited visited;
  ValuePrinter p(&tw, &tw, &visited, lazy);
  p.Print(t, v, true, quote, false);
  // The aligner holds text back, so without this flush the tail of the output would be missing
  // from out.
  tw.Flush();
  return out;
}

bool Nonzero(const reflect::Type* t, const void* v) { return t == nullptr || v == nullptr || t->Nonzero(v); }

std::string Formatter::String() const {
  const fmt::Arg arg{type, value};
  return fmt::SprintfArgs("%v", std::span<const fmt::Arg>(&arg, 1));
}

const reflect::Type* Formatter::ReflectType() {
  static const reflect::Type* t = [] {
    auto* r = reflect::RecordBuilder<Formatter>("pretty", "formatter")
                  .String([](const Formatter& f) { return f.String(); })
                  .Build();
    r->hooks.format = [](const void* v, const reflect::FormatDirective& d) {
      return Format(*static_cast<const Formatter*>(v), d);
    };
    return r;
  }();
  return t;
}

namespace detail {

std::string SprintfWrapped(std::string_view format, bool lazy, std::span<const fmt::Arg> args) {
  std::vector<Formatter> wrapped;
  wrapped.reserve(args.size());
  const reflect::Type* formatterType = Formatter::ReflectType();
  for (const auto& a : args) {
    // An argument that is a formatter already keeps its own flags.
    if (a.type == formatterType) wrapped.push_back(*static_cast<const Formatter*>(a.value));
    else wrapped.push_back(Formatter{a.type, a.value, false, false, lazy});
  }
  std::vector<fmt::Arg> out;
  out.reserve(args.size());
  // These arguments point into wrapped, so it must be complete before this loop and outlive the
  // SprintfArgs call.
  for (const auto& w : wrapped) out.push_back(fmt::Arg{formatterType, &w});
  return fmt::SprintfArgs(format, out);
}

}  // namespace detail

}  // namespace kelvatrix::pretty
