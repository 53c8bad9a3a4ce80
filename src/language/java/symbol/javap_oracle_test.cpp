// The translated declarations against javac's class files: every class's constructors,
// methods and fields, as javap lists them, must be what the model declares.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/declaration_test_support.h"
#include "model/ast/predefined.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::Ref;

// Two tests hold the translator's model of Java declarations against what javac and javap report
// for the same fixture sources. Each side is reduced to a map from a class's Java name to its
// member lines, and the two maps must be equal. The model's declarations are walked recursively
// and written out by ModelMembers or EnumMembers, with JavaText spelling the types, while
// JavapMember rewrites javap's lines to the same spelling. A change to the spelling on one side
// therefore needs the matching change on the other.
const std::string kFixtures = std::string(KVX_SOURCE_DIR) + "/tests/fixtures/javadecls";
const std::string kEnumFixtures = std::string(KVX_SOURCE_DIR) + "/tests/fixtures/javaenums";

// A model type as javap prints its erasure.
std::string JavaText(const Ref<mast::Type>& t) {
  // Looked up before the structural cases below and matched with Compare, not by node identity, so
  // a separately built node of the same type is found too.
  static const std::vector<std::pair<Ref<mast::TypePrimitive>, std::string>> primitives{
      {mast::TypeBoolean, "boolean"}, {mast::TypeInteger8, "byte"},   {mast::TypeInteger16, "short"},
      {mast::TypeInteger32, "int"},   {mast::TypeInteger64, "long"},  {mast::TypeCharacterUnsigned16, "char"},
      {mast::TypeFloat32, "float"},   {mast::TypeFloat64, "double"},
  };
  // Callers pass a null type for a function without results, which Java writes as void.
  if (!t) return "void";
  for (const auto& [primitive, name] : primitives) {
    if (t->Compare(primitive.raw()) == 0) return name;
  }
  if (auto p = mast::As<mast::TypePointer>(t)) return JavaText(p->Type);
  if (auto v = mast::As<mast::TypeVariadicParameter>(t)) {
    // When the variadic's own type is an array, one array layer is taken off, because the dots
    // stand for it: a variadic over an array of 32-bit integers gives "int...", not "int[]...".
    auto array = mast::As<mast::TypeArray>(v->Type);
    return (array ? JavaText(array->Type) : JavaText(v->Type)) + "...";
  }
  if (auto a = mast::As<mast::TypeArray>(t)) return JavaText(a->Type) + "[]";
  if (auto g = mast::As<mast::TypeGenericInstance>(t)) return JavaText(g->Type);
  if (auto r = mast::As<mast::TypeReference>(t)) return jast::ConvertTypeNameToJVMTypeName(r->Name);
  // No Java type starts with "?", so a kind of type that has no case above turns up as a
  // difference between the maps, with its text, instead of being dropped.
  return "?" + t->String();
}

std::string Parameters(const mast::Function& f) {
  std::string out;
  for (const auto& p : f.Parameters.value_or(std::vector<Ref<mast::Variable>>{})) {
    out += (out.empty() ? "" : ", ") + JavaText(p->Type);
  }
  return out;
}

