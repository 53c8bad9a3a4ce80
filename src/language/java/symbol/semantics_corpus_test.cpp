// The semantic corpus: the generated static methods of tests/fixtures/javasemantics
// are translated, explored with the real solver, and every generated input is run
// through the method by javac and java; the model's result must equal Java's.
// Paths that end in an overflow problem are skipped (Java wraps where the model
// reports); methods listed in "expected-differences.txt" are left out with their
// reason. A subset of each group runs by default, all of it with
// KELVATRIX_JAVA_SEMANTICS=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "language/java/symbol/control_test_support.h"
#include "language/java/symbol/java_lang_model_test_support.h"
#include "language/java/symbol/java_values_test_support.h"
#include "language/java/symbol/translation_test_support.h"
#include "model/ast/dependency.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "strconv/utf16.h"
#include "symbolicexecution/analysis_test_support.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::MakeNode;
using mast::Ref;

const std::string kFixtures = std::string(KVX_SOURCE_DIR) + "/tests/fixtures/javasemantics/";
// Of each group, every this-many-th method without floating-point values runs by
// default (the solver takes seconds over those).
constexpr std::size_t kDefaultSubsetStride = 3;

bool inDefaultSubset(const std::string& method, std::size_t& index) {
  if (method.find("float") != std::string::npos || method.find("double") != std::string::npos) return false;
  return index++ % kDefaultSubsetStride == 0;
}

using model_java_lang::PointerTo;
using model_java_lang::PrimitivesAndWrappers;

// The Java name of a model parameter or result type: a primitive, a wrapper, or "".
std::string javaTypeName(const Ref<mast::Type>& type) {
  if (!type) return "";
  const std::string text = type->String();
  for (const auto& [primitive, model, wrapper] : PrimitivesAndWrappers()) {
    if (text == model->String()) return primitive;
    if (text == PointerTo("java/lang/" + wrapper)->String()) return wrapper;
  }
  if (text == PointerTo("java/lang/String")->String()) return "String";
  return "";
}

// The primitive of a wrapper name, or the name itself.
std::string primitiveOf(const std::string& type) {
  for (const auto& [primitive, model, wrapper] : PrimitivesAndWrappers()) {
    if (type == wrapper) return primitive;
  }
  return type;
}

bool isWrapper(const std::string& type) { return primitiveOf(type) != type; }

// A model value: the literal text of a primitive or of a box's field "value", or
// nullopt for null. `ok` is cleared for a value of another form.
std::optional<std::string> modelValue(const Ref<mast::Expression>& e, bool& ok) {
  if (auto literal = mast::As<mast::Literal>(e)) return literal->Value;
  if (mast::As<mast::Nil>(e)) return std::nullopt;
  if (auto unary = mast::As<mast::ExpressionUnary>(e); unary && unary->Operator == "&") {
    if (auto composite = mast::As<mast::LiteralComposite>(unary->X); composite && composite->Values) {
      for (const auto& v : *composite->Values) {
        auto field = mast::As<mast::ExpressionFieldValue>(v);
        if (field && field->Field == "value") return modelValue(field->Value, ok);
      }
    }
  }
  ok = false;
  return std::nullopt;
}

// The UTF-16 code units of a model string (its text as strconv/utf16.h holds it); an
// invalid byte counts as U+FFFD.
std::vector<uint32_t> codeUnits(const std::string& text) {
  std::vector<uint32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    auto decoded = strconv::DecodeUTF16Units(std::string_view(text).substr(i));
    for (int k = 0; k < decoded.count; ++k) out.push_back(decoded.units[k]);
    if (decoded.count == 0) out.push_back(0xFFFD);
    i += decoded.width > 0 ? decoded.width : 1;
  }
  return out;
}

