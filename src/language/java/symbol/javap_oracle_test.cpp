// The translated declarations against javac's class files: every class's constructors,
// methods and fields, as javap lists them, must be what the model declares.

#include <gtest/gtest.h>

#include <algorithm>

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/declaration_test_support.h"
#include "model/ast/predefined.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::Ref;

const std::string kFixtures = std::string(KVX_SOURCE_DIR) + "/tests/fixtures/javadecls";

// A model type as javap prints its erasure.
std::string JavaText(const Ref<mast::Type>& t) {
  static const std::vector<std::pair<Ref<mast::TypePrimitive>, std::string>> primitives{
      {mast::TypeBoolean, "boolean"}, {mast::TypeInteger8, "byte"},   {mast::TypeInteger16, "short"},
      {mast::TypeInteger32, "int"},   {mast::TypeInteger64, "long"},  {mast::TypeCharacterUnsigned16, "char"},
      {mast::TypeFloat32, "float"},   {mast::TypeFloat64, "double"},
  };
  if (!t) return "void";
  for (const auto& [primitive, name] : primitives) {
    if (t->Compare(primitive.raw()) == 0) return name;
  }
  if (auto p = mast::As<mast::TypePointer>(t)) return JavaText(p->Type);
  if (auto v = mast::As<mast::TypeVariadicParameter>(t)) {
    auto array = mast::As<mast::TypeArray>(v->Type);
    return (array ? JavaText(array->Type) : JavaText(v->Type)) + "...";
  }
  if (auto a = mast::As<mast::TypeArray>(t)) return JavaText(a->Type) + "[]";
  if (auto g = mast::As<mast::TypeGenericInstance>(t)) return JavaText(g->Type);
  if (auto r = mast::As<mast::TypeReference>(t)) return jast::ConvertTypeNameToJVMTypeName(r->Name);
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
      if (name == jast::OuterIdentifier) name = "outer";
      out.push_back(std::string(v->Modifier.Has(mast::ModifierStatic) ? "static " : "") + JavaText(v->Type) + " " + name);
    } else if (auto f = mast::As<mast::Function>(d)) {
      if (jast::IsShadowConstructor(*f) || f->Modifier.Has(mast::ModifierInitializer)) continue;
      if (f->Modifier.Has(mast::ModifierConstructor)) {
        out.push_back("<init>(" + Parameters(*f) + ")");
        continue;
      }
      std::string line = f->Modifier.Has(mast::ModifierStatic) ? "static " : "";
      if (f->Modifier.Has(mast::ModifierAbstract)) line += "abstract ";
      line += JavaText(f->Returns && !f->Returns->empty() ? (*f->Returns)[0]->Type : nullptr) + " ";
      line += mast::SplitMangledName(mast::FunctionName(f->Name)).first + "(" + Parameters(*f) + ")";
      out.push_back(line);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A javap member line in the same form: only "static" and "abstract" are kept,
// constructors are "<init>", the synthetic link to the enclosing instance "outer",
// static initializers are left out (javac makes one for field initializers too).
std::string JavapMember(const std::string& binaryClass, std::string line) {
  for (const char* modifier : {"public ", "protected ", "private ", "final ", "default ", "synchronized ",
                               "native ", "transient ", "volatile "}) {
    for (std::size_t at; (at = line.find(modifier)) != std::string::npos;) line.erase(at, std::string(modifier).size());
  }
  if (line == "static {}") return "";
  if (line.starts_with(binaryClass + "(")) return "<init>" + line.substr(binaryClass.size());
  if (line.find('(') == std::string::npos) {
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
  for (const auto& text : ProblemTexts(r.Result->Problems)) {
    EXPECT_EQ(text.find("recovered panic"), std::string::npos) << text;
    EXPECT_EQ(text.find("scope leak"), std::string::npos) << text;
  }

  std::map<std::string, std::vector<std::string>> model;
  std::function<void(const std::vector<Ref<mast::Declaration>>&)> collect = [&](const auto& declarations) {
    for (const auto& d : declarations) {
      auto ts = mast::As<mast::TypeStruct>(d);
      if (!ts || ts->Name == "java/lang/Object") continue;
      model[jast::ConvertTypeNameToJVMTypeName(ts->Name)] = ModelMembers(ts);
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
    auto& members = javap[cls];
    for (const auto& line : lines) {
      if (auto member = JavapMember(cls, line); !member.empty()) members.push_back(member);
    }
    std::sort(members.begin(), members.end());
  }
  EXPECT_EQ(model.size(), 12u);
  EXPECT_EQ(model, javap);
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