// The members of a model class in the normal form below, sorted.
std::vector<std::string> ModelMembers(const Ref<mast::TypeStruct>& ts) {
  std::vector<std::string> out;
  for (const auto& d : ts->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})) {
    if (auto v = mast::As<mast::Variable>(d)) {
      std::string name = mast::FunctionName(v->Name);
      // JavapMember gives javac's this$ fields the same name, so the two spellings of the
      // enclosing instance compare equal.
      if (name == jast::OuterIdentifier) name = "outer";
      out.push_back(std::string(v->Modifier.Has(mast::ModifierStatic) ? "static " : "") + JavaText(v->Type) + " " + name);
    } else if (auto f = mast::As<mast::Function>(d)) {
      // These have no line of their own to match: JavapMember drops javap's "static {}" as well.
      if (jast::IsShadowConstructor(*f) || f->Modifier.Has(mast::ModifierInitializer)) continue;
      if (f->Modifier.Has(mast::ModifierConstructor)) {
        out.push_back("<init>(" + Parameters(*f) + ")");
        continue;
      }
      std::string line = f->Modifier.Has(mast::ModifierStatic) ? "static " : "";
      if (f->Modifier.Has(mast::ModifierAbstract)) line += "abstract ";
      line += JavaText(f->Returns && !f->Returns->empty() ? (*f->Returns)[0]->Type : nullptr) + " ";
      // The mangled part of the name is cut off, so overloads differ here by their parameter lists
      // alone, as they do in javap's output.
      line += mast::SplitMangledName(mast::FunctionName(f->Name)).first + "(" + Parameters(*f) + ")";
      out.push_back(line);
    }
  }
  // Sorting makes declaration order irrelevant, but duplicates stay, so a member declared twice in
  // the model still fails the comparison.
  std::sort(out.begin(), out.end());
  return out;
}

// A javap member line in the same form: only "static" and "abstract" are kept,
// constructors are "<init>", the synthetic link to the enclosing instance "outer",
// static initializers are left out (javac makes one for field initializers too).
std::string JavapMember(const std::string& binaryClass, std::string line) {
  // Each modifier is erased with its trailing space wherever it occurs, until none is left. This
  // has to come first, since the tests below look at how the line starts.
  for (const char* modifier : {"public ", "protected ", "private ", "final ", "default ", "synchronized ",
                               "native ", "transient ", "volatile "}) {
    for (std::size_t at; (at = line.find(modifier)) != std::string::npos;) line.erase(at, std::string(modifier).size());
  }
  // The empty string tells the caller to skip the line.
  if (line == "static {}") return "";
  // The parenthesis is part of the match, so for class p.A the line "p.A(int)" becomes
  // "<init>(int)", while a method "p.A make()" that returns the class is left alone.
  if (line.starts_with(binaryClass + "(")) return "<init>" + line.substr(binaryClass.size());
  if (line.find('(') == std::string::npos) {
    // A field's name follows the last space: "p.A this$0" becomes "p.A outer". The number after
    // this$ is ignored, so deeper nesting gives the same name.
    std::size_t space = line.rfind(' ');
    if (line.compare(space + 1, 5, "this$") == 0) line = line.substr(0, space) + " outer";
  }
  return line;
}

TEST(JavaDeclarationsJavap, ModelMembersAreWhatJavacCompiles) {
  TemporaryDirectory copy;
  ASSERT_EQ(osutils::testing::CopyTree(kFixtures, copy.Path()), nullptr);
  auto context = TranspilationContextForSymbols(ContextFor(copy.Path() + "/", TemporaryDirectory().Path()));
  auto r = SymbolsWithBodyTranslator(&context, false, std::make_shared<DeclarationBodies>());
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  // Other problems are tolerated here; just the two texts that point to a broken translator run
  // fail the test.
  for (const auto& text : ProblemTexts(r.Result->Problems)) {
    EXPECT_EQ(text.find("recovered panic"), std::string::npos) << text;
    EXPECT_EQ(text.find("scope leak"), std::string::npos) << text;
  }

  std::map<std::string, std::vector<std::string>> model;
  // A std::function, because the lambda calls itself by name for nested types.
  std::function<void(const std::vector<Ref<mast::Declaration>>&)> collect = [&](const auto& declarations) {
    for (const auto& d : declarations) {
      auto ts = mast::As<mast::TypeStruct>(d);
      if (!ts || ts->Name == "java/lang/Object") continue;
      model[jast::ConvertTypeNameToJVMTypeName(ts->Name)] = ModelMembers(ts);
      // Nested classes are declarations inside their outer type, while javap lists them as classes
      // of their own, so the recursion flattens them into the same map.
      collect(ts->Declarations.value_or(std::vector<Ref<mast::Declaration>>{}));
    }
  };
  for (const auto& [path, package] : r.Result->Packages) {
    collect(package->Declarations.value_or(std::vector<Ref<mast::Declaration>>{}));
  }

  Project compiled({});
  ASSERT_EQ(osutils::testing::CopyTree(kFixtures, compiled.Path()), nullptr);
  std::map<std::string, std::vector<std::string>> javap;
  for (auto& [cls, lines] : JavapMembers(compiled)) {
    if (cls == "java.lang.Object") continue;
    // Taking the reference creates the entry even if no line survives, so a class without members
    // still takes part in the comparison.
    auto& members = javap[cls];
    for (const auto& line : lines) {
      if (auto member = JavapMember(cls, line); !member.empty()) members.push_back(member);
    }
    // Sorted after the rewriting, because the normal form can order differently from javap's raw
    // lines.
    std::sort(members.begin(), members.end());
  }
  // Guards against two maps that agree because both came out empty or short. A class added to the
  // fixtures changes this number.
  EXPECT_EQ(model.size(), 12u);
  EXPECT_EQ(model, javap);
}

