/*
 * Builds the table that pairs Java exception reports with problem messages. A row holds either a
 * run-time problem text from the error catalogue or the JSON of an exception value. Such a value
 * is assembled by Instance, which calls itself up the superclass chain given by SuperclassOf, and
 * is then encoded by JSON. Build puts the rows together once, on the first call of
 * JavaExceptionMessages, and later calls return the same table.
 */
#include "language/java/partialtest/exception_messages.h"

#include <string_view>

#include "model/ast/json.h"
#include "model/ast/nodes.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/panic.h"

namespace kelvatrix::language::java::partialtest {

namespace {

namespace m = model::ast;

// The superclasses of the exception classes of the table, up to java/lang/Object.
const char* SuperclassOf(std::string_view cls) {
  // Only classes whose superclass is not RuntimeException need a row, because a class that is
  // missing here falls through to that default. A new exception with another superclass must be
  // added, or its value would carry the wrong chain.
  static const std::vector<std::pair<std::string_view, const char*>> supers = {
      {"Throwable", "Object"},
      {"String", "Object"},
      {"Exception", "Throwable"},
      {"RuntimeException", "Exception"},
      {"ReflectiveOperationException", "Exception"},
      {"IllegalArgumentException", "RuntimeException"},
      {"IllegalThreadStateException", "IllegalArgumentException"},
      {"NumberFormatException", "IllegalArgumentException"},
      {"CloneNotSupportedException", "Exception"},
      {"InterruptedException", "Exception"},
      {"ClassNotFoundException", "ReflectiveOperationException"},
      {"IllegalAccessException", "ReflectiveOperationException"},
      {"InstantiationException", "ReflectiveOperationException"},
      {"NoSuchFieldException", "ReflectiveOperationException"},
      {"NoSuchMethodException", "ReflectiveOperationException"},
  };
  for (const auto& [name, super] : supers) {
    if (name == cls) return super;
  }
  // Reached for ArithmeticException or ClassCastException, for example.
  return "RuntimeException";
}

using Fields = std::vector<m::Ref<m::Expression>>;

m::Ref<m::Expression> Field(const std::string& name, const m::Ref<m::Expression>& value) {
  return m::MakeNode<m::ExpressionFieldValue>(name, value);
}

// &java/lang/<cls>{"@" + superclass path: the superclass's instance, own fields}.
// Object has no values at all; Throwable's own field is the detail message, which
// every instance below it hands down.
m::Ref<m::Expression> Instance(std::string_view cls, const Fields& ownFields,
                               const m::Ref<m::Expression>& detailMessage = m::DefaultNil()) {
  // Each level wraps the next one up. Instance("Exception", {}) gives an Exception whose only
  // value is "@java/lang/Throwable"; that Throwable holds "@java/lang/Object" and then
  // detailMessage, which is nil by default.
  auto literal = m::MakeNode<m::LiteralComposite>();
  literal->Type = m::MakeNode<m::TypeReference>("java/lang/" + std::string(cls));
  // Ends the recursion. Object has no entry in the superclass table, so looking it up would give
  // RuntimeException and the chain would never stop.
  if (cls != "Object") {
    std::string_view super = SuperclassOf(cls);
    // The superclass part gets no own fields, since those belong to the class asked for. Only the
    // detail message travels upwards until Throwable stores it.
    Fields values{Field("@java/lang/" + std::string(super), Instance(super, {}, detailMessage))};
    if (cls == "Throwable") values.push_back(Field("detailMessage", detailMessage));
    // Own fields come last, after the superclass part; the encoded text depends on this order.
    values.insert(values.end(), ownFields.begin(), ownFields.end());
    literal->Values = std::move(values);
  }
  return m::MakeNode<m::ExpressionUnary>("&", literal);
}

// A Java string as an object: a java/lang/String whose value field holds the text literal. Its
// chain goes straight to Object, so the default detail message is passed on but stored nowhere.
m::Ref<m::Expression> String(const std::string& text) {
  return Instance("String", {Field("value", m::MakeNode<m::Literal>(m::TypeString32WithUCS2, text))});
}

// Encodes a value for a row. A failed encoding panics, as Build has no error result to pass it
// through.
std::string JSON(const m::Ref<m::Expression>& value) {
  auto encoded = m::MarshalNodeJSON(value.raw());
  if (encoded.err) PanicWithError(encoded.err);
  return encoded.bytes;
}

// An exception whose chain carries only the superclass parts.
std::string Plain(std::string_view cls) { return JSON(Instance(cls, {})); }

// The catalogue texts are copied when this runs, so they must be initialised before the first
// call.
std::vector<JavaExceptionAndMessage> Build() {
  const std::string divide(RuntimeExceptionDivideByZero), add(RuntimeExceptionOverflowAddition),
      multiply(RuntimeExceptionOverflowMultiplication), subtract(RuntimeExceptionOverflowSubtraction),
      index(RuntimeExceptionIndexOutOfRange), length(RuntimeExceptionLengthOutOfRange);
  // Integer and long overflow share a message per operation, so addExact gives the addition text
  // for both. The three index exceptions share one text too, while a negative array size maps to
  // the length text. TypeNotPresentException is the one row with a detail message: "Type typename
  // not present" goes up to Throwable, and "typename" stays in the class's own typeName field.
  return {
      {"ArithmeticException: / by zero", divide},
      {"ArithmeticException: integer overflow\n\tat java.lang.Math.addExact", add},
      {"ArithmeticException: integer overflow\n\tat java.lang.Math.multiplyExact", multiply},
      {"ArithmeticException: integer overflow\n\tat java.lang.Math.subtractExact", subtract},
      {"ArithmeticException: long overflow\n\tat java.lang.Math.addExact", add},
      {"ArithmeticException: long overflow\n\tat java.lang.Math.multiplyExact", multiply},
      {"ArithmeticException: long overflow\n\tat java.lang.Math.subtractExact", subtract},
      {"ArithmeticException", Plain("ArithmeticException")},
      {"ArrayIndexOutOfBoundsException", index},
      {"IndexOutOfBoundsException", index},
      {"NegativeArraySizeException", length},
      {"StringIndexOutOfBoundsException", index},
      {"ArrayStoreException", Plain("ArrayStoreException")},
      {"ClassCastException", Plain("ClassCastException")},
      {"ClassNotFoundException", JSON(Instance("ClassNotFoundException", {Field("ex", m::DefaultNil())}))},
      {"CloneNotSupportedException", Plain("CloneNotSupportedException")},
      {"Exception", Plain("Exception")},
      {"IllegalAccessException", Plain("IllegalAccessException")},
      {"IllegalArgumentException", Plain("IllegalArgumentException")},
      {"IllegalMonitorStateException", Plain("IllegalMonitorStateException")},
      {"IllegalStateException", Plain("IllegalStateException")},
      {"IllegalThreadStateException", Plain("IllegalThreadStateException")},
      {"InstantiationException", Plain("InstantiationException")},
      {"InterruptedException", Plain("InterruptedException")},
      {"NoSuchFieldException", Plain("NoSuchFieldException")},
      {"NoSuchMethodException", Plain("NoSuchMethodException")},
      {"NullPointerException", Plain("NullPointerException")},
      {"NumberFormatException", Plain("NumberFormatException")},
      {"ReflectiveOperationException", Plain("ReflectiveOperationException")},
      {"RuntimeException", Plain("RuntimeException")},
      {"SecurityException", Plain("SecurityException")},
      {"TypeNotPresentException",
       JSON(Instance("TypeNotPresentException", {Field("typeName", String("typename"))},
                     String("Type typename not present")))},
      {"UnsupportedOperationException", Plain("UnsupportedOperationException")},
  };
}

}  // namespace

const std::vector<JavaExceptionAndMessage>& JavaExceptionMessages() {
  // C++ runs this initialisation once even when threads race for it. The table is never deleted,
  // so references to it stay valid during program shutdown.
  static const auto* table = new std::vector<JavaExceptionAndMessage>(Build());
  return *table;
}

// The result is dropped because only the building counts; an encoding failure then shows at
// program start instead of at the first lookup.
void InitializeJavaExceptionMessages() { (void)JavaExceptionMessages(); }

}  // namespace kelvatrix::language::java::partialtest
