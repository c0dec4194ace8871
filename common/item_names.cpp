#include "common/item_names.h"

#include <cstdint>
#include <limits>
#include <string>

namespace qzv {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// The mode and the keys are 32-bit integers in the host's database; a wider value is refused
// rather than cut to a different number.
std::int32_t ToInt32(std::int64_t value, const std::string& what) {
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw Error(what + ": " + std::to_string(value) + " is out of the range of a 32-bit integer");
  }
  return static_cast<std::int32_t>(value);
}

// A field read as a 32-bit integer; a value that is no number fails naming `what`.
std::int32_t IntegerOf(const Variant& value, const std::string& what) {
  std::int64_t whole = 0;
  try {
    whole = value.AsInteger();
  } catch (const Error& e) {
    throw Error(what + ": " + e.what());
  }
  return ToInt32(whole, what);
}

bool IsIdName(const std::string& name) {
  return name.size() == 2 && (name[0] == 'I' || name[0] == 'i') &&
         (name[1] == 'D' || name[1] == 'd');
}

// A key of the item, named in messages with the item's ID when its row holds one.
std::int32_t KeyOf(const db::RecordCursor& item, const char* field) {
  std::string what = std::string("QD.") + field;
  for (int i = 0; i < item.FieldCount(); ++i) {
    if (IsIdName(item.FieldName(i))) {
      what += " of the bill item with ID " + item.Field(i).AsText();
      break;
    }
  }
  return IntegerOf(item.FieldByName(field), what);
}

}  // namespace

std::int32_t ReadItemNameMode(Connection& connection) {
  db::Query query(connection);
  query.SetSQL("select qdmc_dyfs From mark");
  query.Open();
  if (query.Eof()) return 0;
  return IntegerOf(query.Field(0), "mark.qdmc_dyfs");
}

std::string KeyFilter(std::int32_t key1, std::int32_t key2, std::int32_t key3, std::int32_t key4) {
  // Built from integers only, so the condition can stand in the statement text.
  const std::int32_t keys[] = {key1, key2, key3, key4};
  std::string filter;
  for (int i = 0; i < 4; ++i) {
    if (keys[i] == 0) continue;
    if (!filter.empty()) filter += " AND ";
    filter += "(key" + std::to_string(i + 1) + " = " + std::to_string(keys[i]) + ")";
  }
  return filter;
}

std::string ContentLineNames(std::int32_t key1, std::int32_t key2, std::int32_t key3,
                             std::int32_t key4, Connection& connection) {
  const std::string filter = KeyFilter(key1, key2, key3, key4);
  if (filter.empty()) return std::string();
  db::Query query(connection);
  query.SetSQL("SELECT * FROM QD WHERE (key0 = 1) AND (lbbz = 3) AND " + filter +
               " ORDER BY key0, key1, key2, key3, key4");
  query.Open();
  std::string names;
  const int count = query.RecordCount();
  for (int i = 0; i < count; ++i) {
    names += query.FieldByName("xmmc").AsText();
    names += kLineBreak;
    query.Next();
  }
  return names;
}

ItemNamer::ItemNamer(Connection& connection, std::int32_t mode, ItemNameModes known)
    : connection_(connection), mode_(mode), known_(known), workContent_(connection) {
  // The item's ID is bound, never spliced into the text: an ID may be text of any content.
  workContent_.SetSQL("select * from qd_gznr where qdid=?");
}

std::string ItemNamer::ComposeItemName(const db::RecordCursor& item) {
  const bool usesWorkContent = mode_ >= 2 && mode_ <= 6;
  const bool listsContentLines = mode_ == 7 && known_ == ItemNameModes::kOneToSeven;
  if (!usesWorkContent && !listsContentLines) return item.FieldByName("xmmc").AsText();

  if (listsContentLines) {
    std::string name = item.FieldByName("xmmc").AsText();
    name += kLineBreak;
    name += ContentLineNames(KeyOf(item, "key1"), KeyOf(item, "key2"), KeyOf(item, "key3"),
                             KeyOf(item, "key4"), connection_);
    return name;
  }

  workContent_.Close();
  workContent_.Open({item.FieldByName("ID")});
  const bool found = !workContent_.Eof();
  auto text = [&](const char* field) {
    return found ? workContent_.FieldByName(field).AsText() : std::string();
  };
  switch (mode_) {
    case 2:
      return item.FieldByName("xmmc").AsText() + std::string(kLineBreak) + text("gznr");
    case 3:
      return item.FieldByName("xmmc").AsText() + std::string(kLineBreak) + text("gznr") +
             std::string(kLineBreak) + text("xmtz");
    case 4:
      return text("gznr");
    case 5:
      return item.FieldByName("xmmc").AsText() + std::string(kLineBreak) + text("xmtz");
    default:  // 6
      return item.FieldByName("xmmc").AsText() + std::string(kLineBreak) + text("qdms");
  }
}

}  // namespace qzv
