// Feeds arbitrary bytes to the .xlsx reader: it may reject them with Error, but must not crash,
// hang or allocate without bound, and what it accepts must be a model the writer's side can
// rely on (styles that exist, merges ordered, page breaks ascending).
//
// Two kinds of input, by the first byte: odd, the rest is taken as the file itself (zip
// damage, the archive's structure); even, the rest is split at NUL bytes into the worksheet,
// styles, shared strings and workbook parts of a well-formed archive built around them, so
// that mutations reach the XML past the archive's CRC checks.
//
// Run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQZV_FUZZ=ON && ninja -C build-fuzz
//   build-fuzz/xlsx_reader_fuzz -max_total_time=60 -max_len=65536 \
//       -dict=fuzz/xlsx_reader_fuzz.dict CORPUS_DIR fuzz/xlsx_reader_seeds
#include <qzv/qzv.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/sheet/xlsx.h"

namespace {

void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A zip archive of stored (not deflated) entries.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& parts) {
  std::string out, directory;
  for (const auto& [name, data] : parts) {
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto size = static_cast<std::uint32_t>(data.size());
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, 0);  // stored
    Put32(out, 0);  // time and date
    Put32(out, crc);
    Put32(out, size);
    Put32(out, size);
    Put16(out, static_cast<std::uint32_t>(name.size()));
    Put16(out, 0);
    out += name;
    out += data;
    Put32(directory, 0x02014b50);
    Put16(directory, 20);
    Put16(directory, 20);
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, crc);
    Put32(directory, size);
    Put32(directory, size);
    Put16(directory, static_cast<std::uint32_t>(name.size()));
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, offset);
    directory += name;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<std::uint32_t>(parts.size()));
  Put16(out, static_cast<std::uint32_t>(parts.size()));
  Put32(out, static_cast<std::uint32_t>(directory.size()));
  Put32(out, directoryOffset);
  Put16(out, 0);
  return out;
}

std::string Structured(const std::string& input) {
  std::vector<std::string> pieces(4);
  std::size_t k = 0;
  for (char c : input) {
    if (c == '\0' && k + 1 < pieces.size()) {
      ++k;
    } else {
      pieces[k] += c;
    }
  }
  if (pieces[3].empty()) {
    pieces[3] =
        R"(<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  }
  const std::string rels =
      R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
      R"(<Relationship Id="rId2" Type="x/styles" Target="styles.xml"/>)"
      R"(<Relationship Id="rId3" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
  return StoredZip({{"xl/worksheets/sheet1.xml", pieces[0]},
                    {"xl/styles.xml", pieces[1]},
                    {"xl/sharedStrings.xml", pieces[2]},
                    {"xl/workbook.xml", pieces[3]},
                    {"xl/_rels/workbook.xml.rels", rels}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string bytes = (data[0] & 1) != 0 ? rest : Structured(rest);
  qzv::sheet::SheetModel model;
  try {
    model = qzv::sheet::LoadXlsxFromMemory(bytes, "fuzz.xlsx");
  } catch (const qzv::Error&) {
    return 0;
  }
  for (const auto& row : model.rows) {
    for (const auto& cell : row.cells) {
      if (cell.style >= model.styles.size()) std::abort();
    }
  }
  for (std::size_t i = 0; i < model.merges.size(); ++i) {
    const auto& m = model.merges[i];
    if (m.row1 < 1 || m.col1 < 1 || m.row1 > m.row2 || m.col1 > m.col2) std::abort();
    if (i > 0) {
      const auto& p = model.merges[i - 1];
      if (p.row1 > m.row1 || (p.row1 == m.row1 && p.col1 > m.col1)) std::abort();
    }
  }
  for (std::size_t i = 1; i < model.pageBreaks.size(); ++i) {
    if (model.pageBreaks[i - 1] >= model.pageBreaks[i]) std::abort();
  }
  return 0;
}