// A Java expression of the type for a model value.
std::string javaArgument(const std::string& type, const std::optional<std::string>& value) {
  if (!value) return "(" + type + ") null";
  if (type == "String") {
    std::string literal = "\"";
    for (uint32_t code : codeUnits(*value)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
      literal += escaped;
    }
    return literal + "\"";
  }
  const std::string primitive = primitiveOf(type);
  std::string literal;
  if (primitive == "float") {
    literal = "Float.intBitsToFloat(" + std::to_string(static_cast<int32_t>(ModelFloatBits(*value, 32))) + ")";
  } else if (primitive == "double") {
    literal = "Double.longBitsToDouble(" + std::to_string(static_cast<int64_t>(ModelFloatBits(*value, 64))) + "L)";
  } else if (primitive == "char") {
    literal = "(char) " + std::to_string(ModelCharCode(*value));
  } else if (primitive == "long") {
    literal = *value + "L";
  } else if (primitive == "byte" || primitive == "short") {
    literal = "(" + primitive + ") " + *value;
  } else {
    literal = *value;
  }
  return isWrapper(type) ? type + ".valueOf(" + literal + ")" : literal;
}

// What the driver prints for a model result of the type.
std::string printedResult(const std::string& type, const std::optional<std::string>& value) {
  if (!value) return "null";
  if (type == "String") {
    std::string out = "s";
    for (uint32_t code : codeUnits(*value)) out += ":" + std::to_string(code);
    return out;
  }
  return JavaPrintedValue(primitiveOf(type), *value);
}

// The exception Java throws where the model reports the problem, or "": a thrown
// object is named by its class, the first type of its text.
std::string exceptionOfProblem(const std::string& text) {
  if (text.find("divide by zero") != std::string::npos) return "java.lang.ArithmeticException";
  if (text.find("nil dereference") != std::string::npos) return "java.lang.NullPointerException";
  if (text.find("index out of range") != std::string::npos) return "java.lang.ArrayIndexOutOfBoundsException";
  static const std::string thrown = "{\"Operator\":\"\\u0026\",\"X\":{\"Type\":{\"Name\":\"";
  if (auto at = text.find(thrown); at != std::string::npos) {
    auto start = at + thrown.size();
    std::string name = text.substr(start, text.find('"', start) - start);
    std::replace(name.begin(), name.end(), '/', '.');
    return name;
  }
  return "";
}

// The driver's helpers: every value printed in the form `printedResult` gives.
const char* const kDriverHelpers = R"(
  static String v(long x) { return Long.toString(x); }
  static String v(char x) { return Integer.toString(x); }
  static String v(boolean x) { return Boolean.toString(x); }
  static String v(float x) { return Integer.toUnsignedString(Float.floatToIntBits(x)); }
  static String v(double x) { return Long.toUnsignedString(Double.doubleToLongBits(x)); }
  static String v(Object o) {
    if (o == null) return "null";
    if (o instanceof String) {
      StringBuilder b = new StringBuilder("s");
      for (char c : ((String) o).toCharArray()) b.append(':').append((int) c);
      return b.toString();
    }
    if (o instanceof Character) return v(((Character) o).charValue());
    if (o instanceof Boolean) return v(((Boolean) o).booleanValue());
    if (o instanceof Float) return v(((Float) o).floatValue());
    if (o instanceof Double) return v(((Double) o).doubleValue());
    return v(((Number) o).longValue());
  }
)";

// The methods of a list file ("expected-differences.txt", "expected-refusals.txt") by
// "Group.method", with their reasons.
std::map<std::string, std::string> listedMethods(const std::string& file) {
  std::map<std::string, std::string> out;
  std::ifstream in(kFixtures + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string reason = line.substr(colon + 1);
      while (!reason.empty() && reason.front() == ' ') reason.erase(0, 1);
      out[line.substr(0, colon)] = reason;
    }
  }
  return out;
}

std::map<std::string, std::string> expectedDifferences() { return listedMethods("expected-differences.txt"); }

