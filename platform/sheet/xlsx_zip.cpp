// The zip side of the .xlsx reader: minizip over an in-memory stream, with size caps.
#include "platform/sheet/xlsx_zip.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

#include "qzv/qzv.h"

namespace qzv::sheet::detail {

namespace {

// The stream minizip reads: a view of the caller's bytes with a position.
struct MemoryStream {
  // Not owned: the caller's string has to outlive every read, because the callbacks go back to it
  // each time.
  const std::string* bytes;
  std::uint64_t position = 0;
};

// The stream already exists and arrives as opaque, so opening only rewinds it and hands the same
// pointer back as the handle. Any mode but plain reading is refused.
voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void* /*filename*/, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  auto* stream = static_cast<MemoryStream*>(opaque);
  stream->position = 0;
  return stream;
}

uLong ZCALLBACK MemoryRead(voidpf /*opaque*/, voidpf handle, void* buf, uLong size) {
  auto* stream = static_cast<MemoryStream*>(handle);
  const std::uint64_t length = stream->bytes->size();
  // Position may equal the length after a seek to the end. This test also keeps the subtraction
  // below from wrapping.
  if (stream->position >= length) return 0;
  // A request past the end is cut short: with 10 bytes, position 8 and size 4, it copies 2 and
  // returns 2.
  const std::uint64_t n = std::min<std::uint64_t>(size, length - stream->position);
  std::memcpy(buf, stream->bytes->data() + stream->position, n);
  stream->position += n;
  return static_cast<uLong>(n);
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemoryTell(voidpf /*opaque*/, voidpf handle) {
  return static_cast<MemoryStream*>(handle)->position;
}

// Returns 0 on success and -1 on failure, in which case the position stays as it was.
long ZCALLBACK MemorySeek(voidpf /*opaque*/, voidpf handle, ZPOS64_T offset, int origin) {
  auto* stream = static_cast<MemoryStream*>(handle);
  const std::uint64_t length = stream->bytes->size();
  std::uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = stream->position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = length;
      break;
    default:
      return -1;
  }
  // Written as a subtraction so that base + offset cannot overflow. With length 100, base 60 and
  // offset 50, 60 > 50 fails; offset 40 lands exactly on the end and passes.
  if (offset > length || base > length - offset) return -1;
  stream->position = base + offset;
  return 0;
}

// Nothing to release, since the stream belongs to Impl.
int ZCALLBACK MemoryClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for negative values, which a plain char can hold for
  // non-ASCII bytes.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

struct ZipPackage::Impl {
  std::string name;
  MemoryStream stream;
  unzFile zip = nullptr;
  std::unordered_map<std::string, unz64_file_pos> entries;  // by lower-case name
  // Grows over the life of the package and is never reset, so reading the same part twice counts
  // twice.
  std::uint64_t totalRead = 0;

  // Here rather than in ~ZipPackage: a constructor that fails after the open runs no
  // destructor of its own.
  ~Impl() {
    if (zip != nullptr) unzClose(zip);
  }

  [[noreturn]] void Fail(const std::string& what) const { throw Error(name + ": " + what); }
};

ZipPackage::ZipPackage(const std::string& bytes, const std::string& name)
    : impl_(std::make_unique<Impl>()) {
  impl_->name = name;
  impl_->stream.bytes = &bytes;
  zlib_filefunc64_def functions{};
  functions.zopen64_file = MemoryOpen;
  functions.zread_file = MemoryRead;
  functions.zwrite_file = MemoryWrite;
  functions.ztell64_file = MemoryTell;
  functions.zseek64_file = MemorySeek;
  functions.zclose_file = MemoryClose;
  functions.zerror_file = MemoryError;
  // The address stays valid because Impl lives on the heap and is never moved while the archive is
  // open.
  functions.opaque = &impl_->stream;
  impl_->zip = unzOpen2_64(name.c_str(), &functions);
  if (impl_->zip == nullptr) impl_->Fail("not an .xlsx file (no readable zip archive)");

  // One pass over the central directory; an archive with an absurd number of entries is no
  // workbook.
  constexpr std::size_t kMaxEntries = 10000;
  int rc = unzGoToFirstFile(impl_->zip);
  while (rc == UNZ_OK) {
    if (impl_->entries.size() >= kMaxEntries) impl_->Fail("too many entries in the zip archive");
    char entryName[1024];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(impl_->zip, &info, entryName, sizeof entryName, nullptr, 0, nullptr,
                                0) != UNZ_OK) {
      impl_->Fail("damaged zip directory");
    }
    unz64_file_pos pos{};
    if (unzGetFilePos64(impl_->zip, &pos) != UNZ_OK) impl_->Fail("damaged zip directory");
    // minizip writes no terminator when the name fills the buffer, so a longer name is cut to 1023
    // bytes.
    entryName[sizeof entryName - 1] = '\0';
    // emplace keeps the first entry when two names differ only by case, or not at all.
    impl_->entries.emplace(Lower(entryName), pos);
    rc = unzGoToNextFile(impl_->zip);
  }
  // Running off the end of the list is the normal way out; any other code means the walk broke off
  // early.
  if (rc != UNZ_END_OF_LIST_OF_FILE) impl_->Fail("damaged zip directory");
}

ZipPackage::~ZipPackage() = default;

std::optional<std::string> ZipPackage::Read(const std::string& partName) {
  auto it = impl_->entries.find(Lower(partName));
  if (it == impl_->entries.end()) return std::nullopt;
  unzFile zip = impl_->zip;
  // Jumps straight to the saved directory position instead of searching by name.
  if (unzGoToFilePos64(zip, &it->second) != UNZ_OK) impl_->Fail(partName + ": damaged zip entry");
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    impl_->Fail(partName + ": damaged zip entry");
  }
  // Bit 0 of the zip flags marks an encrypted entry.
  if (info.flag & 1u) impl_->Fail(partName + ": encrypted zip entries are not supported");
  // Method 0 is stored data, which minizip copies through unchanged.
  if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
    impl_->Fail(partName + ": unsupported zip compression method " +
                std::to_string(info.compression_method));
  }
  if (unzOpenCurrentFile(zip) != UNZ_OK) impl_->Fail(partName + ": damaged zip entry");

  std::string out;
  char buffer[65536];
  for (;;) {
    const int n = unzReadCurrentFile(zip, buffer, sizeof buffer);
    if (n < 0) {
      unzCloseCurrentFile(zip);
      impl_->Fail(partName + ": damaged zip data");
    }
    if (n == 0) break;
    impl_->totalRead += static_cast<std::uint64_t>(n);
    // Checked before the append, so out never grows past the part cap; at most one 64 KB buffer is
    // inflated beyond it. Reaching a cap exactly is allowed: two parts of 128 MB fit, and the next
    // byte read from any part fails.
    if (out.size() + static_cast<std::size_t>(n) > kMaxPartBytes ||
        impl_->totalRead > kMaxTotalBytes) {
      unzCloseCurrentFile(zip);
      impl_->Fail(partName + ": inflates to more than the reader accepts (" +
                  std::to_string(kMaxPartBytes >> 20) + " MB a part, " +
                  std::to_string(kMaxTotalBytes >> 20) + " MB in all)");
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  // minizip compares the CRC on close, and only once the entry was read to its end, which the loop
  // above ensures. The result therefore has to be checked before out is returned.
  if (unzCloseCurrentFile(zip) != UNZ_OK) impl_->Fail(partName + ": damaged zip data (CRC)");
  return out;
}

}  // namespace qzv::sheet::detail
