#!/usr/bin/env python3
"""Writes the report templates host/templates/UNIT.xlsx.

A template is what the host loads into the sheet before it calls a report's layout: title
rows 1 to 3 (the project-name cell (3, 1) and the page-number cells at the right end of row 3),
the column-heading rows, the data-format row that carries every column's data format, and
the report's closing rows (page subtotal row, total row). The layout reads the column widths,
row heights and formats from these rows, so they are the report's look. The columns are as wide as the widest texts a large project
writes into them where they do not wrap: the page-number cells (with the empty cells left of them)
take "第8888页 共8888页", a numbering column its largest number, a unit column "100m单线".

Each report unit has one function below, registered in TEMPLATES, that fills a worksheet.
Run:  python3 host/templates/make_templates.py [UNIT ...] [--out DIR]
Without units it writes every template. The output is byte-for-byte reproducible (fixed
timestamps), so a regenerated template only differs where its function changed.
"""

import argparse
import datetime
import io
import os
import sys
import zipfile

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, Side
from openpyxl.utils import get_column_letter

FONT_NAME = "宋体"
CHARSET_GB2312 = 134
FIXED_TIME = datetime.datetime(2024, 1, 1, 0, 0, 0)

THIN = Side(style="thin")
THICK = Side(style="medium")  # the sheet's "thick" edge (border code 2)
NONE = Side(style=None)


def font(size=10, bold=False):
    return Font(name=FONT_NAME, charset=CHARSET_GB2312, size=size, bold=bold)


def align(horizontal="center", vertical="center", wrap=False):
    return Alignment(horizontal=horizontal, vertical=vertical, wrap_text=wrap)


def box(left=THIN, right=THIN, top=THIN, bottom=THIN):
    return Border(left=left, right=right, top=top, bottom=bottom)


def set_cell(ws, row, col, value=None, *, font_=None, alignment=None, border=None,
             number_format=None):
    cell = ws.cell(row=row, column=col)
    if value is not None:
        cell.value = value
    cell.font = font_ or font()
    cell.alignment = alignment or align()
    if border is not None:
        cell.border = border
    if number_format is not None:
        cell.number_format = number_format
    return cell


def page_setup(ws, *, landscape=False, left=0.5, right=0.4, top=0.6, bottom=0.6):
    """A4, the given orientation and margins in inches; header and footer 0.3."""
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_setup.orientation = "landscape" if landscape else "portrait"
    ws.page_margins.left = left
    ws.page_margins.right = right
    ws.page_margins.top = top
    ws.page_margins.bottom = bottom
    ws.page_margins.header = 0.3
    ws.page_margins.footer = 0.3


def column_widths(ws, pixels):
    """Column widths in whole pixels (15 twips each), stored the way a spreadsheet stores them:
    in 7-pixel digits of the default font, padding included, in 1/256 steps."""
    for index, px in enumerate(pixels, start=1):
        ws.column_dimensions[get_column_letter(index)].width = int(px / 7 * 256) / 256


def row_heights(ws, heights):
    """Heights in points by row number."""
    for row, height in heights.items():
        ws.row_dimensions[row].height = height


def edge_border(col, ncols, top=THIN, bottom=THIN):
    """Thin lines inside, thick outer left and right edges."""
    return box(left=THICK if col == 1 else THIN, right=THICK if col == ncols else THIN,
               top=top, bottom=bottom)


def title_rows(ws, title, ncols, page_cols):
    """Rows 1 to 3: the title merged across, a blank row, the project-name cell (3, 1) and the
    page-number cells `page_cols` (one column, or a pair merged)."""
    set_cell(ws, 1, 1, title, font_=font(18, bold=True), alignment=align())
    ws.merge_cells(start_row=1, start_column=1, end_row=1, end_column=ncols)
    set_cell(ws, 3, 1, "工程名称：", alignment=align("left"))
    first, last = page_cols
    set_cell(ws, 3, first, "第1页 共1页", alignment=align("right"))
    if last > first:
        set_cell(ws, 3, last, alignment=align("right"))
        ws.merge_cells(start_row=3, start_column=first, end_row=3, end_column=last)


# ---- report units ------------------------------------------------------------------------

def ctjj_ysb1(ws):
    """Norm-line budget table: seven columns, heading rows 1 to 5, data-format row 6, page
    subtotal row 7, total row 8."""
    ncols = 7
    ws.title = "预算表"
    title_rows(ws, "预 算 表", ncols, (6, 7))

    # Column headings: columns 1 to 5 over rows 4 and 5, the amount columns under one caption.
    captions = ["序号", "定额编号", "项目名称", "单位", "工程量"]
    for col, caption in enumerate(captions, start=1):
        border = edge_border(col, ncols, top=THICK)
        set_cell(ws, 4, col, caption, font_=font(10, bold=True), border=border)
        set_cell(ws, 5, col, font_=font(10, bold=True), border=border)
        ws.merge_cells(start_row=4, start_column=col, end_row=5, end_column=col)
    for col in (6, 7):
        set_cell(ws, 4, col, "金额（元）" if col == 6 else None, font_=font(10, bold=True),
                 border=edge_border(col, ncols, top=THICK))
    ws.merge_cells(start_row=4, start_column=6, end_row=4, end_column=7)
    set_cell(ws, 5, 6, "综合单价", font_=font(10, bold=True), border=edge_border(6, ncols))
    set_cell(ws, 5, 7, "合价", font_=font(10, bold=True), border=edge_border(7, ncols))

    # Data-format row: each column's font, alignment and number format.
    data_formats = [
        (align("center"), None),
        (align("center"), None),
        (align("left", wrap=True), None),
        (align("center"), None),
        (align("right"), "0.000"),
        (align("right"), "0.00"),
        (align("right"), "0.00"),
    ]
    for col, (alignment, number_format) in enumerate(data_formats, start=1):
        set_cell(ws, 6, col, alignment=alignment, border=edge_border(col, ncols),
                 number_format=number_format)

    # Page subtotal row and total row: thin top, thick bottom.
    for row, label in ((7, "本页小计"), (8, "合计")):
        for col in range(1, ncols + 1):
            set_cell(ws, row, col, label if col == 3 else None,
                     alignment=align("center") if col == 3 else align("right"),
                     border=edge_border(col, ncols, top=THIN, bottom=THICK),
                     number_format="0.00" if col == 7 else None)

    column_widths(ws, [55, 75, 230, 70, 80, 80, 95])
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 17.75, 5: 17.75, 6: 17.75, 7: 17.75, 8: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws)


