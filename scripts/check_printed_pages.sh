#!/usr/bin/env bash
# Prints every report of the sample project as a user would, with LibreOffice, and checks that
# the paper holds the laid-out pages: for item-name modes 1 and 3, on the template's paper and
# on A3 landscape, every unit's saved workbook is converted to PDF headless, and the PDF must
# have as many pages as the layout made, page k holding "第k页 共n页".
#
#   scripts/check_printed_pages.sh QZV_REPORT [WORK_DIR]
#
# QZV_REPORT is the built qzv-report. Needs soffice (libreoffice-calc-nogui), pdfinfo and
# pdftotext (poppler-utils) and sqlite3; scripts/setup.sh installs them. Each run gives
# LibreOffice a profile folder of its own, so runs at the same time do not clash. Exits 1 and
# names every unit and page that does not print as laid out.
set -euo pipefail
report=$1
work=${2:-}
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
for tool in soffice pdfinfo pdftotext sqlite3; do
  command -v "$tool" >/dev/null || { echo "check_printed_pages: $tool is missing" >&2; exit 1; }
done

mkdir -p "$work/mode1"
"$report" sample "$work/mode1/sample.db" >/dev/null
cp -r "$work/mode1" "$work/mode3"
sqlite3 "$work/mode3/sample.db" "UPDATE mark SET qdmc_dyfs = 3"

units=$("$report" units | awk '{print $1}')
failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

for mode in 1 3; do
  for paper in template a3-landscape; do
    out="$work/out-$mode-$paper"
    mkdir -p "$out"
    paperArgs=()
    [ "$paper" = a3-landscape ] && paperArgs=(--paper A3 --landscape)
    : >"$out/pages"
    for unit in $units; do
      # The result line: UNIT: ROWS rows, PAGES pages -> FILE
      line=$("$report" run "$unit" --project "$work/mode$mode/sample.db" --out "$out/$unit.xlsx" \
        "${paperArgs[@]}")
      pages=$(sed -n 's/.*, \([0-9][0-9]*\) pages\{0,1\}.*/\1/p' <<<"$line")
      [ -n "$pages" ] || { fail "mode $mode, $paper, $unit: no page count in \"$line\""; continue; }
      echo "$unit $pages" >>"$out/pages"
    done
    # One LibreOffice run converts the whole set.
    soffice --headless "-env:UserInstallation=file://$work/lo-$mode-$paper" \
      --convert-to pdf --outdir "$out" "$out"/*.xlsx >"$out/soffice.log" 2>&1 ||
      fail "mode $mode, $paper: soffice failed: $(tail -n 3 "$out/soffice.log")"
    while read -r unit pages; do
      pdf="$out/$unit.pdf"
      where="mode $mode, $paper, $unit"
      [ -f "$pdf" ] || { fail "$where: no PDF"; continue; }
      printed=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
      if [ "$printed" != "$pages" ]; then
        fail "$where: $pages pages laid out, $printed printed"
        continue
      fi
      for ((k = 1; k <= pages; k++)); do
        if ! pdftotext -f "$k" -l "$k" -layout "$pdf" - | grep -F "第${k}页 共${pages}页" >/dev/null; then
          fail "$where: page $k does not read 第${k}页 共${pages}页"
        fi
      done
    done <"$out/pages"
    echo "mode $mode, $paper: $(wc -l <"$out/pages") units checked" >&2
  done
done
if [ "$failures" -gt 0 ]; then
  echo "check_printed_pages: $failures failures" >&2
  exit 1
fi
echo "check_printed_pages: every unit prints its laid-out pages" >&2
