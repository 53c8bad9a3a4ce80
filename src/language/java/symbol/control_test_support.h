#pragma once
// Translations of whole Java files for the tests of loops, switches, try statements,
// lambdas and anonymous classes: the model java/lang with the few library types these
// need (Iterable, Iterator, List, Map, Runnable, functional interfaces, exceptions),
// and readable views of the translated methods.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "language/java/symbol/java_lang_model_test_support.h"
#include "language/java/symbol/translation_test_support.h"
#include "model/ast/naming.h"

namespace kelvatrix::language::java::symbol::testing {

/// The library sources beside the model java/lang.
inline std::vector<std::pair<std::string, std::string>> ControlLibrarySources() {
  auto exception = [](const std::string& name, const std::string& parent) {
    return std::pair<std::string, std::string>{
        "java/lang/" + name + ".java",
        "package java.lang;\n\npublic class " + name + " extends " + parent + " {\n  public " + name + "() {}\n}\n"};
  };
  return {
      {"java/lang/Iterable.java",
       "package java.lang;\n\nimport java.util.Iterator;\n\npublic interface Iterable<T> {\n  Iterator<T> iterator();\n}\n"},
      {"java/lang/Enum.java",
       "package java.lang;\n\npublic abstract class Enum<E> {\n  string name;\n  int ordinal;\n\n"
       "  protected Enum(string name, int ordinal) {\n  }\n}\n"},
      {"java/lang/AutoCloseable.java", "package java.lang;\n\npublic interface AutoCloseable {\n  void close();\n}\n"},
      {"java/lang/Runnable.java", "package java.lang;\n\npublic interface Runnable {\n  void run();\n}\n"},
      exception("Exception", "Throwable"),
      exception("RuntimeException", "Exception"),
      exception("IllegalStateException", "RuntimeException"),
      exception("IllegalArgumentException", "RuntimeException"),
      {"java/util/Iterator.java",
       "package java.util;\n\npublic interface Iterator<E> {\n  boolean hasNext();\n\n  E next();\n}\n"},
      {"java/util/List.java",
       "package java.util;\n\npublic interface List<E> extends Iterable<E> {\n  int size();\n\n  E get(int index);\n}\n"},
      {"java/util/Map.java", "package java.util;\n\npublic interface Map<K, V> {\n  V get(Object key);\n}\n"},
      {"java/util/function/Function.java",
       "package java.util.function;\n\npublic interface Function<T, R> {\n  R apply(T t);\n}\n"},
      {"java/util/function/Supplier.java",
       "package java.util.function;\n\npublic interface Supplier<T> {\n  T get();\n}\n"},
      {"java/util/function/IntUnaryOperator.java",
       "package java.util.function;\n\npublic interface IntUnaryOperator {\n  int applyAsInt(int operand);\n}\n"},
      {"java/util/function/IntBinaryOperator.java",
       "package java.util.function;\n\npublic interface IntBinaryOperator {\n  int applyAsInt(int left, int right);\n}\n"},
      {"java/util/function/BiFunction.java",
       "package java.util.function;\n\npublic interface BiFunction<T, U, R> {\n  R apply(T t, U u);\n}\n"},
  };
}

/// The model library with the types above, built once per process.
inline mast::DependencyPtr ControlLibrary() {
  static const auto* dependency = new mast::DependencyPtr(ModelJavaLibrary("kelvatrix-test-control", ControlLibrarySources()));
  return *dependency;
}

/// One translated project file "p/T.java" against the control library.
class ControlTranslation {
 public:
  explicit ControlTranslation(const std::string& source, const std::string& path = "p/T.java")
      : project_({{path, source}}, false) {
    auto library = ControlLibrary();
    EXPECT_TRUE(library);
    auto context = TranspilationContextForSymbols(project_.Context());
    result = symbolsWithDependencies(context, {library}, true, TranspilerModeDefault, nullptr);
    EXPECT_EQ(result.Err, nullptr) << (result.Err ? result.Err->Text() : "");
    problems = ProblemTexts(result.Problems);
    ExpectNoScopeLeak(result.Problems);
  }

  /// The class of that name.
  mast::Ref<mast::TypeStruct> Class(const std::string& name) const { return FindClass(result.Packages, name); }
  /// The function of the class p/T (or the given class) named `name` without suffix.
  mast::Ref<mast::Function> Function(const std::string& name, const std::string& cls = "p/T") const {
    return FindFunction(Class(cls), cls + "//" + name);
  }
  /// The text of the body of that function ("" when it is missing).
  std::string Body(const std::string& name, const std::string& cls = "p/T") const {
    auto f = Function(name, cls);
    return f && f->Body ? f->Body->String() : "";
  }
  /// Whether some problem holds `part`.
  bool Reported(const std::string& part) const {
    for (const auto& p : problems) {
      if (p.find(part) != std::string::npos) return true;
    }
    return false;
  }

  SymbolsWithDependenciesResult result;
  std::vector<std::string> problems;

 private:
  Project project_;
};

}  // namespace kelvatrix::language::java::symbol::testing