def norm_line_variant(ws, *, title, groups, row5, widths, page_cols, sum_col, labels,
                      landscape):
    """A norm-line budget table variant: heading rows 1 to 5, data-format row 6, page subtotal
    row 7 and total row 8, laid out like the seven-column table. `groups` lists the captions of
    row 4 as (first column, last column, caption): a one-column caption with no row-5 caption
    spans both heading rows, a wider one stands over the row-5 captions `row5` (column ->
    caption). The page sums and the total go into column `sum_col`; `labels` are the captions
    of the page subtotal row and the total row, written into column 3."""
    ncols = len(widths)
    title_rows(ws, title, ncols, page_cols)
    bold = font(10, bold=True)
    for first, last, caption in groups:
        for col in range(first, last + 1):
            border = edge_border(col, ncols, top=THICK)
            set_cell(ws, 4, col, caption if col == first else None, font_=bold,
                     alignment=align(wrap=True), border=border)
            set_cell(ws, 5, col, row5.get(col), font_=bold, alignment=align(wrap=True),
                     border=edge_border(col, ncols))
        if first == last and first not in row5:
            ws.merge_cells(start_row=4, start_column=first, end_row=5, end_column=first)
        elif last > first:
            ws.merge_cells(start_row=4, start_column=first, end_row=4, end_column=last)

    # Data-format row: number, code and unit centred, the name left and wrapped, quantities to
    # three decimals, prices and amounts to two.
    for col in range(1, ncols + 1):
        if col == 3:
            alignment, number_format = align("left", wrap=True), None
        elif col <= 4:
            alignment, number_format = align("center"), None
        else:
            alignment, number_format = align("right"), "0.000" if col == 5 else "0.00"
        set_cell(ws, 6, col, alignment=alignment, border=edge_border(col, ncols),
                 number_format=number_format)

    for row, label in ((7, labels[0]), (8, labels[1])):
        for col in range(1, ncols + 1):
            set_cell(ws, row, col, label if col == 3 else None,
                     alignment=align("center") if col == 3 else align("right"),
                     border=edge_border(col, ncols, top=THIN, bottom=THICK),
                     number_format="0.00" if col == sum_col else None)

    column_widths(ws, widths)
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 17.75, 5: 17.75, 6: 17.75, 7: 17.75, 8: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws, landscape=landscape)


LEADING_CAPTIONS = [(1, 1, "序号"), (2, 2, "定额编号"), (3, 3, "项目名称"), (4, 4, "单位"),
                    (5, 5, "工程量")]


def ctjj_ysb2(ws):
    """Norm-line budget table with labour cost: nine columns; the page sums add the composite
    amount of column 8 and stand in column 9, so the closing rows say which amount they sum."""
    ws.title = "预算表"
    norm_line_variant(
        ws, title="预 算 表", landscape=False, page_cols=(8, 9), sum_col=9,
        groups=LEADING_CAPTIONS + [(6, 7, "单价（元）"), (8, 9, "合价（元）")],
        row5={6: "综合单价", 7: "其中：人工费", 8: "综合合价", 9: "其中：人工费"},
        widths=[55, 70, 200, 70, 65, 70, 70, 80, 80],
        labels=("本页小计（综合合价）", "合计（综合合价）"))
    # "其中：人工费" takes two lines in its column.
    row_heights(ws, {5: 27})


def ctjj_ysb3(ws):
    """Norm-line budget table with base price: nine columns; the page sums add the composite
    amount of column 9."""
    ws.title = "预算表"
    norm_line_variant(
        ws, title="预 算 表", landscape=False, page_cols=(8, 9), sum_col=9,
        groups=LEADING_CAPTIONS + [(6, 7, "基价（元）"), (8, 9, "综合价（元）")],
        row5={6: "单价", 7: "合价", 8: "单价", 9: "合价"},
        widths=[55, 70, 200, 70, 65, 70, 80, 70, 80],
        labels=("本页小计", "合计"))


def ctjj_ysb4(ws):
    """Norm-line budget table by cost component: twelve columns, landscape; the page sums add
    the total amount of column 12."""
    ws.title = "预算表"
    norm_line_variant(
        ws, title="预 算 表", landscape=True, page_cols=(11, 12), sum_col=12,
        groups=LEADING_CAPTIONS + [(6, 6, "综合单价（元）"), (7, 12, "合价（元）")],
        row5={7: "人工费", 8: "材料费", 9: "机械费", 10: "管理费", 11: "利润", 12: "合计"},
        widths=[55, 75, 260, 70, 70, 80, 75, 75, 75, 75, 75, 85],
        labels=("本页小计", "合计"))


def ctjj_ysb5(ws):
    """Norm-line budget table by cost component with main material: fourteen columns,
    landscape. Column 11 shows the main material per unit again (the value of column 7), and
    its caption says so. The page sums add the total amount of column 14."""
    ws.title = "预算表"
    norm_line_variant(
        ws, title="预 算 表", landscape=True, page_cols=(13, 14), sum_col=14,
        groups=LEADING_CAPTIONS + [(6, 7, "单价（元）"), (8, 12, "费用组成（元）"),
                                   (13, 13, "利润（元）"), (14, 14, "合计（元）")],
        row5={6: "综合单价", 7: "主材单价", 8: "人工费", 9: "材料费", 10: "机械费",
              11: "主材单价", 12: "管理费"},
        widths=[55, 70, 180, 70, 65, 70, 65, 65, 65, 65, 65, 65, 65, 85],
        labels=("本页小计", "合计"))


