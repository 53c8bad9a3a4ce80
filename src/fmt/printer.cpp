/*
 * Turns a Go format string and its arguments into text in one pass from left to right. DoPrintf
 * reads the flags, index, width and precision of a directive into f_, then gives the argument to
 * PrintArg, which unwraps an interface, tries the type's own hooks and falls back to PrintValue;
 * that recurses through containers down to the Fmt functions. arg_ and value_ must name what is
 * being printed before a Fmt function runs, because BadVerb reads them for its report. Mistakes in
 * the format become text in the output, so a bad directive does not fail the call.
 */
#include "fmt/printer.h"

#include <exception>

#include "fmt/type_string.h"
#include "strconv/utf8.h"

namespace kelvatrix::fmt {

namespace {

using reflect::Kind;
using reflect::Type;

constexpr int kTooLarge = 1000000;

bool TooLarge(long long x) { return x > kTooLarge || x < -kTooLarge; }

// A number in format[i..end): the value, whether digits were present, the new index.
struct Num {
  int value = 0;
  bool present = false;
  std::size_t next = 0;
};

Num ParseNum(std::string_view s, std::size_t start) {
  Num n{0, false, start};
  if (start >= s.size()) {
    n.next = s.size();
    return n;
  }
  for (; n.next < s.size() && s[n.next] >= '0' && s[n.next] <= '9'; ++n.next) {
    // The check runs before the next digit is added, so the value stays at or below 10000009 and
    // cannot overflow int. A width of "1234567" still passes; an eighth digit drops the number and
    // skips to the end of s, which DoPrintf then reports as NOVERB.
    if (TooLarge(n.value)) return Num{0, false, s.size()};
    n.value = n.value * 10 + (s[n.next] - '0');
    n.present = true;
  }
  return n;
}

// The integer value of an argument used as "*" width or precision.
bool IntFromArg(const Arg& a, int* out) {
  // *out is written only on success, so the caller must test the result before it relies on the
  // number.
  const Type* t = a.type;
  if (t == nullptr) return false;
  long long v;
  if (reflect::IsSignedInteger(t->kind)) {
    v = t->GetInt(a.value);
  } else if (reflect::IsUnsignedInteger(t->kind)) {
    uint64_t u = t->GetUint(a.value);
    // Compared while still unsigned: a huge value cast first could turn negative and pass as a
    // small width.
    if (u > static_cast<uint64_t>(kTooLarge)) return false;
    v = static_cast<long long>(u);
  } else {
    return false;
  }
  if (TooLarge(v)) return false;
  *out = static_cast<int>(v);
  return true;
}

// The type whose methods apply to a value: the type itself, or the pointed-to type
// of a non-nil reference (Go's method sets of pointers include the value's).
struct MethodTarget {
  const Type* type = nullptr;
  const void* value = nullptr;
};

// The value's own hooks win over those of what it points to, and only one pointer level is
// followed. A nil pointer gives an empty target, so no hook runs on a null object and the pointer
// prints as such.
MethodTarget FindMethods(const Type* t, const void* v) {
  if (t->hooks.format || t->hooks.string) return {t, v};
  if (t->kind == Kind::Pointer) {
    const Type* e = t->Elem();
    if (e != nullptr && (e->hooks.format || e->hooks.string)) {
      const void* d = t->Deref(v);
      if (d != nullptr) return {e, d};
    }
  }
  return {};
}

// Tests the kind and not the name, so a named type based on uint8 counts as a byte too.
bool IsByte(const Type* t) { return t != nullptr && t->kind == Kind::Uint8; }

}  // namespace

void Printer::FmtBool(bool b, char32_t verb) {
  if (verb == 't' || verb == 'v') f_.Bool(b);
  else BadVerb(verb);
}

// v carries the raw 64 bits and isSigned says how to read them: -7 arrives as a huge unsigned
// number and "%x" still prints "-7".
void Printer::FmtInteger(uint64_t v, bool isSigned, char32_t verb) {
  switch (verb) {
    case 'v':
      // "%#v" shows unsigned values in hex, so the byte 'h' prints as 0x68. The test is on sharpV
      // because DoPrintf has moved the '#' flag there.
      if (f_.sharpV && !isSigned) f_.Hex0x(v, true);
      else f_.Integer(v, 10, isSigned, verb, false);
      break;
    case 'd': f_.Integer(v, 10, isSigned, verb, false); break;
    case 'b': f_.Integer(v, 2, isSigned, verb, false); break;
    case 'o':
    case 'O': f_.Integer(v, 8, isSigned, verb, false); break;
    case 'x': f_.Integer(v, 16, isSigned, verb, false); break;
    case 'X': f_.Integer(v, 16, isSigned, verb, true); break;
    case 'c': f_.Char(v); break;
    case 'q': f_.QuotedChar(v); break;
    case 'U': f_.Unicode(v); break;
    default: BadVerb(verb);
  }
}

// The last argument of Float is the precision used when the directive gives none: -1 asks for the
// shortest text, 6 for six digits, so 3.14159 prints as 3.141590 with "%f" and as 3.14 with
// "%.2f".
void Printer::FmtFloat(double v, int bitSize, char32_t verb) {
  switch (verb) {
    case 'v': f_.Float(v, bitSize, 'g', -1); break;
    case 'g':
    case 'G': f_.Float(v, bitSize, static_cast<char>(verb), -1); break;
    case 'f':
    case 'F': f_.Float(v, bitSize, 'f', 6); break;
    case 'e':
    case 'E': f_.Float(v, bitSize, static_cast<char>(verb), 6); break;
    default: BadVerb(verb);
  }
}

void Printer::FmtString(std::string_view s, char32_t verb) {
  switch (verb) {
    case 'v':
      if (f_.sharpV) f_.Quoted(s);
      else f_.String(s);
      break;
    case 's': f_.String(s); break;
    case 'x': f_.Hex(s, false); break;
    case 'X': f_.Hex(s, true); break;
    case 'q': f_.Quoted(s); break;
    default: BadVerb(verb);
  }
}

// Reached only for s, q, x and X on byte elements, which is why the default case can stand for q.
// Other verbs print the bytes as a list of numbers.
void Printer::FmtBytes(const Type* t, const void* v, char32_t verb) {
  std::string bytes;
  std::size_t n = t->Len(v);
  bytes.reserve(n);
  for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(*static_cast<const uint8_t*>(t->Index(v, i)));
  switch (verb) {
    case 's': f_.String(bytes); break;
    case 'x': f_.Hex(bytes, false); break;
    case 'X': f_.Hex(bytes, true); break;
    default: f_.Quoted(bytes); break;
  }
}

void Printer::FmtPointer(const Type* t, const void* v, char32_t verb) {
  const void* u;
  switch (t->kind) {
    case Kind::Pointer: u = t->Deref(v); break;
    case Kind::Map:
    // A map or slice is identified by the address of the container object itself, not by that of
    // its elements.
    case Kind::Slice: u = t->IsNil(v) ? nullptr : v; break;
    case Kind::Chan:
    case Kind::Func:
    case Kind::UnsafePointer: u = t->Address(v); break;
    default: BadVerb(verb); return;
  }
  auto addr = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(u));
  switch (verb) {
    case 'v':
      if (f_.sharpV) {
        out += '(';
        out += TypeString(t);
        out += ")(";
        if (u == nullptr) out += "nil";
        else f_.Hex0x(addr, true);
        out += ')';
      } else if (u == nullptr) {
        f_.Pad("<nil>");
      } else {
        f_.Hex0x(addr, !f_.d.sharp);
      }
      break;
    // As in Go, '#' takes the 0x prefix away for "%p", the reverse of what it does for "%x".
    case 'p': f_.Hex0x(addr, !f_.d.sharp); break;
    case 'b':
    case 'o':
    case 'd':
    case 'x':
    case 'X': FmtInteger(addr, false, verb); break;
    default: BadVerb(verb);
  }
}

