/*
 * Brings environment records of several versions to the newest one and flattens that into a map of
 * named values. Records of versions 0 to 4 go to V5 in one step through a shared template that
 * copies what the source type has. ToMap then derives platform, environment and version parts from
 * the client's name and version. The reflection types at the end list each version's fields in
 * record order.
 */
#include "service-api/cmd/kelvatrix-api/model/environment.h"

#include <array>
#include <cctype>

#include "reflect/record.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api::model {

namespace {

// The same package path goes into the reflected type of every record here.
constexpr std::string_view kPackage = "service-api/cmd/kelvatrix-api/model";

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Matches are case-sensitive and may lie anywhere in the text.
bool ContainsAny(std::string_view s, std::initializer_list<std::string_view> parts) {
  for (std::string_view p : parts) {
    if (Contains(s, p)) return true;
  }
  return false;
}

// The first white space followed by digits and up to two more ".digits" groups.
std::string VersionInName(std::string_view name) {
  // Plain ASCII digits, whatever the locale.
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Written as `i + 1 < size` so that an empty name cannot underflow and name[i + 1] stays in
  // range. For "GoLand 2023.1.2" the space is at 6 and j runs from 7 to 15, which gives the 8
  // characters "2023.1.2".
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    // The cast is needed because std::isspace is undefined for negative char values, as bytes of
    // UTF-8 text can be.
    if (!std::isspace(static_cast<unsigned char>(name[i])) || !digit(name[i + 1])) continue;
    std::size_t j = i + 1;
    while (j < name.size() && digit(name[j])) ++j;
    for (int group = 0; group < 2; ++group) {
      if (j + 1 < name.size() && name[j] == '.' && digit(name[j + 1])) {
        ++j;
        while (j < name.size() && digit(name[j])) ++j;
      }
    }
    return std::string(name.substr(i + 1, j - i - 1));
  }
  return "";
}

// Copies the fields that both versions have; the others stay empty.
template <class From>
TelemetryKelvatrixEnvironmentV5 MigrateFields(const From& e) {
  TelemetryKelvatrixEnvironmentV5 v;
  v.Client = e.Client;
  v.KelvatrixVersion = e.KelvatrixVersion;
  v.OS = e.OS;
  v.Architecture = e.Architecture;
  v.OSDetails = e.OSDetails;
  v.IP = e.IP;
  // Decided at compile time per source type. The installation time is copied under the same test,
  // so a version that has the one field must have the other, or this does not compile.
  if constexpr (requires { e.KelvatrixVersionBeforeUpdate; }) {
    v.KelvatrixVersionBeforeUpdate = e.KelvatrixVersionBeforeUpdate;
    v.KelvatrixInstallationTime = e.KelvatrixInstallationTime;
  }
  if constexpr (requires { e.MachineID; }) v.MachineID = e.MachineID;
  // SessionID stands for Containerized too: a version with a session ID must also have that flag.
  if constexpr (requires { e.SessionID; }) {
    v.Containerized = e.Containerized;
    v.SessionID = e.SessionID;
  }
  // Versions that keep the time as an integer need a conversion; the others already hold a value
  // that can be assigned.
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(e.Time)>, int64_t>) {
    v.Time = Time::FromUnixLocal(e.Time);
  } else {
    v.Time = e.Time;
  }
  return v;
}

// The fields in the order of the version's record; each later version adds to it.
template <class R>
reflect::RecordBuilder<R>& CommonHead(reflect::RecordBuilder<R>& b) {
  // Returns the builder it was given so that callers can go on chaining; the `template` keyword is
  // required because the builder's type depends on R.
  return b.template Field<&R::Client>("Client").template Field<&R::KelvatrixVersion>("KelvatrixVersion");
}

}  // namespace

