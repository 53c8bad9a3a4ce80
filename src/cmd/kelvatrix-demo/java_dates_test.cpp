// The program on a class whose constructor takes its date from the clock, with methods
// over that date, over a date argument, and returning dates they make: every written
// test builds its dates as LocalDate.of, and compiles and passes on the JDK.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cmd/kelvatrix-demo/program_test.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

using namespace testing;

constexpr const char* kVisit = R"(package com.acme;

import java.time.LocalDate;

public class Visit {
    private LocalDate date;

    public Visit() {
        date = LocalDate.now();
    }

    public LocalDate getDate() {
        return date;
    }

    public boolean inLeapYear() {
        return date.isLeapYear();
    }

    public boolean after(LocalDate other) {
        return other != null && date.isAfter(other);
    }

    public static LocalDate lastOfFebruary(int year) {
        if (year < 1 || year > 9999) {
            return LocalDate.of(2000, 1, 1);
        }
        if ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) {
            return LocalDate.of(year, 2, 29);
        }
        return LocalDate.of(year, 2, 28);
    }
}
)";

constexpr const char* kWritten = "src/main/java/com/acme/VisitKelvatrixTest.java";

class JavaDates : public MavenExampleTest {
 protected:
  void SetUp() override {
    MavenExampleTest::SetUp();
    if (HasFailure()) return;
    MakeBareSourceTree();
    WriteFiles(project.Path(), {{"src/main/java/com/acme/Visit.java", kVisit}});
  }
};

// The date the constructor takes from the clock is no value a test can expect: the
// test gives the field a date of its own after `new Visit()`, never null, and the
// getter returns that one.
TEST_F(JavaDates, AFieldTheConstructorTakesFromTheClockIsGivenByTheTest) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  std::string written = Slurp(project / kWritten);
  for (const char* part : {"Visit v = new Visit();", "fieldDate.set(v, LocalDate.of(", "LocalDate expected = LocalDate.of(",
                           "LocalDate actual = v.getDate();", "v.inLeapYear();", "LocalDate other = LocalDate.of(",
                           "LocalDate actual = Visit.lastOfFebruary(year);"}) {
    EXPECT_TRUE(WrittenPart(written, part, r));
  }
  EXPECT_TRUE(NoWrittenPart(written, "fieldDate.set(v, null);", r));
  EXPECT_TRUE(NoWrittenPart(written, "getDeclaredConstructor", r));
  for (const char* method : {"getDate", "inLeapYear", "after", "lastOfFebruary"}) {
    EXPECT_EQ(r.Stderr.find(std::string("com.acme.Visit.") + method + ": computed 0 unit tests"), std::string::npos)
        << method << r.Stderr;
  }
  EXPECT_EQ(r.Stderr.find(" left out: "), std::string::npos) << r.Stderr;

  std::string run = CompileAndRunWithJUnit5();
  EXPECT_NE(run.find(" 0 tests failed"), std::string::npos) << run;
  EXPECT_EQ(run.find(" 0 tests successful"), std::string::npos) << run;
  EXPECT_NE(run.find("status 0"), std::string::npos) << run;
}

// Without reflection a test cannot give the field a date: the getter's paths are
// refused at the clock's call.
TEST_F(JavaDates, WithoutReflectionTheClocksFieldIsRefusedWhereItIsSet) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  ASSERT_EQ(osutils::MakeDirectories(project / ".kelvatrix", 0700), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(project / ".kelvatrix/settings.json",
                                         R"({"TestGeneration": {"AllowReflectionForFields": false}})", 0600),
            nullptr);
  ProgramRun r = Kelvatrix();
  EXPECT_NE(r.Stderr.find("Visit.java:9:16: unsupported: com.acme.Visit.getDate: "), std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("unsupported access: com/acme/Visit date a field the constructor sets from code that could not be translated"),
            std::string::npos)
      << r.Stderr;
  EXPECT_TRUE(NoWrittenPart(Slurp(project / kWritten), "getDate()", r));
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