// Writes "%!verb(type=value)". While erroring_ is set HandleMethods declines, so the value prints
// from its structure and a hook cannot lead back into another report.
void Printer::BadVerb(char32_t verb) {
  erroring_ = true;
  out += "%!";
  strconv::AppendRune(out, verb);
  out += '(';
  if (arg_.type != nullptr) {
    // Copied first, because PrintArg overwrites arg_ and value_ while it prints.
    Arg a = arg_;
    const void* dv = a.value;
    // PrintArg unwraps an interface before printing, so the type shown here has to be the dynamic
    // one to match the value beside it.
    const Type* shown = a.type->kind == Kind::Interface ? a.type->Dynamic(a.value, &dv) : a.type;
    out += TypeString(shown);
    out += '=';
    PrintArg(a, 'v');
  } else if (value_.type != nullptr) {
    Arg a = value_;
    out += TypeString(a.type);
    out += '=';
    PrintValue(a.type, a.value, 'v', 0);
  } else {
    out += "<nil>";
  }
  out += ')';
  erroring_ = false;
}

// Returns true when the output for this value is complete, a bad-verb report included; false means
// that the caller must print the structure.
bool Printer::HandleMethods(const Type* t, const void* v, char32_t verb) {
  if (erroring_) return false;
  if (verb == 'w') {
    // Descriptors are compared by address, so "%w" accepts only an argument whose static type is
    // wrapType itself. A string given to "%w" ends here as "%!w(string=x)".
    if (wrapType == nullptr || t != wrapType) {
      BadVerb(verb);
      return true;
    }
    verb = 'v';
  }
  MethodTarget m = FindMethods(t, v);
  if (m.type == nullptr) return false;
  const char* method = "String";
  try {
    if (m.type->hooks.format) {
      method = "Format";
      reflect::FormatDirective d = f_.d;
      // DoPrintf moved '#' and '+' out of the directive for "%v"; a format hook gets them back so
      // that it sees the directive as it was written.
      d.sharp = d.sharp || f_.sharpV;
      d.plus = d.plus || f_.plusV;
      d.verb = verb;
      out += m.type->hooks.format(m.value, d);
      return true;
    }
    // "%#v" asks for Go syntax, so the plain text of the string hook is passed over and the
    // structure is printed.
    if (f_.sharpV) return false;
    switch (verb) {
      case 'v':
      case 's':
      case 'x':
      case 'X':
      case 'q': {
        std::string s = m.type->hooks.string(m.value);
        // The text goes through FmtString so that quoting, hex and width apply to it: "%10v" of an
        // error "boom" is padded to ten columns.
        FmtString(s, verb);
        return true;
      }
      // A verb that does not suit text, such as d, falls through to the structure. An error made
      // from "boom" thus prints as "&{%!d(string=boom)}".
      default: return false;
    }
  } catch (const std::exception& e) {
    // Go reports a panicking method inside the output instead of failing.
    out += "%!";
    strconv::AppendRune(out, verb);
    out += "(PANIC=";
    out += method;
    out += " method: ";
    out += e.what();
    out += ')';
    return true;
  }
}

