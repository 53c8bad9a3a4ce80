#include "model/config/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "model/config/errors.h"
#include "model/config/layer_builder.h"
#include "model/config/registry.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::config {
namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kvx-settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void WriteSettings(const std::string& text) {
    std::filesystem::create_directories(dir_ / ".kelvatrix");
    std::ofstream(dir_ / ".kelvatrix" / "settings.json") << text;
  }
  std::string Dir() const { return dir_.string(); }

  std::filesystem::path dir_;
};

TEST_F(SettingsFileTest, WrittenFileReadsBack) {
  ASSERT_EQ(WriteProjectConfigurationWithFetchDependenciesToJSON(Dir()), nullptr);
  std::ifstream in(dir_ / ".kelvatrix" / "settings.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{\n\t\"Debug\": {},\n\t\"Code\": {},\n\t\"TestGeneration\": {}\n}");
  LayerResult r = ConfigurationLayerFromSettings(Dir());
  ASSERT_EQ(r.err, nullptr) << r.err->Text();
  EXPECT_TRUE(r.layer->Map().empty());

  Error again = WriteProjectConfigurationWithFetchDependenciesToJSON(Dir());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(ContainsError(again, ErrFileAlreadyExists));
}

TEST_F(SettingsFileTest, OddFiles) {
  LayerResult missing = ConfigurationLayerFromSettings(Dir());
  ASSERT_NE(missing.err, nullptr);
  EXPECT_TRUE(ContainsError(missing.err, ErrFileDoesNotExist));

  struct Case {
    const char* text;
    const char* error;  // contained in the error
  };
  const Case cases[] = {
      {R"({"TestGeneration": {"TimeoutInSeconds": null}})", "cannot parse value"},
      {R"({"Code.SourcePath": ["a", "b"]})", "cannot parse value"},
      {R"({"Editor.DisableOnSave": "yes"})", "cannot parse value"},
      {R"({"LLM.Model": 3})", "cannot parse value"},
      {R"({"TestGeneration.TimeoutInSeconds": 30.5})", "not an unsigned integer: 30.500000"},
      {R"({"TestGeneration.MemoryLimit": 2048})", "cannot parse value"},
      {R"({"Code": {"MaxSourceFileSizeInBytes": -1}})", "not an unsigned integer: -1.000000"},
      {R"({"TestGeneration.TestFramework": "JUnit3"})", "unknown framework"},
      {R"({"NoSuchKey": 1})", "key does not exist"},
      {R"([1, 2])", "json: cannot unmarshal array into Go value of type map[string]interface {}"},
      {R"("text")", "json: cannot unmarshal string into Go value of type map[string]interface {}"},
      {R"({"PathOffset": "/etc/"})", "path offset is not correct"},
      {R"({"PathOffset": "src/../../"})", "path offset is not correct"},
      {R"({"PathOffset": "src/x"})", "path offset is not correct"},
      {R"({"TestGeneration": {"TestsPath": "../outside"}})", "path must be relative and stay inside the project"},
      {R"({"Code.LibrariesPath": "/usr/lib"})", "path must be relative and stay inside the project"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteSettings(c.text);
    LayerResult r = ConfigurationLayerFromSettings(Dir());
    EXPECT_EQ(r.layer, nullptr);
    ASSERT_NE(r.err, nullptr);
    EXPECT_NE(r.err->Text().find(c.error), std::string::npos) << r.err->Text();
  }

  WriteSettings(R"({"TestGeneration": {"TimeoutInSeconds": 30, "UnitTestStyle": "basic"}, "PathOffset": "src/a/"})");
  LayerResult ok = ConfigurationLayerFromSettings(Dir());
  ASSERT_EQ(ok.err, nullptr) << ok.err->Text();
  EXPECT_EQ(*ok.layer->GetIfExists("TestGeneration.TimeoutInSeconds").value.As<uint64_t>(), 30u);
  EXPECT_EQ(ok.layer->Map().size(), 3u);
  // An absolute tests path is left to the run, which takes it below the workspace or
  // refuses it as it does the option's.
  WriteSettings(R"({"TestGeneration": {"TestsPath": "/abs/tests"}})");
  LayerResult absolute = ConfigurationLayerFromSettings(Dir());
  ASSERT_EQ(absolute.err, nullptr) << absolute.err->Text();
  EXPECT_EQ(*absolute.layer->GetIfExists("TestGeneration.TestsPath").value.As<std::string>(), "/abs/tests");

  // A settings file that cannot be read.
  std::filesystem::remove(dir_ / ".kelvatrix" / "settings.json");
  std::filesystem::create_directories(dir_ / ".kelvatrix" / "settings.json");
  LayerResult unreadable = ConfigurationLayerFromSettings(Dir());
  ASSERT_NE(unreadable.err, nullptr);
  EXPECT_NE(unreadable.err->Text().find("is a directory"), std::string::npos) << unreadable.err->Text();
  LayerResult read = FromFile(AllSettings(), (dir_ / ".kelvatrix" / "settings.json").string());
  ASSERT_NE(read.err, nullptr);
  EXPECT_NE(read.err->Text().find("read " + (dir_ / ".kelvatrix" / "settings.json").string() + ": is a directory"),
            std::string::npos)
      << read.err->Text();
}

// What is read stays bounded: a sparse 3 GB file is refused after its first MiB.
TEST_F(SettingsFileTest, ALargeFileIsRefusedByItsSize) {
  WriteSettings("{}");
  std::filesystem::resize_file(dir_ / ".kelvatrix" / "settings.json", std::uintmax_t{3} << 30);
  LayerResult r = ConfigurationLayerFromSettings(Dir());
  EXPECT_EQ(r.layer, nullptr);
  ASSERT_NE(r.err, nullptr);
  EXPECT_TRUE(ContainsError(r.err, ErrFileTooLarge)) << r.err->Text();
  WriteSettings(R"({"LLM.Model": ")" + std::string(kMaxSettingsFileSize - 20, 'm') + R"("})");
  EXPECT_EQ(ConfigurationLayerFromSettings(Dir()).err, nullptr);
}

TEST_F(SettingsFileTest, FromMapTakesKeysAsTheyStand) {
  std::map<std::string, Value> nested{{"TestGeneration", std::map<std::string, Value>{}}};
  LayerResult r = FromMap(AllSettings(), nested);
  ASSERT_NE(r.err, nullptr);
  EXPECT_TRUE(ContainsError(r.err, ErrKeyDoesNotExist));
  LayerResult ok = FromMap(AllSettings(), {{"LLM.Provider.Token", std::string("t")}});
  EXPECT_EQ(ok.err, nullptr);
  LayerResult secret = FromMap(AllSettings(), {{"LLM.Provider.Token", 123456.0}});
  ASSERT_NE(secret.err, nullptr);
  EXPECT_EQ(secret.err->Text().find("123456"), std::string::npos) << secret.err->Text();
}

TEST_F(SettingsFileTest, OffsetPathForURL) {
  EXPECT_EQ(OffsetPathForURL("https://git.example.com/team/repo.git", Dir()).offset, "src/git.example.com/team/repo/");
  EXPECT_EQ(OffsetPathForURL("http://localhost:8080/repo", Dir()).offset, "src/repo/");
  EXPECT_EQ(OffsetPathForURL("", "/home/user/project/").offset, "src/project/");
  OffsetResult bad = OffsetPathForURL("https://host.example/../../etc", Dir());
  EXPECT_TRUE(ContainsError(bad.err, ErrNotAPathOffset));
  OffsetResult unparsable = OffsetPathForURL("https://user:secret@host.example:x/repo", Dir());
  ASSERT_TRUE(unparsable.err);
  EXPECT_EQ(unparsable.err->Text().find("secret"), std::string::npos) << unparsable.err->Text();
  EXPECT_NE(unparsable.err->Text().find("xxxxx"), std::string::npos) << unparsable.err->Text();
  std::filesystem::create_directories(dir_ / "src");
  EXPECT_EQ(OffsetPathForURL("https://git.example.com/team/repo.git", Dir()).offset, "");
  WriteSettings(R"({"PathOffset": "src/a/"})");
  EXPECT_EQ(OffsetPathForURL("https://git.example.com/team/repo.git", Dir()).offset, "src/a/");
}

}  // namespace
}  // namespace kelvatrix::model::config