// The JVM descriptor of a model parameter type of `owner`, whose type parameters are
// erased to their bounds.
std::string descriptorOf(const Ref<mast::Type>& type, const mast::Function& owner, int depth = 0) {
  if (depth > 16) return "?";
  auto of = [&](const Ref<mast::Type>& inner) { return descriptorOf(inner, owner, depth + 1); };
  if (auto variadic = mast::As<mast::TypeVariadicParameter>(type)) return of(variadic->Type);
  if (auto array = mast::As<mast::TypeArray>(type)) return "[" + of(array->Type);
  if (auto pointer = mast::As<mast::TypePointer>(type)) return of(pointer->Type);
  if (auto instance = mast::As<mast::TypeGenericInstance>(type)) return of(instance->Type);
  if (auto reference = mast::As<mast::TypeReference>(type)) {
    for (const auto& tp : owner.TypeParameters.value_or(std::vector<Ref<mast::TypeGenericParameter>>{})) {
      if (tp && tp->Name == reference->Name && tp->Extends) return of(tp->Extends);
    }
    std::string name = reference->Name;
    for (std::size_t at = name.find("//"); at != std::string::npos; at = name.find("//", at)) name.replace(at, 2, "$");
    return "L" + name + ";";
  }
  static const std::map<std::string, std::string> primitives{
      {mast::TypeInteger32->String(), "I"}, {mast::TypeInteger64->String(), "J"},
      {mast::TypeInteger16->String(), "S"}, {mast::TypeInteger8->String(), "B"},
      {mast::TypeCharacterUnsigned16->String(), "C"}, {mast::TypeFloat32->String(), "F"},
      {mast::TypeFloat64->String(), "D"}, {mast::TypeBoolean->String(), "Z"}};
  auto found = primitives.find(type ? type->String() : "");
  return found == primitives.end() ? "?" + (type ? type->String() : std::string("<nil>")) : found->second;
}

// The parameter descriptors of the project's functions that the function calls, in
// the order the calls run (arguments first).
std::vector<std::string> calledDescriptors(const Ref<mast::Function>& f,
                                           const std::map<std::string, Ref<mast::Function>>& functions) {
  std::vector<std::string> out;
  if (!f->Body) return out;
  (void)f->Body->Walk(nullptr, true, [&](mast::Scope*, mast::Node& node) -> mast::WalkAnswer {
    auto call = dynamic_cast<mast::Call*>(&node);
    if (!call) return {};
    std::string name;
    if (auto id = mast::As<mast::Identifier>(call->Function)) name = id->Name;
    if (auto select = mast::As<mast::ExpressionSelect>(call->Function)) name = select->Selector;
    auto found = functions.find(name);
    if (found == functions.end()) return {};
    std::string descriptor = "(";
    for (const auto& p : found->second->Parameters.value_or(std::vector<Ref<mast::Variable>>{})) {
      descriptor += descriptorOf(p->Type, *found->second);
    }
    out.push_back(descriptor + ")");
    return {};
  });
  return out;
}

// Every function of the run's packages by full name and by member name. A member name
// that a library class has too (Counter.get, Supplier.get) names no one function.
std::map<std::string, Ref<mast::Function>> projectFunctions(const mast::SymbolTable& project,
                                                            const mast::DependencyPtr& library) {
  std::map<std::string, Ref<mast::Function>> out;
  std::set<std::string> libraryMembers;
  bool inProject = false;
  mast::SymbolTable packages = project;
  for (auto& [path, package] : library->Packages().Packages) packages.emplace(path, package);
  std::function<void(const Ref<mast::Declaration>&)> collect = [&](const Ref<mast::Declaration>& d) {
    if (auto f = mast::As<mast::Function>(d); f && f->Name.find("@@") == std::string::npos) {
      if (!inProject) {
        libraryMembers.insert(mast::FunctionName(f->Name));
      } else {
        out[f->Name] = f;
        out[mast::FunctionName(f->Name)] = f;
      }
    }
    if (auto ts = mast::As<mast::TypeStruct>(d); ts && ts->Declarations) {
      for (const auto& member : *ts->Declarations) collect(member);
    }
  };
  for (const auto& [path, package] : packages) {
    inProject = path.rfind("sem", 0) == 0;
    for (const auto& d : package->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})) collect(d);
  }
  for (const auto& member : libraryMembers) out.erase(member);
  return out;
}