void Printer::PrintArg(Arg a, char32_t verb) {
  // Arguments reach Go's Sprintf as interface values: an interface argument is
  // its dynamic value, and an empty one is nil.
  const Type* staticType = a.type;
  Arg dyn = a;
  if (a.type != nullptr && a.type->kind == Kind::Interface) {
    dyn.type = a.type->Dynamic(a.value, &dyn.value);
    if (dyn.type == nullptr) dyn.value = nullptr;
  }
  // value_ is cleared along with this so that a report names the argument and not a value left
  // from an earlier one. With both empty BadVerb writes "<nil>".
  arg_ = dyn;
  value_ = Arg{};
  if (dyn.type == nullptr) {
    if (verb == 'T' || verb == 'v') f_.Pad("<nil>");
    else BadVerb(verb);
    return;
  }
  // The verbs T and p are answered before any hook is tried, so a type cannot change what they
  // print.
  if (verb == 'T') {
    f_.String(TypeString(dyn.type));
    return;
  }
  if (verb == 'p') {
    FmtPointer(dyn.type, dyn.value, 'p');
    return;
  }
  if (staticType != dyn.type) {
    // Methods of the interface itself (the text of an error).
    arg_ = Arg{staticType, a.value};
    if (HandleMethods(staticType, a.value, verb)) return;
    arg_ = dyn;
    // The static type was accepted for "%w" above. Left as w, the verb would be checked again
    // against the dynamic type, which is not wrapType, and be reported as bad.
    if (verb == 'w') verb = 'v';
  }
  if (HandleMethods(dyn.type, dyn.value, verb)) return;
  PrintValue(dyn.type, dyn.value, verb, 0);
}

