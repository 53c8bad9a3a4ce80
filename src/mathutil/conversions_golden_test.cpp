// Compares the conversions with Go's own results, produced by
// tests/golden/conversions/main.go on Go's standard library.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "mathutil/big_float.h"
#include "mathutil/go_float.h"
#include "mathutil/go_int.h"
#include "strconv/quote.h"

namespace kelvatrix::mathutil {
namespace {

// Keeps empty fields: n tabs give n + 1 fields, and an empty line gives one empty field, so Load
// can always read the first one.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return f;
    start = tab + 1;
  }
}

// A text that does not unquote is recorded as a failure, but the run goes on with an empty string.
std::string Unq(const std::string& s) {
  auto v = strconv::Unquote(s);
  EXPECT_TRUE(v.has_value()) << s;
  return v.value_or("");
}

// Go prints a nil error as "<nil>", which is how the golden file spells success.
std::string ErrText(const Error& err) { return err ? err->Text() : "<nil>"; }

// Zero-padded to 16 digits so that it compares as text; the buffer's 17th byte holds the
// terminating NUL.
std::string Hex64(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

struct Golden {
  std::string kind;
  std::vector<std::string> f;  // all fields, kind first
  int line;
};

// A file that cannot be opened fails the expectation and gives an empty list, on which ForEach
// then fails as well.
std::vector<Golden> Load() {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/tests/golden/conversions/golden.txt");
  EXPECT_TRUE(in.good());
  std::vector<Golden> g;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    n++;
    auto f = SplitTabs(line);
    g.push_back({f[0], f, n});
  }
  return g;
}

// The file is read once, on the first call, and the tests share the result.
const std::vector<Golden>& Cases() {
  static const std::vector<Golden> g = Load();
  return g;
}

// Every line of a kind, checked by `check`, which returns the mismatch text or "".
template <class F>
void ForEach(const std::string& kind, F check) {
  int seen = 0, failed = 0;
  for (const auto& c : Cases()) {
    if (c.kind != kind) continue;
    seen++;
    std::string diff = check(c.f);
    // The counter grows only for a mismatch. The first 20 are printed with their line, later ones
    // are just counted for the final check.
    if (!diff.empty() && ++failed <= 20) ADD_FAILURE() << "line " << c.line << ": " << diff;
  }
  // Without this, a kind that is missing from the file or misspelt here would pass with nothing
  // checked.
  EXPECT_GT(seen, 0) << kind;
  EXPECT_EQ(failed, 0) << kind;
}

TEST(ConversionsGolden, ParseInt) {
  ForEach("ParseInt", [](const std::vector<std::string>& f) -> std::string {
    // Fields 1 to 3 are the quoted input, the base and the bit size; 4 and 5 are the wanted value
    // and quoted error. The value is compared on errors too, so what the parser returns beside an
    // error is also fixed.
    auto [v, err] = ParseGoInt(Unq(f[1]), std::stoi(f[2]), std::stoi(f[3]));
    std::string got = std::to_string(v) + " " + strconv::Quote(ErrText(err));
    std::string want = f[4] + " " + f[5];
    return got == want ? "" : f[1] + " base " + f[2] + " bits " + f[3] + ": got " + got + " want " + want;
  });
}

TEST(ConversionsGolden, ParseUint) {
  ForEach("ParseUint", [](const std::vector<std::string>& f) -> std::string {
    auto [v, err] = ParseGoUint(Unq(f[1]), std::stoi(f[2]), std::stoi(f[3]));
    std::string got = std::to_string(v) + " " + strconv::Quote(ErrText(err));
    std::string want = f[4] + " " + f[5];
    return got == want ? "" : f[1] + " base " + f[2] + " bits " + f[3] + ": got " + got + " want " + want;
  });
}

TEST(ConversionsGolden, ParseFloat) {
  ForEach("ParseFloat", [](const std::vector<std::string>& f) -> std::string {
    auto [v, err] = ParseGoFloat(Unq(f[1]), std::stoi(f[2]));
    // Comparing bit patterns keeps -0 and 0 apart, which a comparison of doubles would treat as
    // equal.
    uint64_t bits = std::bit_cast<uint64_t>(v);
    // NaN payloads differ between Go's 32- and 64-bit readers; any NaN is a NaN.
    std::string wantBits = f[3];
    if (std::isnan(std::bit_cast<double>(std::stoull(wantBits, nullptr, 16)))) wantBits = "NaN";
    std::string got = (std::isnan(v) ? std::string("NaN") : Hex64(bits)) + " " + strconv::Quote(ErrText(err));
    std::string want = wantBits + " " + f[4];
    return got == want ? "" : f[1] + " bits " + f[2] + ": got " + got + " want " + want;
  });
}

TEST(ConversionsGolden, FormatFloat) {
  ForEach("FormatFloat", [](const std::vector<std::string>& f) -> std::string {
    // The input is stored as the bits of the double, so no decimal parsing can disturb the value
    // to be formatted.
    double v = std::bit_cast<double>(std::stoull(f[1], nullptr, 16));
    std::string got = strconv::Quote(FormatGoFloat(v, f[2][0], std::stoi(f[3]), std::stoi(f[4])));
    return got == f[5] ? "" : f[1] + " " + f[2] + " " + f[3] + " " + f[4] + ": got " + got + " want " + f[5];
  });
}

TEST(ConversionsGolden, Quote) {
  ForEach("Quote", [](const std::vector<std::string>& f) -> std::string {
    // The inner call is the one under test; the outer one adds the quoting that the golden file
    // puts around its strings.
    std::string got = strconv::Quote(strconv::Quote(Unq(f[1])));
    return got == f[2] ? "" : f[1] + ": got " + got + " want " + f[2];
  });
}

TEST(ConversionsGolden, Unquote) {
  ForEach("Unquote", [](const std::vector<std::string>& f) -> std::string {
    // Two layers come off here: Unq removes the file's own quoting, and the second call reads the
    // literal that is being tested.
    auto v = strconv::Unquote(Unq(f[1]));
    std::string got = strconv::Quote(v.value_or("")) + " " + strconv::Quote(v ? "<nil>" : ErrText(ErrSyntax));
    std::string want = f[2] + " " + f[3];
    return got == want ? "" : f[1] + ": got " + got + " want " + want;
  });
}

TEST(ConversionsGolden, BigFloat) {
  ForEach("BigFloat", [](const std::vector<std::string>& f) -> std::string {
    // The same precision as kLiteralPrecision in floats.cpp, so the results here also cover what
    // ParseFloat relies on.
    auto [v, err] = BigFloat::Parse(Unq(f[1]), 237);
    std::string got;
    if (err) {
      got = "error: " + err->Text();
    } else {
      // One parsed value is written in six ways; precision -1 asks for the fewest digits that
      // still identify the value.
      got = v.Text('f', -1) + " " + v.Text('g', -1) + " " + v.Text('e', -1) + " " + v.Text('e', 12) + " " +
            v.Text('f', 3) + " " + v.Text('g', 7);
    }
    got = strconv::Quote(got);
    // The whole texts are compared; only the message is cut to 400 characters.
    return got == f[2] ? "" : f[1] + ": got " + got.substr(0, 400) + " want " + f[2].substr(0, 400);
  });
}

}  // namespace
}  // namespace kelvatrix::mathutil