// From javap -c: each method's calls of the corpus's own classes, as parameter
// descriptors in the order of the code.
std::map<std::string, std::vector<std::string>> javapCalls(const std::string& output) {
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream lines(output);
  std::string method;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  ", 0) == 0 && line.rfind("   ", 0) != 0 && line.find('(') != std::string::npos) {
      std::string head = line.substr(0, line.find('('));
      method = head.substr(head.rfind(' ') + 1);
      continue;
    }
    auto at = line.find("// Method ");
    if (at == std::string::npos) at = line.find("// InterfaceMethod ");
    if (at == std::string::npos || line.find("invoke") == std::string::npos) continue;
    std::string target = line.substr(line.find("Method ", at) + 7);
    auto colon = target.find(":(");
    std::string owner = target.substr(0, colon);
    if (owner.find('.') != std::string::npos && owner.rfind("sem/", 0) != 0) continue;
    // javac switches over an enum by its ordinal, which the model compares directly.
    if (owner.size() > 8 && owner.compare(owner.size() - 8, 8, ".ordinal") == 0) continue;
    out[method].push_back(target.substr(colon + 1, target.find(')', colon) - colon));
  }
  return out;
}

struct CorpusCall {
  std::string call;      // the Java expression
  std::string expected;  // the model's result as printed, or "throws <exception>"
  std::string inputs;    // the model's inputs, for the failure message
};

