// Read access to the parts of an .xlsx package held in memory.
//
// The package is a zip archive; ZipPackage lists its entries once and inflates a part on
// demand. It never trusts the sizes the archive states: every part is inflated in chunks and
// the reading stops with an Error once the part, or all parts read so far together, exceed
// the caps, so a small hostile file cannot make the reader allocate without bound.
#ifndef QZV_PLATFORM_SHEET_XLSX_ZIP_H_
#define QZV_PLATFORM_SHEET_XLSX_ZIP_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qzv::sheet::detail {

class ZipPackage {
 public:
  // Caps on inflated bytes: one part, and all parts read through one package.
  static constexpr std::uint64_t kMaxPartBytes = 128ull << 20;
  static constexpr std::uint64_t kMaxTotalBytes = 256ull << 20;

  // `bytes` must outlive the package. Throws Error (prefixed with `name`) when the bytes are
  // no zip archive.
  ZipPackage(const std::string& bytes, const std::string& name);
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  // The inflated contents of the part at `partName` ("xl/workbook.xml", no leading slash;
  // names match without regard to case), or nothing when the package has no such part.
  // Throws Error when the part is damaged, encrypted or too large.
  std::optional<std::string> Read(const std::string& partName);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qzv::sheet::detail

#endif  // QZV_PLATFORM_SHEET_XLSX_ZIP_H_