// Depth 0 is the argument itself, whose hooks PrintArg has already tried; at greater depth this
// function tries them first. Each recursive step passes depth + 1 for that reason.
void Printer::PrintValue(const Type* t, const void* v, char32_t verb, int depth) {
  if (depth > 0 && t != nullptr) {
    arg_ = Arg{t, v};
    if (HandleMethods(t, v, verb)) return;
  }
  // From here a bad verb concerns the nested value, so arg_ is emptied: BadVerb looks at value_
  // only when arg_ has no type.
  arg_ = Arg{};
  value_ = Arg{t, v};
  if (t == nullptr) {
    if (depth == 0) f_.String("<invalid reflect.Value>");
    else if (verb == 'v') f_.Pad("<nil>");
    else BadVerb(verb);
    return;
  }
  switch (t->kind) {
    case Kind::Bool: FmtBool(t->GetBool(v), verb); return;
    case Kind::Int:
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64: FmtInteger(static_cast<uint64_t>(t->GetInt(v)), true, verb); return;
    case Kind::Uint:
    case Kind::Uint8:
    case Kind::Uint16:
    case Kind::Uint32:
    case Kind::Uint64:
    case Kind::Uintptr: FmtInteger(t->GetUint(v), false, verb); return;
    case Kind::Float32: FmtFloat(t->GetFloat(v), 32, verb); return;
    case Kind::Float64: FmtFloat(t->GetFloat(v), 64, verb); return;
    case Kind::String: FmtString(t->GetString(v), verb); return;
    case Kind::Map: {
      if (f_.sharpV) {
        out += TypeString(t);
        if (t->IsNil(v)) {
          out += "(nil)";
          return;
        }
        out += '{';
      } else {
        out += "map[";
      }
      bool first = true;
      // The verb applies to keys and values alike, so "%d" on a map with string keys gives
      // "map[%!d(string=a):1]". The first flag places separators, as the callback gets no index.
      t->MapEach(v, [&](const void* key, const void* val) {
        if (!first) out += f_.sharpV ? ", " : " ";
        first = false;
        PrintValue(t->Key(), key, verb, depth + 1);
        out += ':';
        PrintValue(t->Elem(), val, verb, depth + 1);
      });
      out += f_.sharpV ? '}' : ']';
      return;
    }
    case Kind::Struct: {
      if (f_.sharpV) out += TypeString(t);
      out += '{';
      const auto& fields = t->Fields();
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += f_.sharpV ? ", " : " ";
        // Field names appear for "%+v" and "%#v", the type name only for "%#v": {3 a}, {X:3
        // Name:a}, geo.Point{X:3, Name:"a"}.
        if (f_.plusV || f_.sharpV) {
          out += fields[i].name;
          out += ':';
        }
        PrintValue(fields[i].FieldType(), fields[i].accessConst(v), verb, depth + 1);
      }
      out += '}';
      return;
    }
    case Kind::Interface: {
      const void* dv = nullptr;
      const Type* dt = t->Dynamic(v, &dv);
      if (dt == nullptr) {
        if (f_.sharpV) {
          out += TypeString(t);
          out += "(nil)";
        } else {
          out += "<nil>";
        }
        return;
      }
      PrintValue(dt, dv, verb, depth + 1);
      return;
    }
    case Kind::Array:
    case Kind::Slice: {
      if ((verb == 's' || verb == 'q' || verb == 'x' || verb == 'X') && IsByte(t->Elem())) {
        FmtBytes(t, v, verb);
        return;
      }
      if (f_.sharpV) {
        // "[]byte" is written only for an unnamed top-level slice of the built-in uint8; nested,
        // or behind a pointer, the same slice shows as "[]uint8" from TypeString.
        bool byteList = depth == 0 && t->name.empty() && t->kind == Kind::Slice && t->Elem()->name == "uint8" &&
                        t->Elem()->pkgPath.empty();
        out += byteList ? "[]byte" : TypeString(t);
        // Only "%#v" tells a nil slice from an empty one; otherwise both print as "[]".
        if (t->kind == Kind::Slice && t->IsNil(v)) {
          out += "(nil)";
          return;
        }
        out += '{';
      } else {
        out += '[';
      }
      std::size_t n = t->Len(v);
      for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) out += f_.sharpV ? ", " : " ";
        PrintValue(t->Elem(), t->Index(v, i), verb, depth + 1);
      }
      out += f_.sharpV ? '}' : ']';
      return;
    }
    case Kind::Pointer: {
      const void* d = t->Deref(v);
      // Only a top-level pointer is followed. A nested one prints its address, so objects that
      // point at each other do not recurse without end.
      if (depth == 0 && d != nullptr) {
        const Type* e = t->Elem();
        switch (e->kind) {
          case Kind::Array:
          case Kind::Slice:
          case Kind::Struct:
          case Kind::Map:
            out += '&';
            PrintValue(e, d, verb, depth + 1);
            return;
          default: break;
        }
      }
      FmtPointer(t, v, verb);
      return;
    }
    case Kind::Chan:
    case Kind::Func:
    case Kind::UnsafePointer: FmtPointer(t, v, verb); return;
    case Kind::Invalid:
      out += "?";
      return;
  }
}