// Translates, explores and runs the group's file; every compared result must equal.
// A small group runs whole by default (`everyMethod`).
void RunGroup(const std::string& group, const mast::DependencyPtr& library = ModelJavaLang(), bool everyMethod = false) {
  const bool all = everyMethod ||
                   (std::getenv("KELVATRIX_JAVA_SEMANTICS") && std::string(std::getenv("KELVATRIX_JAVA_SEMANTICS")) == "1");
  ASSERT_TRUE(library);
  std::ifstream source(kFixtures + group + ".java", std::ios::binary);
  ASSERT_TRUE(source) << group;
  std::stringstream content;
  content << source.rdbuf();
  Project project({{"sem/" + group + ".java", content.str()}}, false);
  auto analyze = project.Context();
  auto context = TranspilationContextForSymbols(analyze);
  auto r = symbolsWithDependencies(context, {library}, true, TranspilerModeDefault, nullptr);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  const auto differences = expectedDifferences();
  // Methods some of whose paths the engine refuses with the named problem: the other
  // paths are compared as usual.
  const auto refusals = listedMethods("expected-refusals.txt");
  auto file = r.Files.find("sem/" + group + ".java");
  ASSERT_NE(file, r.Files.end());
  // A method without a symbol was refused: it must be listed.
  std::set<std::string> translated;
  for (const auto& symbol : file->second->Symbols) {
    // A statement that failed stands as unsupported: the method counts as refused.
    if (symbol->Symbol->Function->String().find("unsupported") != std::string::npos) continue;
    std::string mangled = mast::SplitMangledName(symbol->Symbol->Function->Name).first;
    translated.insert(mangled.substr(mangled.rfind('/') + 1));
  }
  bool unlistedRefusal = false;
  std::istringstream javaLines(content.str());
  for (std::string line; std::getline(javaLines, line);) {
    if (line.rfind("  public static ", 0) != 0) continue;
    std::string head = line.substr(0, line.find('('));
    std::string method = head.substr(head.rfind(' ') + 1);
    auto listed = differences.find(group + "." + method);
    if (translated.count(method)) {
      // A refusal that went away leaves the list.
      if (listed != differences.end() && listed->second.find("refusal") != std::string::npos) {
        ADD_FAILURE() << group << "." << method << " is listed as refused but translates";
      }
      continue;
    }
    if (listed != differences.end()) continue;
    ADD_FAILURE() << group << "." << method << " was refused";
    unlistedRefusal = true;
  }
  if (unlistedRefusal) {
    for (const auto& p : ProblemTexts(r.Problems)) ADD_FAILURE() << "translation problem: " << p;
  }

  symbolicexecution::testing::RegisterTestAdapter();
  auto workspace = analyze->Workspace;
  symbolicexecution::testing::SetTestTimeLimits(*workspace->Project->Configuration);
  std::vector<std::shared_ptr<model::AnalyzeSymbol>> symbols;
  for (const auto& symbol : file->second->Symbols) {
    const auto& f = symbol->Symbol->Function;
    if (f->Modifier.Has(mast::ModifierStatic) && f->Modifier.Has(mast::ModifierVisibilityPublic)) symbols.push_back(symbol);
  }
  std::sort(symbols.begin(), symbols.end(), [](const auto& a, const auto& b) {
    return a->Symbol->Function->Name < b->Symbol->Function->Name;
  });
  std::vector<CorpusCall> calls;
  std::size_t index = 0, overflows = 0;
  const auto functions = projectFunctions(r.Packages, library);
  std::map<std::string, std::vector<std::string>> modelCalls;
  for (const auto& symbol : symbols) {
    const auto& f = symbol->Symbol->Function;
    std::string mangled = mast::SplitMangledName(f->Name).first;
    const std::string method = mangled.substr(mangled.rfind('/') + 1);
    if (differences.count(group + "." + method) || !translated.count(method)) continue;
    if (!all && !inDefaultSubset(method, index)) continue;
    SCOPED_TRACE(group + "." + method);
    std::vector<std::string> parameterTypes;
    for (const auto& p : f->Parameters.value_or(std::vector<Ref<mast::Variable>>{})) {
      parameterTypes.push_back(javaTypeName(p->Type));
      ASSERT_FALSE(parameterTypes.back().empty()) << p->Type->String();
    }
    ASSERT_TRUE(f->Returns && f->Returns->size() == 1);
    const std::string resultType = javaTypeName((*f->Returns)[0]->Type);
    ASSERT_FALSE(resultType.empty());

    modelCalls[method] = calledDescriptors(f, functions);
    symbol->File->Language = symbolicexecution::testing::kTestLanguage.String();
    symbolicexecution::Context ctx{task::Background(), workspace, symbol, nullptr};
    auto out = symbolicexecution::testing::AnalyzeTimed(ctx);
    ASSERT_EQ(out.Err, nullptr) << out.Err->Text();
    ASSERT_TRUE(out.Result) << f->String();
    auto refusal = refusals.find(group + "." + method);
    bool refused = false;
    for (const auto& p : out.Result->Problems) {
      if (refusal != refusals.end() && p->Text().find(refusal->second) != std::string::npos) {
        refused = true;
        continue;
      }
      ADD_FAILURE() << "analysis problem: " << p->Text();
    }
    if (refusal != refusals.end()) {
      EXPECT_TRUE(refused) << group << "." << method << " is listed as refused but no path was";
    } else {
      EXPECT_FALSE(out.Result->Tests.empty());
    }
    for (const auto& test : out.Result->Tests) {
      CorpusCall call;
      bool ok = true;
      std::vector<std::string> arguments;
      const auto& given = test->Data.Arguments.value_or(std::vector<Ref<mast::Expression>>{});
      ASSERT_EQ(given.size(), parameterTypes.size());
      for (std::size_t i = 0; i < given.size(); ++i) {
        auto value = modelValue(given[i], ok);
        arguments.push_back(javaArgument(parameterTypes[i], value));
        call.inputs += (i ? ", " : "") + value.value_or("null");
      }
      ASSERT_TRUE(ok) << "an input of another form";
      ASSERT_TRUE(test->Result);
      bool overflow = false;
      std::string thrown;
      for (const auto& p : test->Result->Problems) {
        const std::string text = p->Text();
        if (text.find("overflow") != std::string::npos) overflow = true;
        thrown = exceptionOfProblem(text);
        if (thrown.empty()) thrown = "problem " + text;
      }
      if (overflow) {
        ++overflows;
        continue;
      }
      if (!thrown.empty()) {
        call.expected = "throws " + thrown;
      } else {
        const auto& returned = test->Result->Data.ReturnArguments;
        ASSERT_TRUE(returned && returned->size() == 1);
        auto value = modelValue((*returned)[0], ok);
        ASSERT_TRUE(ok) << "a result of another form";
        call.expected = printedResult(resultType, value);
      }
      call.call = group + "." + method + "(";
      for (std::size_t i = 0; i < arguments.size(); ++i) call.call += (i ? ", " : "") + arguments[i];
      call.call += ")";
      calls.push_back(std::move(call));
    }
  }
  ::testing::Test::RecordProperty("compared", static_cast<int>(calls.size()));
  ::testing::Test::RecordProperty("skippedOverflows", static_cast<int>(overflows));
  if (calls.empty()) return;

  // One driver runs every call, each in a method of its own.
  std::string driver = "import sem.*;\n\npublic class Driver {" + std::string(kDriverHelpers);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    driver += "  static void c" + std::to_string(i) + "() {\n    try {\n      System.out.println(v(" + calls[i].call +
              "));\n    } catch (Throwable e) {\n      System.out.println(\"throws \" + e.getClass().getName());\n    }\n  }\n";
  }
  driver += "  public static void main(String[] args) {\n";
  for (std::size_t i = 0; i < calls.size(); ++i) driver += "    c" + std::to_string(i) + "();\n";
  driver += "  }\n}\n";
  project.Write("Driver.java", driver);
  auto run = osutils::testing::RunShell("cd " + osutils::testing::ShellQuote(project.Path()) +
                                        " && javac -encoding UTF-8 -d out sem/" + group +
                                        ".java Driver.java 2>&1 && java -ea -cp out Driver 2>&1");
  ASSERT_EQ(run.Status, 0) << run.Output;
  std::istringstream lines(run.Output);
  for (const auto& call : calls) {
    std::string got;
    std::getline(lines, got);
    EXPECT_EQ(call.expected, got) << call.call << " with the model's inputs " << call.inputs;
  }
  // Every call chose the overload javac chose.
  auto javap = osutils::testing::RunShell("cd " + osutils::testing::ShellQuote(project.Path()) +
                                          " && javap -c -p -cp out sem." + group + " 2>&1");
  ASSERT_EQ(javap.Status, 0) << javap.Output;
  auto compiled = javapCalls(javap.Output);
  int checked = 0;
  for (const auto& [method, descriptors] : modelCalls) {
    EXPECT_EQ(descriptors, compiled[method]) << group << "." << method;
    checked += static_cast<int>(descriptors.size());
  }
  ::testing::Test::RecordProperty("checkedCalls", checked);
}

