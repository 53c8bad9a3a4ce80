/*
 * Pins down the exception table from three sides. The first test fixes the rows, their order and
 * the problem texts taken from the catalogue. The second feeds each JSON message to
 * ExceptionFromProblem and expects the row's own class back. The third compares encoded values
 * with JSON assembled by hand, so a change to the encoder's key order or to the chain of
 * superclasses shows up here.
 */
#include "language/java/partialtest/exception_messages.h"

#include <gtest/gtest.h>

#include "language/exception_from_problem.h"
#include "model/ast/json.h"
#include "model/errors/catalogue.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::partialtest {
namespace {

namespace m = model::ast;

// Compares the complete list, so a row that is added, removed or moved fails the test. The row
// numbers used further down rely on this order.
TEST(JavaExceptionMessages, RowsInOrderWithTheEnginesProblemTexts) {
  const auto& rows = JavaExceptionMessages();
  std::vector<std::string> exceptions;
  for (const auto& row : rows) exceptions.push_back(row.Exception);
  EXPECT_EQ(exceptions, (std::vector<std::string>{
                            "ArithmeticException: / by zero",
                            "ArithmeticException: integer overflow\n\tat java.lang.Math.addExact",
                            "ArithmeticException: integer overflow\n\tat java.lang.Math.multiplyExact",
                            "ArithmeticException: integer overflow\n\tat java.lang.Math.subtractExact",
                            "ArithmeticException: long overflow\n\tat java.lang.Math.addExact",
                            "ArithmeticException: long overflow\n\tat java.lang.Math.multiplyExact",
                            "ArithmeticException: long overflow\n\tat java.lang.Math.subtractExact",
                            "ArithmeticException",
                            "ArrayIndexOutOfBoundsException",
                            "IndexOutOfBoundsException",
                            "NegativeArraySizeException",
                            "StringIndexOutOfBoundsException",
                            "ArrayStoreException",
                            "ClassCastException",
                            "ClassNotFoundException",
                            "CloneNotSupportedException",
                            "Exception",
                            "IllegalAccessException",
                            "IllegalArgumentException",
                            "IllegalMonitorStateException",
                            "IllegalStateException",
                            "IllegalThreadStateException",
                            "InstantiationException",
                            "InterruptedException",
                            "NoSuchFieldException",
                            "NoSuchMethodException",
                            "NullPointerException",
                            "NumberFormatException",
                            "ReflectiveOperationException",
                            "RuntimeException",
                            "SecurityException",
                            "TypeNotPresentException",
                            "UnsupportedOperationException",
                        }));
  // Row numbers with the catalogue text each must hold. Row 7, the plain ArithmeticException, is
  // left out because its message is an exception value rather than a text.
  const std::vector<std::pair<std::size_t, std::string_view>> texts = {
      {0, RuntimeExceptionDivideByZero},         {1, RuntimeExceptionOverflowAddition},
      {2, RuntimeExceptionOverflowMultiplication}, {3, RuntimeExceptionOverflowSubtraction},
      {4, RuntimeExceptionOverflowAddition},     {5, RuntimeExceptionOverflowMultiplication},
      {6, RuntimeExceptionOverflowSubtraction},  {8, RuntimeExceptionIndexOutOfRange},
      {9, RuntimeExceptionIndexOutOfRange},      {10, RuntimeExceptionLengthOutOfRange},
      {11, RuntimeExceptionIndexOutOfRange},
  };
  // Using at() makes a table that is too short throw instead of being read past its end.
  for (const auto& [row, text] : texts) EXPECT_EQ(rows.at(row).Message, text) << row;
}

// Every other row is the exception value itself: it reads back as its class.
TEST(JavaExceptionMessages, ExceptionValuesReadBackAsTheirClass) {
  // Counts the rows that were really read back, so the loop cannot pass by skipping them.
  std::size_t values = 0;
  for (const auto& row : JavaExceptionMessages()) {
    // An opening brace tells JSON from a problem text. front() needs a message that is not empty.
    if (row.Message.front() != '{') continue;
    ++values;
    Problem p;
    p.Message = row.Message;
    auto read = ExceptionFromProblem(p);
    // Both fatal checks come before Type is dereferenced below.
    ASSERT_EQ(read.Err, nullptr) << row.Exception << ": " << read.Err->Text();
    ASSERT_NE(read.Type, nullptr) << row.Exception;
    // Works because rows with a value hold the bare class name in Exception. The rows with more
    // behind the name, such as "ArithmeticException: / by zero", have problem texts and were
    // skipped above.
    EXPECT_EQ(read.Type->TypeName(), "java/lang/" + row.Exception);
  }
  // 33 rows less the 11 with a problem text, which are rows 0 to 6 and 8 to 11.
  EXPECT_EQ(values, 22u);
}

// The superclass parts down to java/lang/Object, whose literal has no values, and
// Throwable's detail message.
TEST(JavaExceptionMessages, ValuesCarryTheSuperclassChainAndTheTablesFields) {
  // The helpers below write the expected JSON by hand, from the inside out. The comparison is by
  // text, so their keys must stand in the order in which the encoder writes them.
  const auto& rows = JavaExceptionMessages();
  // The table's nodes come from no source file, so each one is expected with this zero range.
  const std::string range = R"("range":{"Start":0,"End":0})";
  auto type = [&](const std::string& cls) {
    return R"("Type":{"Name":"java/lang/)" + cls + R"(","nodeKind":"Reference","nodeType":"Type",)" + range + "}";
  };
  auto pointer = [&](const std::string& literal) {
    return R"({"Operator":"\u0026","X":)" + literal + R"(,"nodeKind":"Unary","nodeType":"Expression",)" + range + "}";
  };
  auto field = [&](const std::string& name, const std::string& value) {
    return R"({"Field":")" + name + R"(","Value":)" + value + R"(,"nodeKind":"FieldValue","nodeType":"Expression",)" +
           range + "}";
  };
  auto composite = [&](const std::string& cls, const std::string& values) {
    return "{" + type(cls) + R"(,"Values":)" + values + R"(,"nodeType":"LiteralComposite",)" + range + "}";
  };
  // Object's values are expected as null, not as an empty list, because Instance leaves them unset
  // for that class.
  std::string object = pointer(composite("Object", "null"));
  std::string nil = R"({"nodeType":"Nil",)" + range + "}";
  // The superclass part comes first and the detail message second, in the order in which Instance
  // adds them.
  std::string throwable =
      pointer(composite("Throwable", "[" + field("@java/lang/Object", object) + "," + field("detailMessage", nil) + "]"));
  // Row 16 is "Exception", one step below Throwable and so a short chain that can be compared
  // whole. The rows checked after it are only searched for the parts that differ.
  EXPECT_EQ(rows.at(16).Message, pointer(composite("Exception", "[" + field("@java/lang/Throwable", throwable) + "]")));

  // Row 14 is ClassNotFoundException. The closing bracket in the search text proves that ex is the
  // last value of its list, after the superclass part.
  EXPECT_NE(rows.at(14).Message.find(field("ex", nil) + "]"), std::string::npos);
  // Shows that the class has its own superclass and did not fall back to RuntimeException.
  EXPECT_NE(rows.at(14).Message.find(R"("Name":"java/lang/ReflectiveOperationException")"), std::string::npos);
  // Row 31 is TypeNotPresentException, the only one with a detail message and a string field.
  const std::string& typeNotPresent = rows.at(31).Message;
  // A string as the table encodes it: a pointer to a java/lang/String with its Object part, then
  // the literal in value.
  auto string = [&](const std::string& text) {
    return pointer(composite("String", "[" + field("@java/lang/Object", object) + "," +
                                           field("value", R"({"Type":{"Kind":"string","Size":37,"Unsigned":false,)"
                                                          R"("nodeKind":"Primitive","nodeType":"Type",)" +
                                                              range + R"(},"Value":")" + text +
                                                              R"(","nodeType":"Literal",)" + range + "}") +
                                           "]"));
  };
  // The message must have reached the detailMessage field, which belongs to Throwable, while
  // typeName below must be the last value of its list.
  EXPECT_NE(typeNotPresent.find(field("detailMessage", string("Type typename not present"))), std::string::npos);
  EXPECT_NE(typeNotPresent.find(field("typeName", string("typename")) + "]"), std::string::npos);
}

}  // namespace
}  // namespace kelvatrix::language::java::partialtest