// The Java name of a model enum or companion: the companions' "@@" taken off.
std::string JavaNameOfEnum(const std::string& name) {
  std::string out;
  // Goes through the name segment by segment, since an outer and a nested enum can both carry the
  // mark: "p/@@Color" gives "p/" and then "Color". A "@@" further inside a segment is kept.
  for (std::size_t at = 0; at <= name.size();) {
    std::size_t slash = name.find('/', at);
    std::string part = name.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (part.starts_with("@@")) part = part.substr(2);
    out += part + (slash == std::string::npos ? "" : "/");
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return jast::ConvertTypeNameToJVMTypeName(out);
}

// An enum's members as javap lists them: its constants in order, values and valueOf,
// the constructors without the hidden parameters, and the declared methods.
std::vector<std::string> EnumMembers(const Ref<mast::TypeStruct>& companion, const std::string& javaName) {
  // Kept apart because constants stay in declaration order, which the test checks, while the other
  // members are sorted.
  std::vector<std::string> constants, others;
  for (const auto& d : companion->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})) {
    if (auto v = mast::As<mast::Variable>(d)) {
      if (v->Modifier.Has(mast::ModifierStatic)) constants.push_back("static " + javaName + " " + mast::FunctionName(v->Name));
      continue;
    }
    auto f = mast::As<mast::Function>(d);
    if (!f || jast::IsShadowConstructor(*f) || f->Modifier.Has(mast::ModifierInitializer) ||
        (f->Modifier.Has(mast::ModifierShim) && !f->Modifier.Has(mast::ModifierConstructor))) {
      continue;
    }
    const std::string name = mast::SplitMangledName(mast::FunctionName(f->Name)).first;
    if (f->Modifier.Has(mast::ModifierConstructor)) {
      // The first three parameters are the hidden ones. A companion's constructor must therefore
      // have a parameter list of at least three; with exactly three it prints as "<init>()".
      std::vector<Ref<mast::Variable>> declared(f->Parameters->begin() + 3, f->Parameters->end());
      std::string parameters;
      for (const auto& p : declared) parameters += (parameters.empty() ? "" : ", ") + JavaText(p->Type);
      others.push_back("<init>(" + parameters + ")");
      continue;
    }
    // Of the methods the translator adds by itself, values and valueOf are kept, since javac adds
    // these to an enum too.
    const bool generated = f->Modifier.Has(mast::ModifierImplicit) && !f->Modifier.Has(mast::ModifierShimmed);
    if (generated && name != "values" && name != "valueOf") continue;
    std::string result = JavaText(f->Returns && !f->Returns->empty() ? (*f->Returns)[0]->Type : nullptr);
    std::string parameters = name == "valueOf" ? "java.lang.String" : Parameters(*f);
    // The result may name the companion, so its mark is removed to read like the Java enum.
    for (std::size_t at; (at = result.find("@@")) != std::string::npos;) result.erase(at, 2);
    others.push_back(std::string(f->Modifier.Has(mast::ModifierStatic) ? "static " : "") + result + " " + name + "(" +
                     parameters + ")");
  }
  std::sort(others.begin(), others.end());
  constants.insert(constants.end(), others.begin(), others.end());
  return constants;
}