// Groups the many client names into three platforms; the tests run in order and the first match
// wins, so a name containing "cli" is CLI whatever else it contains. An unknown name gives an
// empty string, which ToMap replaces by the name itself.
std::string TelemetryKelvatrixEnvironmentClient::Platform() const {
  if (Contains(Name, "cli")) return "CLI";
  if (ContainsAny(Name, {"Android Studio", "Aqua", "GoLand", "JetBrains Client", "JetBrains Rider", "IntelliJ",
                         "PhpStorm"})) {
    return "IntelliJ";
  }
  if (ContainsAny(Name, {"Code - OSS", "Visual Studio Code", "VSCodium"})) return "Visual Studio Code";
  return "";
}

// Finer than Platform: it names the single product, so "GoLand 2023.1" gives "GoLand" here and
// "IntelliJ" there.
std::string TelemetryKelvatrixEnvironmentClient::Environment() const {
  // Searched from top to bottom, first match wins; the left text is looked for in the name and the
  // right one is returned. A new client usually needs an entry here and one in Platform, since the
  // two lists are separate.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kNames{{
      {"Android Studio", "Android Studio"},
      {"Aqua", "Aqua"},
      {"cli", "CLI"},
      {"Code - OSS", "Code - OSS"},
      {"GoLand", "GoLand"},
      {"JetBrains Client", "JetBrains Client"},
      {"JetBrains Rider", "JetBrains Rider"},
      {"IntelliJ IDEA", "IntelliJ IDEA"},
      {"PhpStorm", "PhpStorm"},
      {"Visual Studio Code", "Visual Studio Code"},
      {"VSCodium", "VSCodium"},
  }};
  for (auto [part, environment] : kNames) {
    if (Contains(Name, part)) return std::string(environment);
  }
  return "";
}

