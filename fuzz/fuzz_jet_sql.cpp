// Feeds arbitrary statements to the Jet translation: it may reject a statement with Error, but
// must not crash, and a statement without quotes, brackets or "DELETE *" must come out as it
// went in.
#include <qzv/qzv.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/db/jet_sql.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string jet(reinterpret_cast<const char*>(data), size);
  std::string sqlite;
  try {
    sqlite = qzv::db::TranslateJetSql(jet);
  } catch (const qzv::Error&) {
    return 0;
  }
  if (jet.find_first_of("\"[*") == std::string::npos && sqlite != jet) std::abort();
  return 0;
}