// argNum is the next argument to use; an explicit index moves it, and later directives count on
// from there. afterIndex remembers that an index was just read, since it must stand directly
// before a '*' or the verb.
void Printer::DoPrintf(std::string_view format, std::span<const Arg> a) {
  std::size_t end = format.size();
  std::size_t argNum = 0;
  bool afterIndex = false;
  reordered_ = false;

  // An explicit argument index "[n]" at format[i].
  auto argNumber = [&](std::size_t& i) {
    // Returns true when a well-formed index was read, even one out of range; goodArgNum_ carries
    // the failure. "%[3]d" with one argument returns true here and later prints "%!d(BADINDEX)".
    if (i >= end || format[i] != '[') return false;
    reordered_ = true;
    std::string_view rest = format.substr(i);
    if (rest.size() < 3) {
      i += 1;
      goodArgNum_ = false;
      return false;
    }
    for (std::size_t j = 1; j < rest.size(); ++j) {
      if (rest[j] == ']') {
        Num n = ParseNum(rest.substr(0, j), 1);
        i += j + 1;
        // The digits must fill the brackets: in "[2x]" the number stops at 2 while the bracket
        // closes at 3, so the index is refused.
        if (!n.present || n.next != j) {
          goodArgNum_ = false;
          return false;
        }
        int index = n.value - 1;
        if (index >= 0 && static_cast<std::size_t>(index) < a.size()) {
          argNum = static_cast<std::size_t>(index);
          return true;
        }
        goodArgNum_ = false;
        return true;
      }
    }
    i += 1;
    goodArgNum_ = false;
    return false;
  };

  for (std::size_t i = 0; i < end;) {
    goodArgNum_ = true;
    std::size_t lasti = i;
    while (i < end && format[i] != '%') ++i;
    if (i > lasti) out.append(format.substr(lasti, i - lasti));
    if (i >= end) break;
    ++i;  // the '%'
    f_.ClearFlags();
    bool simple = false;
    // Short path for flags followed directly by a lower-case verb. Anything else leaves i at that
    // character, with the flags kept, for the full parse below.
    for (; i < end; ++i) {
      char c = format[i];
      if (c == '#') f_.d.sharp = true;
      else if (c == '0') f_.d.zero = !f_.d.minus;
      else if (c == '+') f_.d.plus = true;
      else if (c == '-') {
        f_.d.minus = true;
        // Zeros padded on the right would change the number, so '-' switches '0' off in whichever
        // order they come.
        f_.d.zero = false;
      } else if (c == ' ') f_.d.space = true;
      else {
        if (c >= 'a' && c <= 'z' && argNum < a.size()) {
          // Recorded before the type is checked, so the list can hold repeats and arguments that
          // are no errors; its reader has to sort them out.
          if (c == 'w' && wrapType != nullptr) wrappedArgs.push_back(argNum);
          if (c == 'v' || c == 'w') {
            // Moving the flags keeps them off the single numbers inside a value: "%+v" of a struct
            // must give X:3 and not X:+3.
            f_.sharpV = f_.d.sharp;
            f_.d.sharp = false;
            f_.plusV = f_.d.plus;
            f_.d.plus = false;
          }
          PrintArg(a[argNum], static_cast<char32_t>(c));
          ++argNum;
          ++i;
          simple = true;
        }
        break;
      }
    }
    if (simple) continue;

    afterIndex = argNumber(i);
    if (i < end && format[i] == '*') {
      ++i;
      f_.d.widthPresent = argNum < a.size() && IntFromArg(a[argNum], &f_.d.width);
      // The argument is used up even when it is no valid width, so the verb takes the one after
      // it.
      if (argNum < a.size()) ++argNum;
      if (!f_.d.widthPresent) {
        f_.d.width = 0;
        out += "%!(BADWIDTH)";
      }
      // A negative width means left-justified: -5 acts as width 5 with the '-' flag.
      if (f_.d.width < 0) {
        f_.d.width = -f_.d.width;
        f_.d.minus = true;
        f_.d.zero = false;
      }
      afterIndex = false;
    } else {
      Num n = ParseNum(format, i);
      f_.d.width = n.value;
      f_.d.widthPresent = n.present;
      i = n.next;
      // In "%[1]5d" the index stands before a width and not the verb, which makes it a BADINDEX.
      if (afterIndex && f_.d.widthPresent) goodArgNum_ = false;
    }
    if (i + 1 < end && format[i] == '.') {
      ++i;
      if (afterIndex) goodArgNum_ = false;
      afterIndex = argNumber(i);
      if (i < end && format[i] == '*') {
        ++i;
        f_.d.precisionPresent = argNum < a.size() && IntFromArg(a[argNum], &f_.d.precision);
        if (argNum < a.size()) ++argNum;
        // Unlike a negative width, a negative precision has no meaning; it counts as absent and is
        // reported as BADPREC.
        if (f_.d.precision < 0) {
          f_.d.precision = 0;
          f_.d.precisionPresent = false;
        }
        if (!f_.d.precisionPresent) {
          f_.d.precision = 0;
          out += "%!(BADPREC)";
        }
        afterIndex = false;
      } else {
        Num n = ParseNum(format, i);
        f_.d.precision = n.value;
        // Set even without digits, so "%.f" means precision 0.
        f_.d.precisionPresent = true;
        i = n.next;
      }
    }
    if (!afterIndex) afterIndex = argNumber(i);
    if (i >= end) {
      out += "%!(NOVERB)";
      break;
    }
    // Decoded as a whole rune, so that a verb outside ASCII is reported intact and i lands after
    // its last byte.
    auto dr = strconv::DecodeRune(format.substr(i));
    char32_t verb = dr.rune;
    i += dr.width;
    // Tested before the index and argument checks because "%%" uses no argument.
    if (verb == '%') {
      out += '%';
    } else if (!goodArgNum_) {
      out += "%!";
      strconv::AppendRune(out, verb);
      out += "(BADINDEX)";
    } else if (argNum >= a.size()) {
      out += "%!";
      strconv::AppendRune(out, verb);
      out += "(MISSING)";
    } else {
      if (verb == 'w' && wrapType != nullptr) wrappedArgs.push_back(argNum);
      if (verb == 'v' || verb == 'w') {
        f_.sharpV = f_.d.sharp;
        f_.d.sharp = false;
        f_.plusV = f_.d.plus;
        f_.d.plus = false;
      }
      PrintArg(a[argNum], verb);
      ++argNum;
    }
  }

  // After an explicit index argNum no longer tells which arguments were used, so leftovers are
  // reported only for formats without one. The flags are cleared to keep those of the last
  // directive off this list.
  if (!reordered_ && argNum < a.size()) {
    f_.ClearFlags();
    out += "%!(EXTRA ";
    for (std::size_t i = argNum; i < a.size(); ++i) {
      if (i > argNum) out += ", ";
      const Type* t = a[i].type;
      const void* v = a[i].value;
      if (t != nullptr && t->kind == Kind::Interface) {
        t = t->Dynamic(a[i].value, &v);
      }
      if (t == nullptr) {
        out += "<nil>";
      } else {
        out += TypeString(t);
        out += '=';
        PrintArg(a[i], 'v');
      }
    }
    out += ')';
  }
}

}  // namespace kelvatrix::fmt