TEST(JavaDeclarationsJavap, EnumsListTheirConstantsValuesAndValueOf) {
  Project project({});
  ASSERT_EQ(osutils::testing::CopyTree(kEnumFixtures, project.Path()), nullptr);
  for (const auto& [path, content] : EnumLibrarySources()) project.Write(path, content);
  auto r = TranslateKeepingRecord(project);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ExpectNoScopeLeak(r.Problems);
  std::map<std::string, std::vector<std::string>> model;
  std::function<void(const std::vector<Ref<mast::Declaration>>&)> collect = [&](const auto& declarations) {
    for (const auto& d : declarations) {
      auto ts = mast::As<mast::TypeStruct>(d);
      if (!ts) continue;
      // Limits the map to the fixtures' package; enums elsewhere have no counterpart in the javap
      // run below. The recursion still enters other types, as an enum can be nested in a class.
      if (jast::IsEnumCompanion(ts) && ts->Name.starts_with("p/")) {
        model[JavaNameOfEnum(ts->Name)] = EnumMembers(ts, JavaNameOfEnum(ts->Name));
      }
      collect(ts->Declarations.value_or(std::vector<Ref<mast::Declaration>>{}));
    }
  };
  collect(r.Packages.at("p")->Declarations.value_or(std::vector<Ref<mast::Declaration>>{}));

  // javac's own enums, without the patched library; its synthetic members left out.
  TemporaryDirectory classes;
  // javac's messages are merged into the output, so a failed compilation shows its reason in the
  // assertion. The *.class pattern stays outside the quotes for the shell to expand.
  auto compiled = osutils::testing::RunShell("cd " + osutils::testing::ShellQuote(kEnumFixtures) + " && javac -d " +
                                             osutils::testing::ShellQuote(classes.Path()) + " p/*.java 2>&1 && javap -p " +
                                             osutils::testing::ShellQuote(classes.Path()) + "/p/*.class");
  ASSERT_EQ(compiled.Status, 0) << compiled.Output;
  std::map<std::string, std::vector<std::string>> javap;
  std::string current;
  std::vector<std::string> others;
  std::istringstream lines(compiled.Output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" extends java.lang.Enum<") != std::string::npos) {
      // From "final class p.Color extends java.lang.Enum<p.Color> {" this takes "p.Color", the
      // text between "class " and the next space.
      std::size_t begin = line.find("class ") + 6;
      current = line.substr(begin, line.find(' ', begin) - begin);
      continue;
    }
    if (line == "}") {
      // At the closing brace the constants are already in the map in listed order; the sorted rest
      // goes behind them, the layout EnumMembers returns.
      std::sort(others.begin(), others.end());
      javap[current].insert(javap[current].end(), others.begin(), others.end());
      others.clear();
      continue;
    }
    if (current.empty() || line.find("$VALUES") != std::string::npos || line.find("$values()") != std::string::npos ||
        line == "  static {};" || line.starts_with("Compiled from")) {
      continue;
    }
    // Removes the indent of two and the final semicolon: "  int x();" has 10 characters, and the 7
    // from position 2 are "int x()".
    std::string member = JavapMember(current, line.substr(2, line.size() - 3));
    if (member.find('(') != std::string::npos) {
      others.push_back(member);
    } else if (member.starts_with("static " + current + " ")) {
      javap[current].push_back(member);  // a constant; the enum's own fields are no part
    }
  }
  EXPECT_EQ(model.size(), 4u);
  EXPECT_EQ(model, javap);
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
