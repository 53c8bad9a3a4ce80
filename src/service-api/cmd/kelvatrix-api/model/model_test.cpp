/*
 * Tests the service records: what is read from a client's name and version, migration of older
 * records to version 5, flattening into maps, events derived from a root, and a round trip through
 * the binary encoding. Each test builds its records by hand and there is no fixture. The last test
 * registers the types first, because a record held in an Any is encoded by its registered name.
 */
#include <gtest/gtest.h>

#include "encoding/encoding.h"
#include "service-api/cmd/kelvatrix-api/model/event.h"
#include "service-api/cmd/kelvatrix-api/model/register.h"
#include "service-api/cmd/kelvatrix-api/model/report_error.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api::model {
namespace {

TEST(ServiceModel, ClientPlatformEnvironmentAndVersions) {
  struct Case {
    std::string name, version, platform, environment, major, minor, patch;
  };
  for (const Case& c : std::vector<Case>{
           {"cli", "", "CLI", "CLI", "", "", ""},
           {"GoLand 2023.2.1", "x", "IntelliJ", "GoLand", "2023", "2023.2", "2023.2.1"},
           {"IntelliJ IDEA 2023", "x", "IntelliJ", "IntelliJ IDEA", "2023", "2023.0", "2023.0.0"},
           {"GoLand 2023.2.1", "", "IntelliJ", "GoLand", "", "", ""},
           {"Visual Studio Code", "1.84", "Visual Studio Code", "Visual Studio Code", "1", "1.84", "1.84.0"},
           {"VSCodium", "1.2.3.4", "Visual Studio Code", "VSCodium", "", "", ""},
           {"Emacs", "29", "", "", "", "", ""},
       }) {
    TelemetryKelvatrixEnvironmentClient client{c.name, c.version};
    EXPECT_EQ(client.Platform(), c.platform) << c.name;
    EXPECT_EQ(client.Environment(), c.environment) << c.name;
    auto v = client.Versions();
    EXPECT_EQ(v.Major, c.major) << c.name;
    EXPECT_EQ(v.Minor, c.minor) << c.name;
    EXPECT_EQ(v.Patch, c.patch) << c.name;
  }
}

TEST(ServiceModel, MigrateCopiesWhatTheOlderVersionHas) {
  TelemetryKelvatrixEnvironmentV0 v0{{"cli", ""}, "1", "linux", "amd64", std::map<std::string, std::string>{{"a", "b"}},
                                     "1.2.3.4", 1700000000};
  TelemetryKelvatrixEnvironmentV5 from0 = v0.Migrate();
  EXPECT_EQ(from0.Client.Name, "cli");
  EXPECT_EQ(from0.KelvatrixVersion, "1");
  EXPECT_EQ(from0.OSDetails->at("a"), "b");
  // Both sides take the zone offset for the same second, so this holds in whatever zone the test
  // runs; the next check pins the seconds themselves.
  EXPECT_EQ(from0.Time, Time::FromUnixLocal(1700000000));
  EXPECT_EQ(from0.Time.Seconds, 1700000000);
  // Version 0 has no machine identifier, so the migrated field keeps its empty default.
  EXPECT_TRUE(from0.MachineID.empty());

  // Sets the five fields that version 4 has and version 0 lacks, to show that none of them is
  // dropped on the way.
  TelemetryKelvatrixEnvironmentV4 v4;
  v4.KelvatrixVersionBeforeUpdate = "0.9";
  v4.Containerized = true;
  v4.MachineID = "m";
  v4.SessionID = "s";
  v4.KelvatrixInstallationTime = Time{5, 0, 0};
  TelemetryKelvatrixEnvironmentV5 from4 = v4.Migrate();
  EXPECT_EQ(from4.KelvatrixVersionBeforeUpdate, "0.9");
  EXPECT_TRUE(from4.Containerized);
  EXPECT_EQ(from4.MachineID, "m");
  EXPECT_EQ(from4.SessionID, "s");
  EXPECT_EQ(from4.KelvatrixInstallationTime->Seconds, 5);
  // A map that was never set must stay absent, not turn into an empty one.
  EXPECT_FALSE(from4.OSDetails);

  // Version 3 has a machine identifier but no session identifier, so only the first can come
  // through.
  TelemetryKelvatrixEnvironmentV3 v3;
  v3.MachineID = "m3";
  EXPECT_EQ(v3.Migrate().MachineID, "m3");
  EXPECT_TRUE(v3.Migrate().SessionID.empty());

  // A version 0 report holds an environment of version 1, left at its defaults here and filled in
  // on the next line. It has no UID, hence the empty one expected below.
  ReportErrorV0 r0{{}, "boom", "note"};
  r0.TelemetryKelvatrixEnvironmentV1.KelvatrixVersion = "0.1";
  ReportErrorV5 from = r0.Migrate();
  EXPECT_EQ(from.TelemetryKelvatrixEnvironment.KelvatrixVersion, "0.1");
  EXPECT_EQ(from.Message, "boom");
  EXPECT_EQ(from.Comment, "note");
  EXPECT_TRUE(from.UID.empty());
  // Version 3 goes through the Migrate of the shared template, unlike version 0 above.
  ReportErrorV3 r3;
  r3.TelemetryKelvatrixEnvironment.MachineID = "m";
  r3.UID = "cli-x";
  EXPECT_EQ(r3.Migrate().TelemetryKelvatrixEnvironment.MachineID, "m");
  EXPECT_EQ(r3.Migrate().UID, "cli-x");
}

TEST(ServiceModel, ToMapFlattensRecords) {
  ReportErrorV5 r;
  // The client's Version is expected as "Client.Version.Build", while "Client.Version.Minor" is
  // read from the name.
  r.TelemetryKelvatrixEnvironment.Client = {"GoLand 2023.2", "b1"};
  r.TelemetryKelvatrixEnvironment.OSDetails = std::map<std::string, std::string>{{"KernelVersion", "6.1"}};
  r.TelemetryKelvatrixEnvironment.SessionDetails = std::map<std::string, reflect::Any>{{"tests", Int(3)}};
  r.TelemetryKelvatrixEnvironment.IP = "ip";
  r.Message = "m";
  r.UID = "u";
  FlatMap m = r.ToMap();
  EXPECT_EQ(*m["Client.Platform"].As<std::string>(), "IntelliJ");
  EXPECT_EQ(*m["Client.Environment"].As<std::string>(), "GoLand");
  EXPECT_EQ(*m["Client.Version.Build"].As<std::string>(), "b1");
  EXPECT_EQ(*m["Client.Version.Minor"].As<std::string>(), "2023.2");
  EXPECT_EQ(*m["OSDetails.KernelVersion"].As<std::string>(), "6.1");
  EXPECT_EQ(*m["SessionDetails.tests"].As<Int>(), 3);
  EXPECT_EQ(*m["$ip"].As<std::string>(), "ip");
  EXPECT_EQ(*m["UID"].As<std::string>(), "u");
  // The installation time was never set, but its key must be present all the same; the
  // environment's Time must not appear.
  EXPECT_TRUE(m.count("KelvatrixInstallationTime"));
  EXPECT_FALSE(m.count("Time"));

  // Platform and Environment are empty for "Emacs", as the first test checks, so the map has to
  // fall back to the client's name.
  TelemetryKelvatrixEnvironmentV5 unknown;
  unknown.Client.Name = "Emacs";
  FlatMap u = unknown.ToMap();
  EXPECT_EQ(*u["Client.Platform"].As<std::string>(), "Emacs");
  EXPECT_EQ(*u["Client.Environment"].As<std::string>(), "Emacs");

  TelemetryEvent e;
  e.Values = std::map<std::string, reflect::Any>{{"n", Int(1)}};
  FlatMap em = e.ToMap();
  EXPECT_TRUE(em.count("Values.n"));
  EXPECT_TRUE(em.count("ActionTime"));
}

TEST(ServiceModel, DerivedEventsShareTheSessionAndOwnTheirValues) {
  // ActionTime is left at zero, so the later IsZero check proves that WithTrace fills it in.
  TelemetryEvent root{.MachineID = "m", .SessionID = "s", .TraceID = "root"};
  root.Values = std::map<std::string, reflect::Any>{{"k", Int(1)}};
  TelemetryEvent a = root.WithTrace("lint", "start");
  TelemetryEvent b = root.WithTrace("lint", "start");
  EXPECT_NE(a.TraceID, b.TraceID);
  EXPECT_NE(a.TraceID, "root");
  EXPECT_EQ(a.SessionID, b.SessionID);
  EXPECT_EQ(a.MachineID, "m");
  EXPECT_FALSE(a.ActionTime.IsZero());
  TelemetryEvent end = a.WithType("end");
  EXPECT_EQ(end.TraceID, a.TraceID);
  EXPECT_EQ(end.Action, "lint");
  EXPECT_EQ(end.Type, "end");
  (*end.Values)["k"] = Int(2);
  // The 2 was written into the map of the closing event only; the opening event and the root must
  // still hold 1.
  EXPECT_EQ(*a.Values->at("k").As<Int>(), 1);
  EXPECT_EQ(*root.Values->at("k").As<Int>(), 1);
}

TEST(ServiceModel, RecordsTravelInTheBinaryEncodingKeepingAbsentMaps) {
  // Has to come before the encoding of the Any below, which relies on the registered name.
  Register();
  ReportErrorV5 r;
  r.TelemetryKelvatrixEnvironment.MachineID = "m";
  r.TelemetryKelvatrixEnvironment.SessionDetails = std::map<std::string, reflect::Any>{{"n", Int(7)}};
  r.UID = "cli-recover-root";
  auto bytes = encoding::Binary().EncodeBytes(r);
  ASSERT_FALSE(bytes.err);
  ReportErrorV5 back;
  ASSERT_FALSE(encoding::Binary().DecodeBytes(bytes.bytes, &back));
  EXPECT_EQ(back.UID, "cli-recover-root");
  EXPECT_EQ(back.TelemetryKelvatrixEnvironment.MachineID, "m");
  // Absent optionals must come back absent, so a reader can still tell "not set" from "empty".
  EXPECT_FALSE(back.TelemetryKelvatrixEnvironment.OSDetails.has_value());
  EXPECT_FALSE(back.TelemetryKelvatrixEnvironment.KelvatrixInstallationTime.has_value());
  ASSERT_TRUE(back.TelemetryKelvatrixEnvironment.SessionDetails);
  EXPECT_EQ(*back.TelemetryKelvatrixEnvironment.SessionDetails->at("n").As<Int>(), 7);

  // A record behind an interface travels by its registered name.
  reflect::Any wrapped = r;
  auto anyBytes = encoding::Binary().EncodeBytes(wrapped);
  ASSERT_FALSE(anyBytes.err) << anyBytes.err->Text();
  reflect::Any decoded;
  ASSERT_FALSE(encoding::Binary().DecodeBytes(anyBytes.bytes, &decoded));
  // An ASSERT, because the next line dereferences what As returns.
  ASSERT_TRUE(decoded.As<ReportErrorV5>());
  EXPECT_EQ(decoded.As<ReportErrorV5>()->UID, "cli-recover-root");
}

}  // namespace
}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::model