TEST(JavaSemanticsCorpus, MixedArithmetic) { RunGroup("MixedArithmetic"); }
TEST(JavaSemanticsCorpus, Shifts) { RunGroup("Shifts"); }
TEST(JavaSemanticsCorpus, CompoundAssignments) { RunGroup("CompoundAssignments"); }
TEST(JavaSemanticsCorpus, ConstantNarrowing) { RunGroup("ConstantNarrowing"); }
TEST(JavaSemanticsCorpus, Boxing) { RunGroup("Boxing"); }
TEST(JavaSemanticsCorpus, Overloads) { RunGroup("Overloads"); }
TEST(JavaSemanticsCorpus, Strings) { RunGroup("Strings"); }
TEST(JavaSemanticsCorpus, Expressions) { RunGroup("Expressions"); }
// Loops, switches, try statements and lambdas need the library's Iterable, exceptions,
// enums and functional interfaces.
TEST(JavaSemanticsCorpus, ControlFlow) { RunGroup("ControlFlow", ControlLibrary()); }
TEST(JavaSemanticsCorpus, Lambdas) { RunGroup("Lambdas", ControlLibrary()); }
// Values Java computes otherwise than a first model did: floating-point remainders,
// conditional typing, identity of boxes, assignment order, null instance tests,
// delegating constructors, writes through aliases, objects of subclasses in fields.
TEST(JavaSemanticsCorpus, Evaluation) { RunGroup("Evaluation", ControlLibrary(), true); }
// Reference conditionals, arrays in Object places, package-qualified names and generic
// factories, which real code meets and a first translation refused.
TEST(JavaSemanticsCorpus, Typing) { RunGroup("Typing", ControlLibrary(), true); }

}  // namespace
}  // namespace kelvatrix::language::java::symbol
