#pragma once
// Test support for the asset installation and the update check: a capture of the
// plain-text log, gzip and zip bytes, and a saved process environment.

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "log/log.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd::testing {

/// Collects the plain-text log at debug level while it lives.
class LogCapture {
 public:
  LogCapture() : before_(log::GetLevel()), lines_(std::make_shared<Lines>()) {
    log::SetOutput(lines_);
    log::SetFormatter(std::make_shared<log::PlainTextFormatter>());
    log::SetLevel(log::DebugLevel);
  }
  ~LogCapture() {
    log::SetOutput(log::Stderr());
    log::SetFormatter(std::make_shared<log::JSONFormatter>());
    log::SetLevel(before_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Text() const { return lines_->Text(); }
  bool Has(const std::string& line) const { return Text().find(line + "\n") != std::string::npos; }

 private:
  class Lines final : public log::Writer {
   public:
    Error Write(std::string_view text) override {
      std::lock_guard lock(mu_);
      text_ += text;
      return nullptr;
    }
    std::string Text() const {
      std::lock_guard lock(mu_);
      return text_;
    }

   private:
    mutable std::mutex mu_;
    std::string text_;
  };
  log::Level before_;
  std::shared_ptr<Lines> lines_;
};

/// Restores the named environment variables when it goes out of scope.
class SavedEnvironment {
 public:
  explicit SavedEnvironment(std::vector<std::string> names) {
    for (auto& name : names) {
      const char* v = std::getenv(name.c_str());
      saved_.emplace_back(std::move(name), v != nullptr ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~SavedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

/// `bytes` as one gzip stream.
inline std::string Gzip(std::string_view bytes) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

/// One entry of a test archive, with the Unix mode (type and permission bits) it
/// records.
struct ZipMember {
  std::string Name;
  std::string Bytes;
  unsigned Mode = 0100644;
};

/// A zip archive of the members, written by libzip with exactly the given names.
inline std::string Zip(const std::vector<ZipMember>& members) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_source_keep(buffer);
  for (const auto& m : members) {
    zip_source_t* src = zip_source_buffer(za, m.Bytes.data(), m.Bytes.size(), 0);
    zip_int64_t i = zip_file_add(za, m.Name.c_str(), src, ZIP_FL_ENC_RAW);
    EXPECT_GE(i, 0) << m.Name;
    zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, m.Mode << 16);
  }
  EXPECT_EQ(zip_close(za), 0);
  zip_stat_t st;
  zip_stat_init(&st);
  zip_source_stat(buffer, &st);
  zip_source_open(buffer);
  std::string out(static_cast<std::size_t>(st.size), '\0');
  zip_source_read(buffer, out.data(), st.size);
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return out;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd::testing