// Gives cumulative prefixes, not single numbers: "1.85.2" becomes "1", "1.85" and "1.85.2".
TelemetryKelvatrixEnvironmentClient::VersionParts TelemetryKelvatrixEnvironmentClient::Versions() const {
  // Tested for every platform, so a client without a Version gets no parts even if its name
  // contains a number.
  if (Version.empty()) return {};
  std::string platform = Platform();
  std::string version;
  if (platform == "IntelliJ") {
    // For this platform the number comes from the name, as in "GoLand 2023.1"; the Version field
    // is not split.
    version = VersionInName(Name);
  } else if (platform == "Visual Studio Code") {
    version = Version;
  } else {
    // Command line and unknown clients have no version parts.
    return {};
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Splits at each dot and keeps empty pieces; the last piece is pushed before the loop ends, so
  // parts has at least one entry.
  while (true) {
    std::size_t dot = version.find('.', start);
    parts.push_back(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // Missing levels are filled with zeros: "2023" gives "2023", "2023.0" and "2023.0.0", and
  // "2023.1" gives "2023", "2023.1" and "2023.1.0". More than three pieces give no parts at all;
  // only a Version taken as it stands can have that many, because VersionInName stops at three.
  switch (parts.size()) {
    case 1: return {parts[0], parts[0] + ".0", parts[0] + ".0.0"};
    case 2: return {parts[0], parts[0] + "." + parts[1], parts[0] + "." + parts[1] + ".0"};
    case 3: return {parts[0], parts[0] + "." + parts[1], version};
    default: return {};
  }
}

// Nested values become dotted keys in one flat map. The record's Time is not among the entries.
FlatMap TelemetryKelvatrixEnvironmentV5::ToMap() const {
  FlatMap m;
  std::string environment = Client.Environment();
  std::string platform = Client.Platform();
  TelemetryKelvatrixEnvironmentClient::VersionParts versions = Client.Versions();
  m["Client.Name"] = Client.Name;
  // A client that the tables do not know appears under its own name instead of an empty value; the
  // platform below is treated alike.
  m["Client.Environment"] = environment.empty() ? Client.Name : environment;
  m["Client.Platform"] = platform.empty() ? Client.Name : platform;
  m["Client.Version.Build"] = Client.Version;
  m["Client.Version.Major"] = versions.Major;
  m["Client.Version.Minor"] = versions.Minor;
  m["Client.Version.Patch"] = versions.Patch;
  m["KelvatrixVersion"] = KelvatrixVersion;
  m["KelvatrixVersionBeforeUpdate"] = KelvatrixVersionBeforeUpdate;
  m["OS"] = OS;
  m["Architecture"] = Architecture;
  m["Containerized"] = Containerized;
  m["MachineID"] = MachineID;
  // The details may be absent, and then no key is added for them. The prefix keeps their free-form
  // keys apart from the fixed ones.
  if (OSDetails) {
    for (const auto& [k, v] : *OSDetails) m["OSDetails." + k] = v;
  }
  m["SessionID"] = SessionID;
  if (SessionDetails) {
    for (const auto& [k, v] : *SessionDetails) m["SessionDetails." + k] = v;
  }
  m["$ip"] = IP;
  // The key is set even without an installation time, then with an empty value.
  m["KelvatrixInstallationTime"] = KelvatrixInstallationTime ? reflect::Any(*KelvatrixInstallationTime) : reflect::Any();
  return m;
}

// Every older version goes straight to V5 and not through the versions between, so a new field in
// V5 has to be considered once, in MigrateFields.
TelemetryKelvatrixEnvironmentV5 TelemetryKelvatrixEnvironmentV4::Migrate() const { return MigrateFields(*this); }
TelemetryKelvatrixEnvironmentV5 TelemetryKelvatrixEnvironmentV3::Migrate() const { return MigrateFields(*this); }
TelemetryKelvatrixEnvironmentV5 TelemetryKelvatrixEnvironmentV2::Migrate() const { return MigrateFields(*this); }
TelemetryKelvatrixEnvironmentV5 TelemetryKelvatrixEnvironmentV1::Migrate() const { return MigrateFields(*this); }
TelemetryKelvatrixEnvironmentV5 TelemetryKelvatrixEnvironmentV0::Migrate() const { return MigrateFields(*this); }

const reflect::Type* TelemetryKelvatrixEnvironmentClient::ReflectType() {
  using R = TelemetryKelvatrixEnvironmentClient;
  // A function-local static, so the type is built on the first call, safely across threads, and
  // later calls return the same pointer.
  static const reflect::Type* t = reflect::RecordBuilder<R>(kPackage, "TelemetryKelvatrixEnvironmentClient")
                                      .Field<&R::Name>("Name")
                                      .Field<&R::Version>("Version")
                                      .Build();
  return t;
}

const reflect::Type* TelemetryKelvatrixEnvironmentV5::ReflectType() {
  using R = TelemetryKelvatrixEnvironmentV5;
  // The lambda gives the builder a name: CommonHead takes a non-const reference, which a temporary
  // cannot bind to. The other versions below are built in the same way.
  static const reflect::Type* t = [] {
    reflect::RecordBuilder<R> b(kPackage, "TelemetryKelvatrixEnvironmentV5");
    return CommonHead(b)
        .Field<&R::KelvatrixVersionBeforeUpdate>("KelvatrixVersionBeforeUpdate")
        .Field<&R::OS>("OS")
        .Field<&R::Architecture>("Architecture")
        .Field<&R::Containerized>("Containerized")
        .Field<&R::MachineID>("MachineID")
        .Field<&R::OSDetails>("OSDetails")
        .Field<&R::SessionID>("SessionID")
        .Field<&R::SessionDetails>("SessionDetails")
        .Field<&R::IP>("IP")
        .Field<&R::Time>("Time")
        .Field<&R::KelvatrixInstallationTime>("KelvatrixInstallationTime")
        .Build();
  }();
  return t;
}

// Like V5 but without SessionDetails, which is therefore unset after a migration.
const reflect::Type* TelemetryKelvatrixEnvironmentV4::ReflectType() {
  using R = TelemetryKelvatrixEnvironmentV4;
  static const reflect::Type* t = [] {
    reflect::RecordBuilder<R> b(kPackage, "TelemetryKelvatrixEnvironmentV4");
    return CommonHead(b)
        .Field<&R::KelvatrixVersionBeforeUpdate>("KelvatrixVersionBeforeUpdate")
        .Field<&R::OS>("OS")
        .Field<&R::Architecture>("Architecture")
        .Field<&R::Containerized>("Containerized")
        .Field<&R::MachineID>("MachineID")
        .Field<&R::OSDetails>("OSDetails")
        .Field<&R::SessionID>("SessionID")
        .Field<&R::IP>("IP")
        .Field<&R::Time>("Time")
        .Field<&R::KelvatrixInstallationTime>("KelvatrixInstallationTime")
        .Build();
  }();
  return t;
}

// Lists neither Containerized nor SessionID, the pair that MigrateFields copies together.
const reflect::Type* TelemetryKelvatrixEnvironmentV3::ReflectType() {
  using R = TelemetryKelvatrixEnvironmentV3;
  static const reflect::Type* t = [] {
    reflect::RecordBuilder<R> b(kPackage, "TelemetryKelvatrixEnvironmentV3");
    return CommonHead(b)
        .Field<&R::KelvatrixVersionBeforeUpdate>("KelvatrixVersionBeforeUpdate")
        .Field<&R::OS>("OS")
        .Field<&R::Architecture>("Architecture")
        .Field<&R::MachineID>("MachineID")
        .Field<&R::OSDetails>("OSDetails")
        .Field<&R::IP>("IP")
        .Field<&R::Time>("Time")
        .Field<&R::KelvatrixInstallationTime>("KelvatrixInstallationTime")
        .Build();
  }();
  return t;
}

// Compared with V3, MachineID is not listed.
const reflect::Type* TelemetryKelvatrixEnvironmentV2::ReflectType() {
  using R = TelemetryKelvatrixEnvironmentV2;
  static const reflect::Type* t = [] {
    reflect::RecordBuilder<R> b(kPackage, "TelemetryKelvatrixEnvironmentV2");
    return CommonHead(b)
        .Field<&R::KelvatrixVersionBeforeUpdate>("KelvatrixVersionBeforeUpdate")
        .Field<&R::OS>("OS")
        .Field<&R::Architecture>("Architecture")
        .Field<&R::OSDetails>("OSDetails")
        .Field<&R::IP>("IP")
        .Field<&R::Time>("Time")
        .Field<&R::KelvatrixInstallationTime>("KelvatrixInstallationTime")
        .Build();
  }();
  return t;
}

// Has neither the version before an update nor the installation time, so a migrated record leaves
// both unset.
const reflect::Type* TelemetryKelvatrixEnvironmentV1::ReflectType() {
  using R = TelemetryKelvatrixEnvironmentV1;
  static const reflect::Type* t = [] {
    reflect::RecordBuilder<R> b(kPackage, "TelemetryKelvatrixEnvironmentV1");
    return CommonHead(b)
        .Field<&R::OS>("OS")
        .Field<&R::Architecture>("Architecture")
        .Field<&R::OSDetails>("OSDetails")
        .Field<&R::IP>("IP")
        .Field<&R::Time>("Time")
        .Build();
  }();
  return t;
}

// Lists the same field names as V1, in the same order; the type name given to the builder is what
// tells the two records apart.
const reflect::Type* TelemetryKelvatrixEnvironmentV0::ReflectType() {
  using R = TelemetryKelvatrixEnvironmentV0;
  static const reflect::Type* t = [] {
    reflect::RecordBuilder<R> b(kPackage, "TelemetryKelvatrixEnvironmentV0");
    return CommonHead(b)
        .Field<&R::OS>("OS")
        .Field<&R::Architecture>("Architecture")
        .Field<&R::OSDetails>("OSDetails")
        .Field<&R::IP>("IP")
        .Field<&R::Time>("Time")
        .Build();
  }();
  return t;
}

}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::model