# ---- budget and quantity reports -------------------------------------------------------------

def gb_zsgclylb(ws):
    """Works quantity overview: seven columns, title rows 1 to 3, one column-heading row 4, the
    data-format row 5 and the footer row 6, merged across, whose text the layout follows with
    the total in Chinese capitals. Column 2, the item name, takes what the page width leaves."""
    ncols = 7
    ws.title = "工程量一览表"
    title_rows(ws, "工 程 量 一 览 表", ncols, (6, 7))
    ws.merge_cells(start_row=3, start_column=1, end_row=3, end_column=5)
    captions = ["序号", "工程项目", "工程量", "单位", "单价（元）", "工程造价（元）", "备注"]
    for col, caption in enumerate(captions, start=1):
        set_cell(ws, 4, col, caption, font_=font(10, bold=True), alignment=align(wrap=True),
                 border=edge_border(col, ncols, top=THICK))
    data_formats = [("center", False, None), ("left", True, None), ("right", False, "0.000"),
                    ("center", False, None), ("right", False, "0.00"), ("right", False, "0.00"),
                    ("left", True, None)]
    for col, (horizontal, wrap, number_format) in enumerate(data_formats, start=1):
        set_cell(ws, 5, col, alignment=align(horizontal, wrap=wrap),
                 border=edge_border(col, ncols), number_format=number_format)
    for col in range(1, ncols + 1):
        set_cell(ws, 6, col, "工程造价合计（大写）：" if col == 1 else None,
                 alignment=align("left"), border=edge_border(col, ncols, bottom=THICK))
    ws.merge_cells(start_row=6, start_column=1, end_row=6, end_column=ncols)
    column_widths(ws, [47, 250, 75, 45, 75, 95, 80])
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 27, 5: 17.75, 6: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws)


def gb_gclqdmxb_hzcf(ws):
    """Bill detail table with main materials: thirteen columns, landscape, heading rows 1 to 5
    and the data-format row 6, which the layout pushes below the data to close the last page.
    One page-number cell, (3, 12). Columns 8 to 13 are the cost breakdown per unit (on a
    main-material line, column 11 holds its amount). Column 3, the name, takes what the page
    width leaves."""
    ncols = 13
    ws.title = "工程量清单明细表"
    title_rows(ws, "工 程 量 清 单 明 细 表", ncols, (12, 12))
    # The page-number text is wider than its cell: it runs on into the empty cell left of it.
    ws.merge_cells(start_row=3, start_column=1, end_row=3, end_column=10)
    bold = font(10, bold=True)
    row4 = {1: "序号", 2: "项目编码", 3: "项目名称", 4: "单位", 5: "工程量", 6: "金额（元）",
            8: "综合单价组成（元）"}
    row5 = {6: "综合单价", 7: "合价", 8: "人工费", 9: "材料费", 10: "机械费", 11: "主材费",
            12: "管理费", 13: "利润"}
    for col in range(1, ncols + 1):
        set_cell(ws, 4, col, row4.get(col), font_=bold, alignment=align(wrap=True),
                 border=edge_border(col, ncols, top=THICK))
        set_cell(ws, 5, col, row5.get(col), font_=bold, alignment=align(wrap=True),
                 border=edge_border(col, ncols))
    for col in range(1, 6):
        ws.merge_cells(start_row=4, start_column=col, end_row=5, end_column=col)
    ws.merge_cells(start_row=4, start_column=6, end_row=4, end_column=7)
    ws.merge_cells(start_row=4, start_column=8, end_row=4, end_column=13)
    data_format_row(ws, 6, [("center", False, None), ("left", False, None),
                            ("left", True, None), ("center", False, None),
                            ("right", False, "0.000")] + [("right", False, "0.00")] * 8,
                    ncols, bottom=THICK)
    column_widths(ws, [43, 100, 220, 64, 65, 65, 80, 55, 55, 55, 65, 65, 55])
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 17.75, 5: 17.75, 6: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws, landscape=True)


# ---- material and equipment reports ----------------------------------------------------------

def heading_cells(ws, row, captions, ncols, top=THICK, bottom=THIN):
    """Column captions in one row, bold, thin lines inside and thick outer edges; a caption of
    None leaves the cell empty (under a merge)."""
    for col, caption in enumerate(captions, start=1):
        set_cell(ws, row, col, caption, font_=font(10, bold=True), alignment=align(wrap=True),
                 border=edge_border(col, ncols, top=top, bottom=bottom))


def data_format_row(ws, row, formats, ncols, bottom=THIN):
    """The data-format row: per column (horizontal alignment, wrap, number format)."""
    for col, (horizontal, wrap, number_format) in enumerate(formats, start=1):
        set_cell(ws, row, col, font_=font(9), alignment=align(horizontal, wrap=wrap),
                 border=edge_border(col, ncols, bottom=bottom), number_format=number_format)


def material_title_rows(ws, title, title_cols, page_cols):
    """Rows 1 to 3 with the title merged over `title_cols` columns, the project-name cell (3, 1)
    merged up to the column before the page-number cells."""
    title_rows(ws, title, title_cols, page_cols)
    ws.merge_cells(start_row=3, start_column=1, end_row=3, end_column=page_cols[0] - 1)


def closing_row(ws, row, label, label_col, ncols, number_col=None):
    for col in range(1, ncols + 1):
        set_cell(ws, row, col, label if col == label_col else None,
                 alignment=align("center") if col == label_col else align("right"),
                 border=edge_border(col, ncols, top=THIN, bottom=THICK),
                 number_format="0.00" if col == number_col else None)


