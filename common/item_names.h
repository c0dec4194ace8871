// Item names: the name under which a bill item (a QD row with lbbz 2) is printed, composed by
// the project's item-name mode from the item's own name, its work content, item features or
// description (its first qd_gznr row) or the names of its content lines, each part on a line
// of its own. Parts are joined by CR LF and never trimmed or skipped when empty.
//
//   mode 1   xmmc
//   mode 2   xmmc CR LF gznr
//   mode 3   xmmc CR LF gznr CR LF xmtz
//   mode 4   gznr
//   mode 5   xmmc CR LF xmtz
//   mode 6   xmmc CR LF qdms
//   mode 7   xmmc CR LF and then ContentLineNames (so the name ends in CR LF), in a report that
//            knows mode 7; in a report that knows modes 1 to 6 only, xmmc
//   other    xmmc (0, negative, 8 and above)
//
// A report reads the mode once per call (ReadItemNameMode), makes one ItemNamer with it and
// calls ComposeItemName once per bill item with the item's current row. Database failures leave
// as Error; nothing is caught.
#ifndef QZV_COMMON_ITEM_NAMES_H_
#define QZV_COMMON_ITEM_NAMES_H_

#include <qzv/qzv.h>

#include <cstdint>
#include <string>

#include "platform/db/query.h"

namespace qzv {

// The project's item-name mode: the first field of the first row of
// "select qdmc_dyfs From mark" read as an integer; 0 when mark has no row or the field is NULL.
std::int32_t ReadItemNameMode(Connection& connection);

// The key condition of the content-line query: "(keyN = value)" for each of the four keys that
// is not 0, in key order, joined by " AND "; empty when all four are 0. Keys 3, 2, 0, 0 give
// "(key1 = 3) AND (key2 = 2)".
std::string KeyFilter(std::int32_t key1, std::int32_t key2, std::int32_t key3, std::int32_t key4);

// The names of the content lines (QD rows with key0 1 and lbbz 3) of the item with these keys,
// in key order, each followed by CR LF; empty when there are none. A content line matches when
// its keys equal the item's non-zero keys, whatever its other keys. For an item whose four keys
// are all 0 there is no key to match a content line by: the result is empty and nothing is
// queried.
std::string ContentLineNames(std::int32_t key1, std::int32_t key2, std::int32_t key3,
                             std::int32_t key4, Connection& connection);

// Which item-name modes the calling report knows.
enum class ItemNameModes { kOneToSix, kOneToSeven };

// Composes item names for one report call. Holds the mode and the query object of the qd_gznr
// look-up, reopened for each item.
class ItemNamer {
 public:
  ItemNamer(Connection& connection, std::int32_t mode, ItemNameModes known);

  std::int32_t mode() const { return mode_; }

  // The printed name of the bill item on the current record of `item`, a row of QD. Reads only
  // the fields the mode uses: xmmc (as text) unless the mode is 4, ID for modes 2 to 6 (its
  // first qd_gznr row, found by binding the ID as a parameter; without a row its texts are
  // empty), key1 to key4 (as integers) for mode 7.
  std::string ComposeItemName(const db::RecordCursor& item);

 private:
  Connection& connection_;
  std::int32_t mode_;
  ItemNameModes known_;
  db::Query workContent_;  // "select * from qd_gznr where qdid=?"
};

}  // namespace qzv

#endif  // QZV_COMMON_ITEM_NAMES_H_
