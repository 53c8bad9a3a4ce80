/*
 * Packs entries into a ZIP archive in memory with libzip, and can write the result to a file. The
 * archive is built over a growable memory source, closed so that libzip produces its bytes, and
 * then read back from that source. The source is therefore held by a reference of its own, which
 * each path after the open must release.
 */
#include "osutils/zip_archive.h"

#include <zip.h>

#include <ctime>

#include "model/errors/error.h"
#include "osutils/files.h"

namespace kelvatrix::osutils {

namespace {

// 1980-01-01 00:00 local time is the earliest time the archive's date fields hold;
// libzip stores local time, so the fixed value is made in local time too.
time_t FixedTime() {
  // `tm_year` counts from 1900, and -1 leaves it to mktime to find out whether summer time
  // applies.
  std::tm t{};
  t.tm_year = 80;
  t.tm_mon = 0;
  t.tm_mday = 1;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

Error ZipError(zip_error_t* e, const std::string& what) {
  std::string text = "zip: " + what + ": " + zip_error_strerror(e);
  return NewError(text);
}

Error ArchiveError(zip_t* za, const std::string& what) { return ZipError(zip_get_error(za), what); }

}  // namespace

ZipResult BuildZipArchive(const std::vector<ZipEntry>& entries) {
  // libzip writes nothing for an archive without entries; an empty archive is its
  // end record alone.
  if (entries.empty()) return {std::string("PK\x05\x06", 4) + std::string(18, '\0'), nullptr};
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) {
    Error err = ZipError(&error, "create buffer");
    zip_error_fini(&error);
    return {{}, err};
  }
  zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!za) {
    Error err = ZipError(&error, "open archive");
    zip_error_fini(&error);
    zip_source_free(buffer);
    return {{}, err};
  }
  zip_error_fini(&error);
  // zip_close and zip_discard each give up the archive's reference; without this extra one the
  // buffer would be gone before the read.
  zip_source_keep(buffer);  // read back after the archive is closed

  const time_t fixed = FixedTime();
  auto fail = [&](Error err) {
    zip_discard(za);
    zip_source_free(buffer);
    return ZipResult{{}, std::move(err)};
  };
  for (const auto& e : entries) {
    // The last argument 0 leaves the bytes with the caller. libzip reads them only in zip_close,
    // so `entries` must stay unchanged until then.
    zip_source_t* src = zip_source_buffer(za, e.Bytes.data(), e.Bytes.size(), 0);
    if (!src) return fail(ArchiveError(za, e.Name));
    // With ZIP_FL_OVERWRITE a repeated name replaces the earlier entry instead of failing.
    zip_int64_t idx = zip_file_add(za, e.Name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      // The archive owns the source only once the add has succeeded; until then it must be freed
      // here.
      zip_source_free(src);
      return fail(ArchiveError(za, e.Name));
    }
    auto i = static_cast<zip_uint64_t>(idx);
    if (zip_set_file_compression(za, i, ZIP_CM_DEFLATE, 9) != 0 || zip_file_set_mtime(za, i, fixed, 0) != 0 ||
        zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, (0100644u) << 16) != 0) {
      return fail(ArchiveError(za, e.Name));
    }
  }
  // A failed close leaves the archive open, so `fail` may still discard it.
  if (zip_close(za) != 0) return fail(ArchiveError(za, "close"));

  std::string out;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(buffer, &st) != 0 || zip_source_open(buffer) != 0) {
    Error err = ZipError(zip_source_error(buffer), "read archive");
    zip_source_free(buffer);
    return {{}, err};
  }
  out.resize(static_cast<std::size_t>(st.size));
  zip_int64_t n = out.empty() ? 0 : zip_source_read(buffer, out.data(), st.size);
  zip_source_close(buffer);
  Error err;
  // A short read counts as a failure too. The error text is taken before the free, since the error
  // belongs to the source.
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) err = ZipError(zip_source_error(buffer), "read archive");
  zip_source_free(buffer);
  if (err) return {{}, err};
  return {std::move(out), nullptr};
}

Error WriteZipArchive(const std::string& path, const std::vector<ZipEntry>& entries, mode_t mode) {
  ZipResult r = BuildZipArchive(entries);
  if (r.Err) return r.Err;
  return WriteFileAtomically(path, r.Bytes, mode);
}

}  // namespace kelvatrix::osutils