def zycltjb(ws):
    """Main-materials statistics table: eight columns, one column-heading row 4, data-format
    row 5, page subtotal row 6 and total row 7 (both summed in column 7). Column 3, the unit,
    takes what the page width leaves."""
    ncols = 8
    ws.title = "主要材料统计表"
    material_title_rows(ws, "主 要 材 料 统 计 表", ncols, (7, 8))
    heading_cells(ws, 4, ["材料编码", "材料名称", "单位", "数量", "预算价（元）", "合价（元）",
                          "市场价（元）", "价差（元）"], ncols)
    data_format_row(ws, 5, [("center", False, None), ("left", True, None),
                            ("center", False, None), ("right", False, "0.000"),
                            ("right", False, "0.00"), ("right", False, "0.00"),
                            ("right", False, "0.00"), ("right", False, "0.00")], ncols)
    closing_row(ws, 6, "本页小计", 2, ncols, number_col=7)
    closing_row(ws, 7, "合计", 2, ncols, number_col=7)
    column_widths(ws, [80, 150, 70, 73, 73, 73, 73, 73])
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 27, 5: 17.75, 6: 17.75, 7: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws)


def main_materials_headings(ws, captions, row5, merged, ncols):
    """Column-heading rows 4 and 5: `captions` in row 4, `row5` in row 5; the listed columns
    merged over both rows."""
    heading_cells(ws, 4, captions, ncols, bottom=THIN)
    heading_cells(ws, 5, row5, ncols, top=THIN)
    for col in merged:
        ws.merge_cells(start_row=4, start_column=col, end_row=5, end_column=col)


def gb_zycljgb_hzjc(ws):
    """Main-materials price table: eight columns, heading rows 1 to 5, data-format row 6. The
    title rows span columns 1 to 6, as later pages copy them; the page-number cell is (3, 5).
    Column 3, the name, takes what the page width leaves."""
    ncols = 8
    ws.title = "主要材料价格表"
    material_title_rows(ws, "主 要 材 料 价 格 表", 6, (5, 6))
    main_materials_headings(
        ws, ["序号", "材料编码", "材料名称", "规格型号", "单位", "数量", "价格（元）", None],
        [None, None, None, "特殊要求", None, None, "单价", "合价"], (1, 2, 3, 5, 6), ncols)
    ws.merge_cells(start_row=4, start_column=7, end_row=4, end_column=8)
    data_format_row(ws, 6, [("center", False, None), ("center", False, None),
                            ("left", True, None), ("left", True, None), ("center", False, None),
                            ("right", False, "0.000"), ("right", False, "0.00"),
                            ("right", False, "0.00")], ncols, bottom=THICK)
    column_widths(ws, [40, 85, 130, 120, 55, 75, 75, 90])
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 17.75, 5: 17.75, 6: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws)


def gb_zycltjb_hzjc(ws):
    """Main-materials price-difference table: nine columns, heading rows 1 to 5, data-format
    row 6; the page-number cell is (3, 8). Column 3, the model and size, takes what the page
    width leaves."""
    ncols = 9
    ws.title = "主要材料价差表"
    material_title_rows(ws, "主 要 材 料 价 差 表", ncols, (8, 9))
    main_materials_headings(
        ws, ["材料编码", "材料名称", "规格型号", "单位", "数量", "预算价（元）", "市场价（元）",
             "单价价差（元）", "价差合计（元）"],
        [None, None, "特殊要求", None, None, None, None, None, None],
        (1, 2, 4, 5, 6, 7, 8, 9), ncols)
    data_format_row(ws, 6, [("center", False, None), ("left", True, None), ("left", True, None),
                            ("center", False, None), ("right", False, "0.000"),
                            ("right", False, "0.00"), ("right", False, "0.00"),
                            ("right", False, "0.00"), ("right", False, "0.00")], ncols,
                    bottom=THICK)
    column_widths(ws, [70, 125, 110, 40, 60, 60, 60, 60, 75])
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 17.75, 5: 17.75, 6: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws)


def resource_list(ws, title, sheet_name, captions, formats, widths, page_col):
    """A list straight from the resource summary: heading rows 1 to 4 and the data-format row 5,
    which the layout pushes below the data as the total row (label in column 2, total in the
    last column). Column 2, the name, takes what the page width leaves."""
    ncols = len(captions)
    ws.title = sheet_name
    material_title_rows(ws, title, ncols, (page_col, ncols))
    heading_cells(ws, 4, captions, ncols)
    data_format_row(ws, 5, formats, ncols, bottom=THICK)
    column_widths(ws, widths)
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 27, 5: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws)


def ot_sbmxb(ws):
    """Equipment detail list: eight columns; page-number cell (3, 7)."""
    resource_list(
        ws, "设 备 明 细 表", "设备明细表",
        ["设备编码", "设备名称", "单位", "数量", "预算价（元）", "市场价（元）", "价差（元）",
         "价差合计（元）"],
        [("center", False, None), ("left", True, None), ("center", False, None),
         ("right", False, "0.000"), ("right", False, "0.00"), ("right", False, "0.00"),
         ("right", False, "0.00"), ("right", False, "0.00")],
        [85, 200, 40, 65, 65, 65, 65, 80], 7)


def ot_wjjchzb(ws):
    """Unpriced-materials summary: six columns; page-number cell (3, 5)."""
    resource_list(
        ws, "未 计 价 材 料 汇 总 表", "未计价材料汇总表",
        ["材料编码", "材料名称", "单位", "数量", "市场价（元）", "合价（元）"],
        [("center", False, None), ("left", True, None), ("center", False, None),
         ("right", False, "0.000"), ("right", False, "0.00"), ("right", False, "0.00")],
        [85, 280, 45, 80, 80, 95], 5)


# ---- works budget table and composite unit-price budget analysis ---------------------------

