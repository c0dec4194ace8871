// The in-memory sheet. See memory_sheet.h for what each operation promises.
//
// Invariants kept by every operation:
//   - model_.merges is sorted by (row1, col1); no two merges overlap; every merge has more than
//     one cell; no merge reaches more than maxMergeSpan_ rows below its first row, so the merges
//     touching row r all have row1 in [r - maxMergeSpan_, r];
//   - model_.pageBreaks is ascending without duplicates;
//   - no line point lies below maxLineY_.
#include "platform/sheet/memory_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/delphi_text.h"

namespace qzv::sheet {

namespace {

// A detached holder of the merge flag. Setting it changes nothing in the sheet until the object is
// handed to ApplyFormatObject.
class MemoryFormatObject : public FormatObject {
 public:
  explicit MemoryFormatObject(bool merge) : merge_(merge) {}
  bool MergeCells() const override { return merge_; }
  void SetMergeCells(bool merge) override { merge_ = merge; }

 private:
  bool merge_;
};

// Negative sizes become 0 and large ones 32767, so a size stored by a setter is not mistaken for
// the -1 that marks a row or column without a size of its own.
std::int16_t Clamp16(int value) { return static_cast<std::int16_t>(std::clamp(value, 0, 32767)); }

[[noreturn]] void Fail(const char* op, const std::string& what) {
  throw Error(std::string(op) + ": " + what);
}

void CheckRow(const char* op, int row) {
  if (row < 1 || row > MemorySheet::kMaxRows) {
    Fail(op,
         "row " + std::to_string(row) + " is outside 1.." + std::to_string(MemorySheet::kMaxRows));
  }
}

void CheckCol(const char* op, int col) {
  if (col < 1 || col > MemorySheet::kMaxCols) {
    Fail(op, "column " + std::to_string(col) + " is outside 1.." +
                 std::to_string(MemorySheet::kMaxCols));
  }
}

std::string CellName(int row, int col) {
  return "cell (" + std::to_string(row) + ", " + std::to_string(col) + ")";
}

void CheckEdge(const char* op, const char* edge, std::int16_t code) {
  if (code < -1 || code > 2) {
    Fail(op, std::string("border code ") + std::to_string(code) + " of the " + edge +
                 " edge is not -1, 0, 1 or 2");
  }
}

// A code of -1 leaves the edge as it is, while 0 overwrites it. CheckEdge has already limited the
// code to -1..2, so the narrowing loses nothing.
void SetEdge(std::int8_t& edge, std::int16_t code) {
  if (code >= 0) edge = static_cast<std::int8_t>(code);
}

// The row is the leading key, which is what lets the binary searches elsewhere look for a row
// alone in the sorted merges.
bool MergeBefore(const Merge& a, const Merge& b) {
  return a.row1 != b.row1 ? a.row1 < b.row1 : a.col1 < b.col1;
}

// Reads one code point from UTF-8 at text[i], advancing i; a malformed sequence reads as U+FFFD
// and takes one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  // The number of continuation bytes the lead byte announces, or -1 when the byte cannot start a
  // sequence.
  const int extra = b0 < 0x80             ? 0
                    : (b0 & 0xE0) == 0xC0 ? 1
                    : (b0 & 0xF0) == 0xE0 ? 2
                    : (b0 & 0xF8) == 0xF0 ? 3
                                          : -1;
  if (extra == 0) {
    ++i;
    return b0;
  }
  // The negative case is tested first so that -1 is not added to the unsigned index. The second
  // test catches a sequence cut off by the end of the text.
  if (extra < 0 || i + extra >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte: five, four or three for one, two or three
  // continuation bytes. E4 B8 AD starts as 4, becomes 0x138 and ends as 0x4E2D.
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      // Just the lead byte is consumed, so the byte that broke the sequence is read afresh as a
      // possible start of its own.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// The bytes of an array of numbers, as the arguments of a style change.
template <typename T, std::size_t N>
std::string Bytes(const T (&values)[N]) {
  return std::string(reinterpret_cast<const char*>(values), sizeof values);
}

bool IsBlank(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }

// Characters at or above U+1100 (Hangul, CJK, full-width forms and the rest) break on their own.
bool BreaksAlone(char32_t cp) { return cp >= 0x1100; }

}  // namespace

// Brings the given model to the invariants listed at the top and derives the bounds that later
// searches rely on. The span is a distance, not a count of rows: a merge of rows 3 to 5 has span
// 2.
MemorySheet::MemorySheet(SheetModel model, std::shared_ptr<TextMeasurer> measurer)
    : model_(std::move(model)), measurer_(std::move(measurer)) {
  auto& merges = model_.merges;
  std::stable_sort(merges.begin(), merges.end(), MergeBefore);
  for (const Merge& m : merges) maxMergeSpan_ = std::max(maxMergeSpan_, m.row2 - m.row1);
  auto& breaks = model_.pageBreaks;
  // std::unique drops just neighbouring duplicates, so the sort has to come first.
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  for (const Line& line : model_.lines) {
    // New ids start above the highest one loaded, so a line added later cannot share an id with an
    // existing line.
    nextLineId_ = std::max(nextLineId_, line.id + 1);
    maxLineY_ = std::max({maxLineY_, line.y1, line.y2});
  }
}

MemorySheet::~MemorySheet() = default;

// Whoever changes the model through this reference must keep the invariants at the top of the
// file, because the merge span, the lowest line point and the next line id are not derived again.
SheetModel& MemorySheet::model() { return model_; }
const SheetModel& MemorySheet::model() const { return model_; }

// ---------------------------------------------------------------------------------------------
// Cells and selection

const Cell* MemorySheet::FindCell(int row, int col) const {
  // Row and column count from 1 and must already be checked, since 0 would index before the
  // vector. A cell that is not stored gives null, and nothing is created, unlike in CellAt.
  if (static_cast<std::size_t>(row) > model_.rows.size()) return nullptr;
  const Row& r = model_.rows[row - 1];
  if (static_cast<std::size_t>(col) > r.cells.size()) return nullptr;
  return &r.cells[col - 1];
}

// Creates the row and the cells up to the column when they are missing. The reference holds until
// the rows or this row's cells grow again, so use it before the next call that may add cells.
Cell& MemorySheet::CellAt(int row, int col) {
  if (static_cast<std::size_t>(row) > model_.rows.size()) model_.rows.resize(row);
  Row& r = model_.rows[row - 1];
  const auto cols = static_cast<std::size_t>(col);
  if (cols > r.cells.size()) {
    // A report's rows are as wide as one another: a row that grows is given the room of the
    // widest row so far at once, rather than twice what it holds, cell by cell.
    if (cols > r.cells.capacity()) r.cells.reserve(std::max(cols, widestRow_));
    r.cells.resize(cols);
    widestRow_ = std::max(widestRow_, cols);
  }
  return r.cells[col - 1];
}

// A cell that is not stored reads as style 0, the same index that PasteToSelection and CellUsed
// take as unstyled.
const CellStyle& MemorySheet::ActiveStyle() const {
  const Cell* cell = FindCell(activeRow_, activeCol_);
  return model_.styles.Get(cell ? cell->style : 0);
}

// The entries point into the maps of styleMemos_, so this must accompany each clearing of such a
// map or the pointers would dangle. The stored arguments may stay, because a null memo disables
// the entry.
void MemorySheet::ForgetRecent(RecentMemos& recent) {
  for (RecentMemo& r : recent.entries) r.memo = nullptr;
  recent.next = 0;
}

// Applies a change to each selected cell through memos that map an old style index to the new one.
// The args must encode everything the change depends on besides the cell's old style and its
// place; otherwise a result recorded for one change would be reused for a different one.
template <typename Change>
void MemorySheet::ChangeSelectionStyle(StyleChange kind, std::string_view args, bool byPlace,
                                       Change change) {
  // The same change meets the same few styles over and over (a report formats every row alike):
  // each style is changed with the same arguments and interned once. A change that depends on the
  // cell's place in the selection (borders) is known by that place too: first or last column, first
  // or last row.
  if (memoPoolSize_ > model_.styles.size()) {
    // The memos hold style indexes, which mean something else in another pool. A pool smaller than
    // after the last change is the sign that it was replaced.
    for (StyleMemos& memos : styleMemos_) memos.clear();  // the pool was replaced
    for (RecentMemos& recent : recentMemos_) ForgetRecent(recent);
  }
  // A layout repeats a few changes cell after cell, column after column: the memos of the latest
  // arguments of each kind are kept at hand, which spares hashing them again.
  const auto k = static_cast<std::size_t>(kind);
  RecentMemos& recent = recentMemos_[k];
  StyleMemo* known = nullptr;
  for (const RecentMemo& r : recent.entries) {
    if (r.memo != nullptr && r.args == args) {
      known = r.memo;
      break;
    }
  }
  if (known == nullptr) {
    StyleMemos& memos = styleMemos_[k];
    auto found = memos.find(args);
    if (found == memos.end()) {
      constexpr std::size_t kMaxMemos = 256;
      // The memos of one kind start over once 256 different argument sets are held, which bounds
      // their memory. The recent entries go with them because they point into this map.
      if (memos.size() >= kMaxMemos) {
        memos.clear();
        ForgetRecent(recent);
      }
      found = memos.emplace(std::string(args), StyleMemo{}).first;
    }
    known = &found->second;
    // The slots are filled in a ring, so the entry overwritten is the one stored longest ago. A
    // hit among the recent entries does not move it.
    RecentMemo& slot = recent.entries[recent.next];
    recent.next = (recent.next + 1) % recent.entries.size();
    slot.memo = known;
    slot.args.assign(args);
  }
  StyleMemo& memo = *known;
  const Range& s = selection_;
  for (int r = s.row1; r <= s.row2; ++r) {
    for (int c = s.col1; c <= s.col2; ++c) {
      Cell& cell = CellAt(r, c);
      // One bit for each side of the selection the cell lies on: 1 first column, 2 last column, 4
      // first row, 8 last row. A single selected cell has all four, 15; an inner cell has 0.
      const unsigned place = !byPlace ? 0u
                                      : (c == s.col1 ? 1u : 0u) | (c == s.col2 ? 2u : 0u) |
                                            (r == s.row1 ? 4u : 0u) | (r == s.row2 ? 8u : 0u);
      // The low four bits are the place and the rest is the old style. Style 5 in the top left
      // corner of a larger selection gives 5 * 16 + 5 = 85.
      const std::uint64_t key = (std::uint64_t{cell.style} << 4) | place;
      if (auto it = memo.find(key); it != memo.end()) {
        cell.style = it->second;
        continue;
      }
      // A copy is changed and interned, because the pool's entry may be shared by cells outside
      // the selection.
      CellStyle style = model_.styles.Get(cell.style);
      change(style, r, c);
      const std::uint32_t index = model_.styles.Intern(style);
      memo.emplace(key, index);
      cell.style = index;
    }
  }
  memoPoolSize_ = model_.styles.size();
}

// Also shrinks the selection to this one cell. Both checks come before the first assignment, so a
// rejected call leaves the old position and selection in place.
void MemorySheet::SetActiveCell(int row, int col) {
  CheckRow("SetActiveCell", row);
  CheckCol("SetActiveCell", col);
  activeRow_ = row;
  activeCol_ = col;
  selection_ = {row, col, row, col};
}

void MemorySheet::SetSelection(int row1, int col1, int row2, int col2) {
  CheckRow("SetSelection", row1);
  CheckCol("SetSelection", col1);
  CheckRow("SetSelection", row2);
  CheckCol("SetSelection", col2);
  // The corners may come in any order: (5, 4) and (2, 6) select rows 2 to 5 and columns 4 to 6,
  // and (2, 4) becomes the active cell.
  selection_ = {std::min(row1, row2), std::min(col1, col2), std::max(row1, row2),
                std::max(col1, col2)};
  activeRow_ = selection_.row1;
  activeCol_ = selection_.col1;
}

// ---------------------------------------------------------------------------------------------
// Sizes

std::int16_t MemorySheet::GetColWidth(int col) {
  CheckCol("GetColWidth", col);
  const auto& widths = model_.colWidthsTwips;
  // A column past the end of the list and one holding a negative width both take the sheet's
  // default.
  if (static_cast<std::size_t>(col) <= widths.size() && widths[col - 1] >= 0) {
    return widths[col - 1];
  }
  return model_.defaultColWidthTwips;
}

void MemorySheet::SetColWidth(int col, int widthTwips) {
  CheckCol("SetColWidth", col);
  auto& widths = model_.colWidthsTwips;
  // The gap is filled with -1, so setting column 5 first leaves columns 1 to 4 at the default
  // width.
  if (static_cast<std::size_t>(col) > widths.size()) widths.resize(col, -1);
  widths[col - 1] = Clamp16(widthTwips);
}

std::int16_t MemorySheet::GetRowHeight(int row) {
  CheckRow("GetRowHeight", row);
  if (static_cast<std::size_t>(row) <= model_.rows.size() &&
      model_.rows[row - 1].heightTwips >= 0) {
    return model_.rows[row - 1].heightTwips;
  }
  return model_.defaultRowHeightTwips;
}

void MemorySheet::SetRowHeight(int row, int heightTwips) {
  CheckRow("SetRowHeight", row);
  if (static_cast<std::size_t>(row) > model_.rows.size()) model_.rows.resize(row);
  model_.rows[row - 1].heightTwips = Clamp16(heightTwips);
}

// ---------------------------------------------------------------------------------------------
// Insert

void MemorySheet::InsertAtActiveCell(int kind) {
  if (kind != 3) {
    Fail("InsertAtActiveCell",
         "kind " + std::to_string(kind) + " is not supported (only 3, a whole row)");
  }
  const int at = activeRow_;
  // Nothing may be pushed beyond the last row of the sheet.
  bool full = model_.rows.size() >= static_cast<std::size_t>(kMaxRows) ||
              (!model_.pageBreaks.empty() && model_.pageBreaks.back() >= kMaxRows) ||
              maxLineY_ > static_cast<float>(kMaxRows - 1);
  // Walks back from the last merge and stops at the first one starting too high to reach the last
  // row, which the sort order and the largest span make certain for the ones before it too.
  for (auto it = model_.merges.rbegin();
       !full && it != model_.merges.rend() && it->row1 >= kMaxRows - maxMergeSpan_; ++it) {
    full = it->row2 >= kMaxRows;
  }
  // Thrown before anything has moved, so a full sheet stays unchanged.
  if (full) Fail("InsertAtActiveCell", "the sheet is full down to row " + std::to_string(kMaxRows));

  auto& rows = model_.rows;
  // When the active row lies below the stored rows there is no row content to push down, but
  // merges, breaks and lines may still need moving.
  if (static_cast<std::size_t>(at) <= rows.size()) rows.insert(rows.begin() + (at - 1), Row{});

  // Merges starting at or below the row move; those starting above it and reaching it grow.
  auto& merges = model_.merges;
  // Inserting at row 5 turns a merge of rows 5 to 6 into 6 to 7 and one of rows 3 to 5 into 3 to
  // 6, and leaves one of rows 2 to 4 alone. The merges stay sorted because the later ones all
  // shift by the same amount.
  auto first = std::lower_bound(merges.begin(), merges.end(), at,
                                [](const Merge& m, int row) { return m.row1 < row; });
  for (auto it = first; it != merges.end(); ++it) {
    ++it->row1;
    ++it->row2;
  }
  auto windowBegin = std::lower_bound(merges.begin(), first, at - maxMergeSpan_,
                                      [](const Merge& m, int row) { return m.row1 < row; });
  for (auto it = windowBegin; it != first; ++it) {
    if (it->row2 >= at) {
      ++it->row2;
      // A merge that grew may now be the longest, and the searches would miss it if the span were
      // not raised with it.
      maxMergeSpan_ = std::max(maxMergeSpan_, it->row2 - it->row1);
    }
  }

  auto& breaks = model_.pageBreaks;
  // A break at the active row itself stays and just those at greater rows move: with the active
  // row 5, breaks 3, 5, 8 become 3, 5, 9.
  for (auto it = std::upper_bound(breaks.begin(), breaks.end(), at); it != breaks.end(); ++it) {
    ++*it;
  }

  // Line heights are measured in rows from the top of the sheet, so the top edge of row 5 is at 4.
  const float edge = static_cast<float>(at - 1);  // the inserted row's top edge
  if (maxLineY_ >= edge) {
    for (Line& line : model_.lines) {
      // A line lying wholly at or below the edge moves as a whole. Otherwise the points strictly
      // below it move, which stretches a crossing line: with the edge at 2, a line from 1 to 2.5
      // becomes 1 to 3.5, while one from 1 to 2 just touches the edge and stays.
      if (std::min(line.y1, line.y2) >= edge) {
        line.y1 += 1;
        line.y2 += 1;
      } else {
        if (line.y1 > edge) line.y1 += 1;
        if (line.y2 > edge) line.y2 += 1;
      }
    }
    // This may overstate the lowest point when a line merely touched the edge from above and
    // stayed, which is harmless because the value is used as an upper bound.
    maxLineY_ += 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Merges

std::vector<std::size_t> MemorySheet::MergesOverlapping(const Range& range) const {
  // Returns the indices in ascending order, which EraseMerges depends on. They hold until the list
  // of merges next changes.
  const auto& merges = model_.merges;
  std::vector<std::size_t> found;
  // A merge starting more than the largest span above the range cannot reach it, so the scan
  // begins there instead of at the first merge.
  auto it = std::lower_bound(merges.begin(), merges.end(), range.row1 - maxMergeSpan_,
                             [](const Merge& m, int row) { return m.row1 < row; });
  for (; it != merges.end() && it->row1 <= range.row2; ++it) {
    if (it->row2 >= range.row1 && it->col1 <= range.col2 && it->col2 >= range.col1) {
      found.push_back(static_cast<std::size_t>(it - merges.begin()));
    }
  }
  return found;
}

void MemorySheet::EraseMerges(const std::vector<std::size_t>& indices) {
  auto& merges = model_.merges;
  // Erasing from the highest index down keeps the remaining indices valid. The list must therefore
  // be ascending.
  for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
    merges.erase(merges.begin() + static_cast<std::ptrdiff_t>(*it));
  }
}

// The caller must first remove the merges that overlap this one. A single cell is not a merge and
// is ignored. The largest span rises here but does not fall when merges are erased, so it may be
// too large, which costs a longer search and no wrong result.
void MemorySheet::AddMerge(const Merge& merge) {
  if (merge.row1 == merge.row2 && merge.col1 == merge.col2) return;
  auto& merges = model_.merges;
  merges.insert(std::upper_bound(merges.begin(), merges.end(), merge, MergeBefore), merge);
  maxMergeSpan_ = std::max(maxMergeSpan_, merge.row2 - merge.row1);
}

std::unique_ptr<FormatObject> MemorySheet::GetFormatObject() {
  const bool merged = !MergesOverlapping({activeRow_, activeCol_, activeRow_, activeCol_}).empty();
  return std::make_unique<MemoryFormatObject>(merged);
}

// Merges that touch the selection are removed whole, even those reaching outside it, before the
// selection is merged as one. With the flag off the call just unmerges. Cell values and styles are
// left as they are.
void MemorySheet::ApplyFormatObject(const FormatObject& format) {
  EraseMerges(MergesOverlapping(selection_));
  if (format.MergeCells()) {
    AddMerge({selection_.row1, selection_.col1, selection_.row2, selection_.col2});
  }
}

// ---------------------------------------------------------------------------------------------
// Copy and paste

void MemorySheet::CopySelection() {
  const Range& s = selection_;
  // The cast makes the multiplication 64 bits wide, and the limit is checked before the reserve
  // asks for memory for all the cells at once.
  const long long cellCount = static_cast<long long>(s.row2 - s.row1 + 1) * (s.col2 - s.col1 + 1);
  if (cellCount > 16'000'000) {
    Fail("CopySelection",
         "the selection of " + std::to_string(cellCount) + " cells is too large to copy");
  }
  Snapshot snap;
  snap.rows = s.row2 - s.row1 + 1;
  snap.cols = s.col2 - s.col1 + 1;
  snap.cells.reserve(static_cast<std::size_t>(cellCount));
  for (int r = s.row1; r <= s.row2; ++r) {
    for (int c = s.col1; c <= s.col2; ++c) {
      const Cell* cell = FindCell(r, c);
      // Cells that are not stored are copied as empty ones, so the snapshot holds exactly rows
      // times columns cells in row order, as PasteToSelection expects.
      snap.cells.push_back(cell ? *cell : Cell{});
    }
  }
  for (std::size_t i : MergesOverlapping(s)) {
    const Merge& m = model_.merges[i];
    // A merge sticking out of the selection is not copied. The others are stored relative to the
    // top left corner: with a selection starting at (3, 2), the merge (4, 2)-(4, 3) becomes (1,
    // 0)-(1, 1).
    if (m.row1 >= s.row1 && m.row2 <= s.row2 && m.col1 >= s.col1 && m.col2 <= s.col2) {
      snap.merges.push_back({m.row1 - s.row1, m.col1 - s.col1, m.row2 - s.row1, m.col2 - s.col1});
    }
  }
  // Stored once complete, so a copy that fails on the way leaves the previous one available.
  snapshot_ = std::move(snap);
}

// Needs an earlier CopySelection and a selection of exactly the copied size; there is no tiling or
// cutting. The snapshot is kept, so it can be pasted repeatedly.
void MemorySheet::PasteToSelection() {
  if (!snapshot_) Fail("PasteToSelection", "nothing has been copied");
  const Range& s = selection_;
  const Snapshot& snap = *snapshot_;
  const int rows = s.row2 - s.row1 + 1, cols = s.col2 - s.col1 + 1;
  if (rows != snap.rows || cols != snap.cols) {
    Fail("PasteToSelection", "the selection (" + std::to_string(s.row1) + ", " +
                                 std::to_string(s.col1) + ")-(" + std::to_string(s.row2) + ", " +
                                 std::to_string(s.col2) + ") has " + std::to_string(rows) + " x " +
                                 std::to_string(cols) + " cells, the copy " +
                                 std::to_string(snap.rows) + " x " + std::to_string(snap.cols));
  }
  // Clearing these first ensures that the copied merges added below overlap nothing.
  EraseMerges(MergesOverlapping(s));
  std::size_t k = 0;
  for (int r = s.row1; r <= s.row2; ++r) {
    for (int c = s.col1; c <= s.col2; ++c, ++k) {
      const Cell& from = snap.cells[k];
      // An empty, unstyled cell is not written where no cell is stored, which avoids growing the
      // sheet for nothing. Over a stored cell it is written, because it must erase what is there.
      const bool blank = from.style == 0 && std::holds_alternative<std::monostate>(from.value);
      if (blank && FindCell(r, c) == nullptr) continue;
      CellAt(r, c) = from;
    }
  }
  for (const Merge& m : snap.merges) {
    AddMerge({m.row1 + s.row1, m.col1 + s.col1, m.row2 + s.row1, m.col2 + s.col1});
  }
}

// ---------------------------------------------------------------------------------------------
// Page breaks

void MemorySheet::SetRowPageBreak(int row) {
  CheckRow("SetRowPageBreak", row);
  auto& breaks = model_.pageBreaks;
  // Inserting at the lower bound keeps the breaks ascending, and setting the same break twice
  // changes nothing.
  auto it = std::lower_bound(breaks.begin(), breaks.end(), row);
  if (it == breaks.end() || *it != row) breaks.insert(it, row);
}

// ---------------------------------------------------------------------------------------------
// Fit

TextMeasurer& MemorySheet::Measurer() {
  // Made on first need, so a sheet that was given a measurer, or is not asked to measure anything,
  // does not create the Pango one here.
  if (!measurer_) {
    // One Pango measurer for the process: its font map and caches serve every sheet.
    static std::shared_ptr<TextMeasurer> shared = MakePangoMeasurer();
    measurer_ = shared;
  }
  return *measurer_;
}

// Fills lines greedily with units: a character that breaks alone, or a run of other characters up
// to a blank or such a character. Units are measured one by one and their widths added. With 100
// available, units of 60 and 30 with a blank of 10 between them share a line; a second unit of 31
// starts a new one.
int MemorySheet::WrappedLineCount(const FontStyle& font, std::string_view line, int widthTwips) {
  TextMeasurer& m = Measurer();
  // The margin comes off both sides, and at least 1 remains so that a very narrow column still has
  // a positive width to compare with.
  const int avail = std::max(1, widthTwips - 2 * kCellMarginTwips);
  int lines = 1;
  int used = 0;          // width of the current line up to its last unit
  int pendingBlank = 0;  // blanks after that unit: they take room only before a further unit
  bool content = false;  // the current line holds a unit
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t start = i;
    const char32_t cp = NextCodePoint(line, i);
    if (IsBlank(cp)) {
      // Blanks are held back until another unit follows, so those at the end of the text add no
      // line. Those at the start count towards the first unit.
      pendingBlank += m.TextWidthTwips(font, line.substr(start, i - start));
      continue;
    }
    bool word = false;  // a run of several characters that wrap together
    if (!BreaksAlone(cp)) {
      // The look-ahead uses its own position, so the character that ends the run is left for the
      // next round of the outer loop.
      while (i < line.size()) {
        std::size_t next = i;
        const char32_t c2 = NextCodePoint(line, next);
        if (IsBlank(c2) || BreaksAlone(c2)) break;
        i = next;
        word = true;
      }
    }
    const std::string_view unit = line.substr(start, i - start);
    const int w = m.TextWidthTwips(font, unit);
    // Without the content test a first unit that is too wide would leave an empty line counted
    // before it. The blanks at a wrap are dropped instead of opening the new line.
    if (content && used + pendingBlank + w > avail) {
      ++lines;
      used = 0;
      pendingBlank = 0;
    }
    used += pendingBlank;
    pendingBlank = 0;
    if (word && used + w > avail) {
      // Wider than the line by itself: broken between characters.
      for (std::size_t p = 0; p < unit.size();) {
        const std::size_t q = p;
        NextCodePoint(unit, p);
        const int cw = m.TextWidthTwips(font, unit.substr(q, p - q));
        // The test for used avoids counting an empty line before a character wider than the whole
        // line. With 100 available, a word of five characters of 30 puts three on one line and two
        // on the next, and the following unit continues from 60.
        if (used > 0 && used + cw > avail) {
          ++lines;
          used = 0;
        }
        used += cw;
      }
    } else {
      used += w;
    }
    content = true;
  }
  return lines;
}

int MemorySheet::LineCount(const FontStyle& font, std::string_view text, bool wrap,
                           int widthTwips) {
  // Logical lines: broken at CR LF, LF and CR; a break at the very end opens an empty last line.
  int lines = 0;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // An empty logical line still counts as one, so empty text gives one line.
    lines += wrap && !line.empty() ? WrappedLineCount(font, line, widthTwips) : 1;
    if (end == text.size()) break;
    // CR LF is skipped as one break: "a", CR LF, "b", LF gives three lines, the last one empty.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// The height one cell asks of its row: its line count times the font's line height, plus padding.
// Wrapped counts are remembered because they need a measurement for each unit of the text.
int MemorySheet::CellNeedTwips(const Cell& cell, int widthTwips) {
  const CellStyle& style = model_.styles.Get(cell.style);
  const auto* text = std::get_if<std::string>(&cell.value);
  // A value that is not text takes one line, whatever the wrap flags say.
  if (text == nullptr) return Measurer().LineHeightTwips(style.font) + kFitPaddingTwips;
  const bool wrap = style.wordWrap || style.multiLine;
  if (!wrap) {
    // Without wrapping only the text's own line breaks count, and counting them measures nothing.
    return LineCount(style.font, *text, false, widthTwips) *
               Measurer().LineHeightTwips(style.font) +
           kFitPaddingTwips;
  }
  // The need depends on the style (font, wrap and multi-line flags), the width and the text
  // only, and this sheet's measurer.
  const std::uint32_t key[] = {cell.style, static_cast<std::uint32_t>(widthTwips)};
  // The two numbers take a fixed number of bytes in front of the text, so different combinations
  // cannot produce the same key. The member string is reused to save an allocation for each cell.
  fitKey_.assign(reinterpret_cast<const char*>(key), sizeof key);
  fitKey_ += *text;
  if (auto it = fitNeeds_.find(fitKey_); it != fitNeeds_.end()) return it->second;
  const int lines = LineCount(style.font, *text, true, widthTwips);
  const int need = lines * Measurer().LineHeightTwips(style.font) + kFitPaddingTwips;
  constexpr std::size_t kMaxFitNeeds = 16384;
  if (fitNeeds_.size() >= kMaxFitNeeds) fitNeeds_.clear();
  fitNeeds_.emplace(fitKey_, need);
  return need;
}

// Each row takes the largest need among its stored, non-empty cells within the columns. The
// corners may come in any order, and the checks on all four come before any row is changed.
void MemorySheet::AutoFitRowHeights(int row1, int col1, int row2, int col2, bool keepLarger) {
  const char* op = "AutoFitRowHeights";
  CheckRow(op, row1);
  CheckCol(op, col1);
  CheckRow(op, row2);
  CheckCol(op, col2);
  if (row1 > row2) std::swap(row1, row2);
  if (col1 > col2) std::swap(col1, col2);
  for (int r = row1; r <= row2; ++r) {
    const std::vector<std::size_t> merges = MergesOverlapping({r, col1, r, col2});
    int need = -1;
    const int lastCol = static_cast<std::size_t>(r) <= model_.rows.size()
                            ? std::min<int>(col2, model_.rows[r - 1].cells.size())
                            : 0;
    for (int c = col1; c <= lastCol; ++c) {
      const Cell& cell = model_.rows[r - 1].cells[c - 1];
      if (std::holds_alternative<std::monostate>(cell.value)) continue;
      int width = GetColWidth(c);
      bool counts = true;
      for (std::size_t i : merges) {
        const Merge& m = model_.merges[i];
        // The merges were looked up for this row alone, so comparing columns is enough to tell
        // whether the cell lies in one.
        if (c < m.col1 || c > m.col2) continue;
        // A merge over several rows does not set the height of a single row, and in a merge within
        // one row just the first cell counts. That cell gets the width of all merged columns,
        // including those outside the requested ones.
        if (m.row1 != m.row2 || c != m.col1) {
          counts = false;
        } else {
          width = 0;
          for (int k = m.col1; k <= m.col2; ++k) width += GetColWidth(k);
        }
        break;
      }
      if (counts) need = std::max(need, CellNeedTwips(cell, width));
    }
    // The need is still -1 when no cell counted, which includes a row whose texts all lie in
    // merges over several rows.
    if (need < 0) {
      // An empty row follows the default height.
      if (static_cast<std::size_t>(r) <= model_.rows.size() &&
          (!keepLarger || GetRowHeight(r) <= model_.defaultRowHeightTwips)) {
        // Storing -1 returns the row to the default height. With keepLarger a row taller than the
        // default keeps its height instead.
        model_.rows[r - 1].heightTwips = -1;
      }
      continue;
    }
    std::int16_t height = Clamp16(need);
    // The current height may be the sheet's default, so with keepLarger a row is not fitted below
    // the default unless it already was lower.
    if (keepLarger) height = std::max(height, GetRowHeight(r));
    SetRowHeight(r, height);
  }
}

// ---------------------------------------------------------------------------------------------
// Formats

void MemorySheet::SetBorder(std::int16_t outline, std::int16_t left, std::int16_t right,
                            std::int16_t top, std::int16_t bottom, std::int16_t inside,
                            std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  const char* op = "SetBorder";
  CheckEdge(op, "outline", outline);
  CheckEdge(op, "left", left);
  CheckEdge(op, "right", right);
  CheckEdge(op, "top", top);
  CheckEdge(op, "bottom", bottom);
  CheckEdge(op, "inside", inside);
  const Range s = selection_;
  // An inside code of 0 is treated like -1, so it leaves the inner edges as they are, whereas an
  // outline code of 0 overwrites the outer ones.
  const std::int16_t in = inside > 0 ? inside : -1;
  // Holds the adjusted inside code, so 0 and -1 share one memo. These six values and the cell's
  // place are all that the change depends on.
  const std::int16_t codes[] = {outline, left, right, top, bottom, in};
  ChangeSelectionStyle(StyleChange::kBorder, Bytes(codes), true,
                       [&](CellStyle& style, int r, int c) {
                         BorderStyle& b = style.border;
                         // The order matters: the side codes go to each cell first, then outline
                         // and inside override them where they are not -1. For columns 2 to 4 with
                         // left 1, outline 2 and inside -1, column 2 ends with left edge 2, and
                         // columns 3 and 4 with 1.
                         SetEdge(b.left, left);
                         SetEdge(b.right, right);
                         SetEdge(b.top, top);
                         SetEdge(b.bottom, bottom);
                         SetEdge(b.left, c == s.col1 ? outline : in);
                         SetEdge(b.right, c == s.col2 ? outline : in);
                         SetEdge(b.top, r == s.row1 ? outline : in);
                         SetEdge(b.bottom, r == s.row2 ? outline : in);
                       });
}

void MemorySheet::SetFont(const std::string& name, std::int32_t charSet, std::int16_t sizePoints,
                          bool bold, bool italic, bool underline, bool strikeout,
                          std::int32_t color, bool outline, bool shadow) {
  if (name.empty()) Fail("SetFont", "the font name is empty");
  if (sizePoints < 1 || sizePoints > 409) {
    Fail("SetFont", "font size " + std::to_string(sizePoints) + " is outside 1..409 points");
  }
  // Sizes are stored in twentieths of a point: 12 becomes 240, and the largest, 409, becomes 8180,
  // which fits 16 bits.
  FontStyle font{name,      charSet, static_cast<std::int16_t>(sizePoints * 20),
                 bold,      italic,  underline,
                 strikeout, color,   outline,
                 shadow};
  const std::int32_t numbers[] = {charSet,   sizePoints, bold,    italic, underline,
                                  strikeout, color,      outline, shadow};
  // The fixed-size numbers come first and the name of varying length last, so two different fonts
  // cannot give the same arguments.
  fontArgs_.assign(reinterpret_cast<const char*>(numbers), sizeof numbers);
  fontArgs_ += name;
  ChangeSelectionStyle(StyleChange::kFont, fontArgs_, false,
                       [&](CellStyle& style, int, int) { style.font = font; });
}

// Reads the active cell alone, not the whole selection. The size comes back in twentieths of a
// point although SetFont takes points, so a font set with 12 reads as 240.
void MemorySheet::GetFont(std::string& name, std::int32_t& charSet, std::int16_t& sizeTwentieths,
                          bool& bold, bool& italic, bool& underline, bool& strikeout,
                          std::int32_t& color, bool& outline, bool& shadow) {
  const FontStyle& f = ActiveStyle().font;
  name = f.name;
  charSet = f.charSet;
  sizeTwentieths = f.sizeTwentieths;
  bold = f.bold;
  italic = f.italic;
  underline = f.underline;
  strikeout = f.strikeout;
  color = f.color;
  outline = f.outline;
  shadow = f.shadow;
}

void MemorySheet::SetAlignment(std::int16_t hAlign, bool wordWrap, std::int16_t vAlign,
                               std::int16_t orientation) {
  if (hAlign < kHAlignGeneral || hAlign > kHAlignCenterAcross) {
    Fail("SetAlignment", "horizontal alignment " + std::to_string(hAlign) + " is not 1..7");
  }
  if (vAlign < kVAlignTop || vAlign > kVAlignBottom) {
    Fail("SetAlignment", "vertical alignment " + std::to_string(vAlign) + " is not 1..3");
  }
  const std::int16_t codes[] = {hAlign, wordWrap, vAlign, orientation};
  ChangeSelectionStyle(StyleChange::kAlignment, Bytes(codes), false,
                       [&](CellStyle& style, int, int) {
                         style.hAlign = hAlign;
                         style.wordWrap = wordWrap;
                         style.vAlign = vAlign;
                         style.orientation = orientation;
                       });
}

void MemorySheet::GetAlignment(std::int16_t& hAlign, bool& wordWrap, std::int16_t& vAlign,
                               std::int16_t& orientation) {
  const CellStyle& s = ActiveStyle();
  hAlign = s.hAlign;
  wordWrap = s.wordWrap;
  vAlign = s.vAlign;
  orientation = s.orientation;
}

std::string MemorySheet::NumberFormat() { return ActiveStyle().numberFormat; }

void MemorySheet::SetNumberFormat(std::string_view format) {
  // An empty format is stored as General, so both spellings share the same memo and lead to the
  // same style.
  const std::string_view text = format.empty() ? std::string_view("General") : format;
  ChangeSelectionStyle(StyleChange::kNumberFormat, text, false,
                       [&](CellStyle& style, int, int) { style.numberFormat = text; });
}

void MemorySheet::SetMultiLineFlag(bool multiLine) {
  // The memos are kept apart by kind, so the same "1" used for the page label flag does not
  // collide with this one.
  ChangeSelectionStyle(StyleChange::kMultiLine, multiLine ? "1" : "0", false,
                       [&](CellStyle& style, int, int) { style.multiLine = multiLine; });
}

void MemorySheet::SetPageLabelFlag(bool pageLabel) {
  ChangeSelectionStyle(StyleChange::kPageLabel, pageLabel ? "1" : "0", false,
                       [&](CellStyle& style, int, int) { style.pageLabel = pageLabel; });
}

// ---------------------------------------------------------------------------------------------
// Values

std::string MemorySheet::Text() {
  const Cell* cell = FindCell(activeRow_, activeCol_);
  if (!cell) return {};
  if (const auto* text = std::get_if<std::string>(&cell->value)) return *text;
  if (const auto* number = std::get_if<double>(&cell->value)) return FloatToStr(*number);
  return {};
}

void MemorySheet::SetText(std::string_view text) {
  if (text.empty()) {
    // Emptying a cell that was never written creates nothing.
    if (FindCell(activeRow_, activeCol_)) CellAt(activeRow_, activeCol_).value = std::monostate{};
    return;
  }
  // Replaces the value and leaves the style alone. Text that looks like a number stays text;
  // Number converts it on reading.
  CellAt(activeRow_, activeCol_).value = std::string(text);
}

double MemorySheet::Number() {
  const Cell* cell = FindCell(activeRow_, activeCol_);
  if (!cell) return 0;
  if (const auto* number = std::get_if<double>(&cell->value)) return *number;
  if (const auto* text = std::get_if<std::string>(&cell->value)) {
    // Text of blanks counts as 0, like an empty cell, whereas other text that does not parse
    // throws instead of passing for 0.
    if (Trim(*text).empty()) return 0;
    double value = 0;
    if (!TryStrToFloat(*text, value)) {
      Fail("Number", CellName(activeRow_, activeCol_) + " holds the text '" + *text +
                         "', which is no number");
    }
    return value;
  }
  return 0;
}

void MemorySheet::SetNumber(double value) {
  // Checked before CellAt, so a rejected value does not create the cell either.
  if (!std::isfinite(value)) {
    Fail("SetNumber", CellName(activeRow_, activeCol_) + ": the value is not a finite number");
  }
  CellAt(activeRow_, activeCol_).value = value;
}

// ---------------------------------------------------------------------------------------------
// Lines

int MemorySheet::AddDrawingObject(int kind, float x1, float y1, float x2, float y2) {
  const char* op = "AddDrawingObject";
  if (kind != 1) {
    Fail(op, "kind " + std::to_string(kind) + " is not supported (only 1, a line)");
  }
  for (float v : {x1, y1, x2, y2}) {
    // NaN needs the explicit test, because both comparisons are false for it and would let it
    // through.
    if (!std::isfinite(v) || v < 0 || v > static_cast<float>(kMaxRows)) {
      Fail(op, "coordinate " + std::to_string(v) + " is outside the sheet");
    }
  }
  const int id = nextLineId_++;
  model_.lines.push_back({id, x1, y1, x2, y2, 0});
  // InsertAtActiveCell relies on this bound to refuse a full sheet and to skip the lines when none
  // reaches the inserted row.
  maxLineY_ = std::max({maxLineY_, y1, y2});
  return id;
}

void MemorySheet::SelectDrawingObject(int id) {
  const auto& lines = model_.lines;
  if (std::none_of(lines.rbegin(), lines.rend(), [id](const Line& l) { return l.id == id; })) {
    Fail("SelectDrawingObject", "there is no drawing object " + std::to_string(id));
  }
  // The id is kept rather than a pointer, because adding lines may move them in memory.
  selectedLine_ = id;
}

void MemorySheet::SetDrawingObjectOption(std::int16_t option) {
  auto& lines = model_.lines;
  auto it = std::find_if(lines.rbegin(), lines.rend(),
                         [this](const Line& l) { return l.id == selectedLine_; });
  // Id 0 stands for no selection, so it is refused even if the model holds a line with that id.
  if (selectedLine_ == 0 || it == lines.rend()) {
    Fail("SetDrawingObjectOption", "no drawing object is selected");
  }
  it->option = option;
}

// ---------------------------------------------------------------------------------------------
// Page and visibility

double MemorySheet::PrintLeftMargin() { return model_.page.leftMarginInches; }
double MemorySheet::PrintTopMargin() { return model_.page.topMarginInches; }
double MemorySheet::PrintRightMargin() { return model_.page.rightMarginInches; }
double MemorySheet::PrintBottomMargin() { return model_.page.bottomMarginInches; }

bool MemorySheet::Visible() { return model_.visible; }
void MemorySheet::SetVisible(bool visible) { model_.visible = visible; }

// ---------------------------------------------------------------------------------------------
// Extent

namespace {

// An empty cell with a style of its own counts as used.
bool CellUsed(const Cell& cell) {
  return cell.style != 0 || !std::holds_alternative<std::monostate>(cell.value);
}

}  // namespace

// The last row touched by a merge is the starting bound, so the scan from the bottom looks just at
// the rows below it and stops at the first one in use. A row with a height of its own counts even
// without cells. Page breaks and lines do not count, and an empty sheet gives 0.
int MemorySheet::LastRow() {
  int last = 0;
  for (const Merge& m : model_.merges) last = std::max(last, m.row2);
  for (int r = static_cast<int>(model_.rows.size()); r > last; --r) {
    const Row& row = model_.rows[r - 1];
    if (row.heightTwips != -1 || std::any_of(row.cells.begin(), row.cells.end(), CellUsed)) {
      return r;
    }
  }
  return last;
}

int MemorySheet::LastCol() {
  int last = 0;
  for (const Merge& m : model_.merges) last = std::max(last, m.col2);
  for (const Row& row : model_.rows) {
    // Each row is scanned just down to the widest column found so far: once column 6 is known, a
    // row of five cells is not looked at. Column widths do not count.
    for (int c = static_cast<int>(row.cells.size()); c > last; --c) {
      if (CellUsed(row.cells[c - 1])) {
        last = c;
        break;
      }
    }
  }
  return last;
}

}  // namespace qzv::sheet
