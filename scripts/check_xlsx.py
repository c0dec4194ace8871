#!/usr/bin/env python3
"""Prints what an .xlsx file holds, one fact a line, as read by openpyxl.

The tests of the library's .xlsx writer compare these lines with what they saved, so that
the files are checked by a reader that is not the library's own. Usage:

    python3 scripts/check_xlsx.py FILE

Lines, for every worksheet in order:
    sheet NAME
    default_row_height POINTS
    col LETTER[:LETTER] width=WIDTH | hidden (columns with a stated width; width as stored)
    row N height=POINTS | hidden             (rows with a stated height)
    cell REF | VALUE | FONT | ALIGN | NUMFMT | BORDER
        VALUE  "-", "s TEXT" (\\n, \\r and \\\\ escaped) or "n NUMBER" (Python float repr)
        FONT   NAME SIZE [b] [i] [u] [s] [#RRGGBB]
        ALIGN  HORIZONTAL VERTICAL [wrap] [rot=N]
        BORDER LEFT RIGHT TOP BOTTOM [diagup]   (each the edge style or "-")
    merge A1:B2                              (sorted)
    margins left=L right=R top=T bottom=B header=H footer=F
    page paper=N orientation=O
    print scale=N fit_to_page=B              (N the print scale in percent, or "none")
    breaks R1 R2 ...                         (rows that start a page, 1-based)
"""

import re
import sys

import openpyxl
from openpyxl.utils import get_column_letter
from openpyxl.worksheet import _reader

# openpyxl undoes the escaped underscore "_x005F_" in shared strings only; an inline string
# (the writer saves its texts so) is read here by the same rule, so both read alike.
_parse_cell = _reader.WorkSheetParser.parse_cell


def _parse_cell_unescaping_inline(self, element):
    cell = _parse_cell(self, element)
    if element.get("t") == "inlineStr" and isinstance(cell["value"], str):
        cell["value"] = cell["value"].replace("x005F_", "")
    return cell


_reader.WorkSheetParser.parse_cell = _parse_cell_unescaping_inline

ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")


def text(value):
    # Texts in the file escape the control characters XML cannot carry as _xHHHH_. openpyxl
    # leaves those escapes in the text (it only unescapes a literal "_x" sequence), so they are
    # decoded here; an escape of a printable character is a literal text and stays.
    value = ESCAPE.sub(lambda m: chr(int(m.group(1), 16)) if int(m.group(1), 16) < 0x20
                       else m.group(0), value)
    return value.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")


def number(value):
    return repr(float(value))


def value_of(cell):
    v = cell.value
    if v is None:
        return "-"
    if isinstance(v, bool):
        return "n " + number(int(v))
    if isinstance(v, (int, float)):
        return "n " + number(v)
    return "s " + text(str(v))


def font_of(cell):
    f = cell.font
    parts = [str(f.name), "%g" % float(f.sz or 11)]
    if f.b:
        parts.append("b")
    if f.i:
        parts.append("i")
    if f.u and f.u != "none":
        parts.append("u")
    if f.strike:
        parts.append("s")
    color = f.color
    if color is not None and color.type == "rgb" and isinstance(color.rgb, str):
        rgb = color.rgb[-6:].upper()
        if rgb != "000000":
            parts.append("#" + rgb)
    return " ".join(parts)


def align_of(cell):
    a = cell.alignment
    parts = [a.horizontal or "general", a.vertical or "bottom"]
    if a.wrap_text:
        parts.append("wrap")
    if a.text_rotation:
        parts.append("rot=%d" % a.text_rotation)
    return " ".join(parts)


def border_of(cell):
    b = cell.border
    parts = [(side.style if side is not None and side.style else "-")
             for side in (b.left, b.right, b.top, b.bottom)]
    if b.diagonalUp and b.diagonal is not None and b.diagonal.style:
        parts.append("diagup")
    return " ".join(parts)


def describe(path):
    wb = openpyxl.load_workbook(path)
    out = []
    for ws in wb.worksheets:
        out.append("sheet " + ws.title)
        out.append("default_row_height %g" % float(ws.sheet_format.defaultRowHeight))
        for dim in sorted(ws.column_dimensions.values(), key=lambda d: d.min or 0):
            if not dim.min:
                continue
            letters = get_column_letter(dim.min)
            if dim.max and dim.max > dim.min:
                letters += ":" + get_column_letter(dim.max)
            if dim.hidden:
                out.append("col %s hidden" % letters)
            elif dim.width is not None:
                out.append("col %s width=%s" % (letters, repr(float(dim.width))))
        for index, dim in sorted(ws.row_dimensions.items()):
            if dim.hidden:
                out.append("row %d hidden" % index)
            elif dim.ht is not None:
                out.append("row %d height=%g" % (index, float(dim.ht)))
        for row in ws.iter_rows():
            for cell in row:
                if cell.__class__.__name__ == "MergedCell":
                    continue
                if cell.value is None and not cell.has_style:
                    continue
                out.append(" | ".join(["cell " + cell.coordinate, value_of(cell), font_of(cell),
                                       align_of(cell), cell.number_format, border_of(cell)]))
        for merged in sorted(str(r) for r in ws.merged_cells.ranges):
            out.append("merge " + merged)
        m = ws.page_margins
        out.append("margins left=%g right=%g top=%g bottom=%g header=%g footer=%g"
                   % (m.left, m.right, m.top, m.bottom, m.header, m.footer))
        out.append("page paper=%s orientation=%s"
                   % (ws.page_setup.paperSize, ws.page_setup.orientation or "default"))
        out.append("print scale=%s fit_to_page=%s"
                   % (ws.page_setup.scale if ws.page_setup.scale is not None else "none",
                      bool(ws.sheet_properties.pageSetUpPr is not None
                           and ws.sheet_properties.pageSetUpPr.fitToPage)))
        breaks = [brk.id + 1 for brk in ws.row_breaks.brk]
        out.append("breaks" + "".join(" %d" % b for b in breaks))
    return out


def main(argv):
    if len(argv) != 1:
        sys.stderr.write("usage: check_xlsx.py FILE\n")
        return 2
    for line in describe(argv[0]):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