def gb_zsgcysb(ws):
    """Works budget table: fourteen columns, landscape; heading rows 1 to 5, data-format row 6 and
    the total row 7, which the layout keeps below the data and copies to the foot of every full
    page. Columns 1-2 carry the row number (merged on bill items, "分项" and the number on norm
    lines); column 3, the name, takes what the page width leaves. The total row's caption spans
    columns 1-2 and its amount, written into (7, 3), columns 3 to 14."""
    ncols = 14
    ws.title = "工程预算表"
    material_title_rows(ws, "工 程 预 算 表", ncols, (13, 14))
    bold = font(10, bold=True)
    # (first column, last column, caption of row 4); the captions of row 5 stand under the one
    # caption that spans several columns in row 4 alone.
    groups = [(1, 2, "序号"), (3, 3, "项目名称"), (4, 4, "单位"), (5, 5, "定额号"),
              (6, 6, "工程量"), (7, 7, "单价"), (8, 10, "其中"), (11, 11, "综合费用"),
              (12, 12, "综合单价"), (13, 13, "合价"), (14, 14, "备注")]
    row5 = {8: "人工费", 9: "材料费", 10: "机械费"}
    for first, last, caption in groups:
        for col in range(first, last + 1):
            set_cell(ws, 4, col, caption if col == first else None, font_=bold,
                     alignment=align(wrap=True), border=edge_border(col, ncols, top=THICK))
            set_cell(ws, 5, col, row5.get(col), font_=bold, alignment=align(wrap=True),
                     border=edge_border(col, ncols))
        if first in row5:
            ws.merge_cells(start_row=4, start_column=first, end_row=4, end_column=last)
        else:
            ws.merge_cells(start_row=4, start_column=first, end_row=5, end_column=last)

    # Data-format row: numbers and codes centred, the name and the remark left and wrapped,
    # quantities to three decimals, prices and amounts to two.
    formats = [("center", False, None), ("center", False, None), ("left", True, None),
               ("center", False, None), ("center", False, None), ("right", False, "0.000")]
    formats += [("right", False, "0.00")] * 7
    formats += [("left", True, None)]
    data_format_row(ws, 6, formats, ncols)

    # Total row: "合    计" over columns 1-2, the grand total over columns 3 to 14.
    for col in range(1, ncols + 1):
        set_cell(ws, 7, col, "合    计" if col == 1 else None,
                 alignment=align("center") if col <= 2 else align("right"),
                 border=edge_border(col, ncols, top=THIN, bottom=THICK),
                 number_format="0.00" if col >= 3 else None)
    ws.merge_cells(start_row=7, start_column=1, end_row=7, end_column=2)
    ws.merge_cells(start_row=7, start_column=3, end_row=7, end_column=ncols)

    column_widths(ws, [35, 54, 200, 64, 100, 65, 65, 60, 60, 60, 65, 65, 80, 70])
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 17.75, 5: 17.75, 6: 17.75, 7: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws, landscape=True)


def gb_zhdjysfxb(ws):
    """Composite unit-price budget analysis table: seven columns; heading rows 1 to 4, the
    data-format row 5 and nothing below it (the last page is closed by a filler row the layout
    inserts). Column 3, the labour cost, takes what the page width leaves; the name column keeps
    its width and its rows grow instead."""
    ncols = 7
    ws.title = "综合单价预算分析表"
    material_title_rows(ws, "综 合 单 价 预 算 分 析 表", ncols, (6, 7))
    heading_cells(ws, 4, ["序号", "项目名称", "人工费（元）", "材料费（元）", "机械费（元）",
                          "综合取费（元）", "规费及税金（元）"], ncols)
    data_format_row(ws, 5, [("center", False, None), ("left", True, None)] +
                    [("right", False, "0.00")] * 5, ncols)
    column_widths(ws, [50, 200, 80, 80, 80, 80, 95])
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 27, 5: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws)


# ---- sub-item pricing tables ---------------------------------------------------------------

def pricing_closing_rows(ws, sum_col, last_col):
    """Rows 7 and 8: the page subtotal row and the total row, labels in column 3, the sums in
    `sum_col`; thin top and thick bottom edges over columns 1 to `last_col`."""
    for row, label in ((7, "本页小计"), (8, "合计")):
        for col in range(1, last_col + 1):
            set_cell(ws, row, col, label if col == 3 else None,
                     alignment=align("center") if col == 3 else align("right"),
                     border=edge_border(col, last_col, top=THIN, bottom=THICK),
                     number_format="0.00" if col == sum_col else None)


def pricing_data_formats(ws, ncols, last_col):
    """Data-format row 6: number and code centred, the name left and wrapped, the unit centred,
    the quantity to three decimals, prices and amounts to two."""
    for col in range(1, ncols + 1):
        if col == 3:
            alignment, number_format = align("left", wrap=True), None
        elif col <= 4:
            alignment, number_format = align("center"), None
        else:
            alignment, number_format = align("right"), "0.000" if col == 5 else "0.00"
        border = edge_border(col, last_col) if col <= last_col else None
        set_cell(ws, 6, col, font_=font(9), alignment=alignment, border=border,
                 number_format=number_format)


def pricing_leading_captions(ws, ncols):
    """Columns 1 to 5 of the column headings, each over rows 4 and 5."""
    bold = font(10, bold=True)
    for col, caption in enumerate(["序号", "项目编码", "项目名称", "计量单位", "工程数量"],
                                  start=1):
        border = edge_border(col, ncols, top=THICK)
        set_cell(ws, 4, col, caption, font_=bold, alignment=align(wrap=True), border=border)
        set_cell(ws, 5, col, font_=bold, border=border)
        ws.merge_cells(start_row=4, start_column=col, end_row=5, end_column=col)


def gb_fbfxgclqdjjb_hbz(ws):
    """Sub-item pricing table with division subtotals: eight columns, heading rows 1 to 5,
    data-format row 6, page subtotal row 7 and total row 8 (sums in column 7). The data fill
    columns 1 to 7; column 8 is a narrow margin column without data or lines, which the
    page-number cells (3, 7)-(3, 8) and the column headings reach into."""
    ncols, table_cols = 8, 7
    ws.title = "分部分项工程量清单计价表"
    title_rows(ws, "分部分项工程量清单计价表", ncols, (7, 8))
    pricing_leading_captions(ws, table_cols)
    bold = font(10, bold=True)
    for col in (6, 7):
        set_cell(ws, 4, col, "金额（元）" if col == 6 else None, font_=bold,
                 border=edge_border(col, table_cols, top=THICK))
    ws.merge_cells(start_row=4, start_column=6, end_row=4, end_column=7)
    set_cell(ws, 5, 6, "综合单价", font_=bold, border=edge_border(6, table_cols))
    set_cell(ws, 5, 7, "合价", font_=bold, border=edge_border(7, table_cols))
    for row in (4, 5):
        set_cell(ws, row, 8)
    ws.merge_cells(start_row=4, start_column=8, end_row=5, end_column=8)
    pricing_data_formats(ws, table_cols, table_cols)
    set_cell(ws, 6, 8)
    pricing_closing_rows(ws, 7, table_cols)
    column_widths(ws, [43, 100, 230, 55, 75, 75, 95, 8])
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 17.75, 5: 17.75, 6: 17.75, 7: 17.75, 8: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws)


# ---- composite unit-price reports ------------------------------------------------------------

def group_headings(ws, ncols, spanning, group, row5):
    """Column-heading rows 4 and 5: the captions `spanning` (column -> caption) each merged over
    both rows, the caption `group` = (first, last, caption) merged across row 4 over the row-5
    captions `row5` (column -> caption)."""
    bold = font(9, bold=True)
    first, last, caption = group
    for col in range(1, ncols + 1):
        top = spanning.get(col, caption if col == first else None)
        set_cell(ws, 4, col, top, font_=bold, alignment=align(wrap=True),
                 border=edge_border(col, ncols, top=THICK))
        set_cell(ws, 5, col, row5.get(col), font_=bold, alignment=align(wrap=True),
                 border=edge_border(col, ncols))
    for col in spanning:
        ws.merge_cells(start_row=4, start_column=col, end_row=5, end_column=col)
    ws.merge_cells(start_row=4, start_column=first, end_row=4, end_column=last)


def calculation_table(ws, with_names):
    """Composite unit-price calculation table: every bill row with its code, unit, quantity and
    the composite unit price with its parts per unit; heading rows 1 to 5, data-format row 6,
    which the layout pushes below the data and stretches to the foot of the last page. With
    names eleven columns (the name, column 3, takes what the page width leaves), without names
    ten (the code, column 2, takes it). The page-number cell is the last column of row 3."""
    ncols = 11 if with_names else 10
    ws.title = "综合单价计算表"
    # The page-number text is wider than its cell: it runs on into the two empty cells left of
    # it.
    title_rows(ws, "分部分项工程量清单综合单价计算表", ncols, (ncols, ncols))
    ws.merge_cells(start_row=3, start_column=1, end_row=3, end_column=ncols - 3)
    leading = ["序号", "项目编码"] + (["项目名称"] if with_names else []) + ["单位", "工程量"]
    spanning = {col: caption for col, caption in enumerate(leading, start=1)}
    spanning[ncols] = "综合单价（元）"
    first = len(leading) + 1
    parts = ["人工费", "材料费", "机械费", "管理费", "利润"]
    group_headings(ws, ncols, spanning, (first, first + 4, "综合单价组成（元）"),
                   {first + k: part for k, part in enumerate(parts)})
    formats = [("center", False, None), ("left", False, None)]
    if with_names:
        formats.append(("left", True, None))
    formats += [("center", False, None), ("right", False, "0.000")]
    formats += [("right", False, "0.00")] * 6
    data_format_row(ws, 6, formats, ncols)
    if with_names:
        column_widths(ws, [43, 100, 140, 64, 58, 52, 52, 52, 52, 48, 66])
    else:
        column_widths(ws, [43, 150, 64, 65, 60, 60, 60, 60, 55, 70])
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 17.75, 5: 17.75, 6: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws)


def gb_fbfxgclqdjjb(ws):
    """Sub-item pricing table with cost breakdown: fourteen columns, landscape, heading rows 1
    to 5, data-format row 6, page subtotal row 7 and total row 8. Columns 6 to 9 are the unit
    price and its parts, 10 to 12 the parts of the amount, 13 the amount; column 14 takes no
    data and carries the page sums and the total beside the amounts."""
    ncols = 14
    ws.title = "分部分项工程量清单计价表"
    title_rows(ws, "分部分项工程量清单计价表", ncols, (13, 14))
    pricing_leading_captions(ws, ncols)
    bold = font(10, bold=True)
    groups = [(6, 9, "综合单价（元）"), (10, 12, "合价组成（元）"), (13, 14, "合价（元）")]
    row5 = {6: "主材费", 7: "安装费", 8: "管理费和利润", 9: "小计", 10: "主材费",
            11: "安装费", 12: "管理费和利润", 13: "合价", 14: "本页小计"}
    for first, last, caption in groups:
        for col in range(first, last + 1):
            set_cell(ws, 4, col, caption if col == first else None, font_=bold,
                     alignment=align(wrap=True), border=edge_border(col, ncols, top=THICK))
            set_cell(ws, 5, col, row5[col], font_=bold, alignment=align(wrap=True),
                     border=edge_border(col, ncols))
        ws.merge_cells(start_row=4, start_column=first, end_row=4, end_column=last)
    pricing_data_formats(ws, ncols, ncols)
    pricing_closing_rows(ws, 14, ncols)
    column_widths(ws, [43, 100, 200, 45, 65, 60, 60, 65, 65, 70, 70, 70, 80, 80])
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 17.75, 5: 27, 6: 17.75, 7: 17.75, 8: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws, landscape=True)


def gb_fbfxgclqdjjb_hfb(ws):
    """Sub-item pricing table by code division: seven columns, heading rows 1 to 5 and the
    data-format row 6, nothing below it (the division headings, subtotals and the total are rows
    of the work table, laid out like the bill items). The page-number cells are (3, 6)-(3, 7)."""
    ncols = 7
    ws.title = "分部分项工程量清单计价表"
    title_rows(ws, "分部分项工程量清单计价表", ncols, (6, 7))
    ws.merge_cells(start_row=3, start_column=1, end_row=3, end_column=5)
    pricing_leading_captions(ws, ncols)
    bold = font(10, bold=True)
    for col in (6, 7):
        set_cell(ws, 4, col, "金额（元）" if col == 6 else None, font_=bold,
                 border=edge_border(col, ncols, top=THICK))
    ws.merge_cells(start_row=4, start_column=6, end_row=4, end_column=7)
    set_cell(ws, 5, 6, "综合单价", font_=bold, border=edge_border(6, ncols))
    set_cell(ws, 5, 7, "合价", font_=bold, border=edge_border(7, ncols))
    pricing_data_formats(ws, ncols, ncols)
    column_widths(ws, [43, 100, 230, 55, 75, 75, 95])
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 17.75, 5: 17.75, 6: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws)


def gb_fbfxgclzhdjjsb(ws):
    calculation_table(ws, with_names=True)


def gb_fbfxgclzhdjjsb_bhmc(ws):
    calculation_table(ws, with_names=False)


def fbfxgclqdzhdjfxb(ws):
    """Composite unit-price analysis table: eleven columns, heading rows 1 to 5 (rows 4 and 5
    merged in columns 1, 2, 3, 4 and 11, as every later page redoes them), data-format row 6.
    The number, code, name (column 3, which takes what the page width leaves) and the price
    text of column 11 stand in cells merged over each item block; the name, whose every line
    ends in a line break, stands at the top of its cell so that its first line always shows.
    Column 10 is printed empty. The page-number cell (3, 10) is merged with (3, 11)."""
    ncols = 11
    ws.title = "综合单价分析表"
    material_title_rows(ws, "分部分项工程量清单综合单价分析表", ncols, (10, 11))
    group_headings(ws, ncols, {1: "序号", 2: "项目编码", 3: "项目名称", 4: "工程内容",
                               11: "综合单价"},
                   (5, 10, "综合单价组成（元）"),
                   {5: "人工费", 6: "材料费", 7: "机械使用费", 8: "管理费", 9: "利润",
                    10: "其他"})
    data_format_row(ws, 6, [("center", False, None), ("center", True, None),
                            ("left", True, None), ("left", True, None)]
                    + [("right", False, "0.00")] * 6 + [("center", True, "0.00")], ncols)
    ws.cell(row=6, column=3).alignment = align("left", vertical="top", wrap=True)
    column_widths(ws, [43, 96, 110, 68, 52, 52, 52, 52, 45, 30, 100])
    # Row 5 takes "机械使用费" on two lines.
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 17.75, 5: 27, 6: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws)


# ---- composite unit-price analysis tables by norm line ---------------------------------------

def norm_line_analysis(ws, *, title, spanning, group, row5, formats, widths, page_col,
                       landscape):
    """Heading rows 1 to 5, the data-format row 6 and an empty row 7 below it, which the layout
    makes the filler row of the last page. `spanning` maps a column to its caption over rows 4
    and 5 (a pair of columns to one caption over both rows and both columns), `group` is
    (first, last, caption) merged across row 4 over the row-5 captions `row5`. These merges
    are the ones the layout redoes on every later page. The number, code, name (column 3,
    which takes what the page width leaves) and the price text of the last column stand in
    cells merged over each item block; the name, whose every line ends in a line break, stands
    at the top of its cell so that its first line always shows. The page-number cell
    (3, page_col) is merged with the cell right of it."""
    ncols = len(widths)
    ws.title = "综合单价分析表"
    material_title_rows(ws, title, ncols, (page_col, page_col + 1))
    bold = font(9, bold=True)
    first, last, caption = group
    for col in range(1, ncols + 1):
        set_cell(ws, 4, col, caption if col == first else None, font_=bold,
                 alignment=align(wrap=True), border=edge_border(col, ncols, top=THICK))
        set_cell(ws, 5, col, row5.get(col), font_=bold, alignment=align(wrap=True),
                 border=edge_border(col, ncols))
    for cols, text in spanning.items():
        c1, c2 = cols if isinstance(cols, tuple) else (cols, cols)
        ws.cell(row=4, column=c1).value = text
        ws.merge_cells(start_row=4, start_column=c1, end_row=5, end_column=c2)
    ws.merge_cells(start_row=4, start_column=first, end_row=4, end_column=last)
    data_format_row(ws, 6, formats, ncols)
    ws.cell(row=6, column=3).alignment = align("left", vertical="top", wrap=True)
    column_widths(ws, widths)
    # Row 5 takes "机械使用费" on two lines.
    row_heights(ws, {1: 30, 2: 9, 3: 18, 4: 17.75, 5: 27, 6: 17.75, 7: 17.75})
    ws.sheet_format.defaultRowHeight = 14.25
    ws.sheet_format.customHeight = True
    page_setup(ws, landscape=landscape)


def fbfxgclqdzhdjfxb5(ws):
    """Composite unit-price analysis table by norm line: eleven columns; under each bill item
    its norm lines with their costs per unit of the item, then the item's subtotal row. The
    page-number cell is (3, 10)."""
    norm_line_analysis(
        ws, title="分部分项工程量清单综合单价分析表",
        spanning={1: "序号", 2: "项目编码", 3: "项目名称", 4: "定额编号", 5: "定额名称",
                  11: "综合单价"},
        group=(6, 10, "综合单价组成（元）"),
        row5={6: "人工费", 7: "材料费", 8: "机械使用费", 9: "管理费", 10: "利润"},
        formats=[("center", False, None), ("center", True, None), ("left", True, None),
                 ("center", True, None), ("left", True, None)]
        + [("right", False, "0.00")] * 5 + [("center", True, "0.00")],
        widths=[43, 96, 110, 48, 80, 48, 52, 48, 46, 52, 78], page_col=10, landscape=False)


def fbfxgclqdzhdjfxb6(ws):
    """Composite unit-price analysis table by norm line with quantities: thirteen columns,
    landscape; columns 6 and 7 are each norm line's own unit and quantity, 8 to 12 its costs
    per unit of the bill item. The profit and the composite unit price (columns 12 and 13)
    share one heading cell over rows 4 and 5, as every later page has it. The page-number cell
    is (3, 12)."""
    norm_line_analysis(
        ws, title="分部分项工程量清单综合单价分析表",
        spanning={1: "序号", 2: "项目编码", 3: "项目名称", 4: "定额编号", 5: "定额名称",
                  6: "单位", (12, 13): "利润及综合单价（元）"},
        group=(7, 11, "工程量及综合单价组成（元）"),
        row5={7: "工程量", 8: "人工费", 9: "材料费", 10: "机械使用费", 11: "管理费"},
        formats=[("center", False, None), ("center", True, None), ("left", True, None),
                 ("center", True, None), ("left", True, None), ("center", False, None),
                 ("right", False, "0.000")]
        + [("right", False, "0.00")] * 5 + [("center", True, "0.00")],
        widths=[43, 100, 150, 55, 140, 64, 52, 50, 50, 50, 50, 52, 80], page_col=12,
        landscape=True)


TEMPLATES = {
    "CTJJ_YSB1": ctjj_ysb1,
    "CTJJ_YSB2": ctjj_ysb2,
    "CTJJ_YSB3": ctjj_ysb3,
    "CTJJ_YSB4": ctjj_ysb4,
    "CTJJ_YSB5": ctjj_ysb5,
    "FBFXGCLQDZHDJFXB": fbfxgclqdzhdjfxb,
    "GB_FBFXGCLQDJJB": gb_fbfxgclqdjjb,
    "GB_FBFXGCLQDJJB_HBZ": gb_fbfxgclqdjjb_hbz,
    "GB_FBFXGCLQDJJB_HFB": gb_fbfxgclqdjjb_hfb,
    "GB_FBFXGCLZHDJJSB": gb_fbfxgclzhdjjsb,
    "GB_FBFXGCLZHDJJSB_bhmc": gb_fbfxgclzhdjjsb_bhmc,
    "FBFXGCLQDZHDJFXB5": fbfxgclqdzhdjfxb5,
    "FBFXGCLQDZHDJFXB6": fbfxgclqdzhdjfxb6,
    "GB_GCLQDMXB_HZCF": gb_gclqdmxb_hzcf,
    "GB_ZHDJYSFXB": gb_zhdjysfxb,
    "GB_ZSGCLYLB": gb_zsgclylb,
    "GB_ZSGCYSB": gb_zsgcysb,
    "GB_ZYCLJGB_HZJC": gb_zycljgb_hzjc,
    "GB_ZYCLTJB_HZJC": gb_zycltjb_hzjc,
    "OT_SBMXB": ot_sbmxb,
    "OT_WJJCHZB": ot_wjjchzb,
    "ZYCLTJB": zycltjb,
}


# ---- writing -----------------------------------------------------------------------------

def text_twips(text, size):
    """About how wide a text prints in a font of `size` points: a CJK or full-width character
    one em, any other two thirds of one (the Western face's digits take 0.64 em)."""
    return sum(size * 20 * (1 if ord(ch) > 0x2E7F else 2 / 3) for ch in text)


def break_caption(text, room, size):
    """The caption with its own line breaks where it is wider than `room` twips: before a
    bracketed unit, after a colon, else in the middle, so that no spreadsheet program wraps it
    where it likes (a closing bracket alone on the last line)."""
    if "\n" in text or text_twips(text, size) <= room:
        return text
    for mark, before in (("（", True), ("：", False)):
        at = text.find(mark)
        if at > 0:
            cut = at if before else at + 1
            return break_caption(text[:cut], room, size) + "\n" + text[cut:]
    half = max(1, len(text) // 2)
    return text[:half] + "\n" + text[half:]


def break_heading_captions(ws):
    """Rows 4 and 5 hold the column captions: each too wide for its cell (or the merge it
    opens) gets its own line breaks."""
    merged = {(r.min_row, r.min_col): r for r in ws.merged_cells.ranges}
    for row in (4, 5):
        for cell in ws[row]:
            if not isinstance(cell.value, str) or cell.value.startswith("第1页"):
                continue
            r = merged.get((cell.row, cell.column))
            last = r.max_col if r else cell.column
            px = sum(ws.column_dimensions[get_column_letter(c)].width * 7
                     for c in range(cell.column, last + 1))
            broken = break_caption(cell.value, px * 15 - 60, cell.font.size or 10)
            if broken != cell.value:
                cell.value = broken
                a = cell.alignment
                cell.alignment = Alignment(horizontal=a.horizontal, vertical=a.vertical,
                                           wrap_text=True)


def build(unit):
    wb = Workbook()
    TEMPLATES[unit](wb.active)
    break_heading_captions(wb.active)
    wb.properties.creator = "make_templates.py"
    wb.properties.created = FIXED_TIME
    wb.properties.modified = FIXED_TIME
    buffer = io.BytesIO()
    wb.save(buffer)
    return reproducible(buffer.getvalue())


def reproducible(data):
    """The same archive with fixed entry timestamps."""
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as src, \
            zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            entry = zipfile.ZipInfo(info.filename, date_time=FIXED_TIME.timetuple()[:6])
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = 0o644 << 16
            dst.writestr(entry, src.read(info.filename))
    return out.getvalue()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("units", nargs="*", help="report units (default: all)")
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)),
                        help="output directory (default: beside this script)")
    args = parser.parse_args(argv)
    units = args.units or sorted(TEMPLATES)
    unknown = [u for u in units if u not in TEMPLATES]
    if unknown:
        parser.error("no template for " + ", ".join(unknown))
    os.makedirs(args.out, exist_ok=True)
    for unit in units:
        path = os.path.join(args.out, unit + ".xlsx")
        with open(path, "wb") as f:
            f.write(build(unit))
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
