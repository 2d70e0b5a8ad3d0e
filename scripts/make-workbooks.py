#!/usr/bin/env python3
"""Writes the two blank spreadsheet forms of the report folder:

  install/report/Uvedom.xlsx  the migration-service arrival notice of a foreign guest
  install/report/F1_ksr.xlsx  the annual statistical form No. 1-KSR

The program copies a blank, writes texts into fixed cells of the copy (each cell keeps its
style) and hands it to the spreadsheet program. The layout lives in the tables below; run
this script again after changing them:

  python3 scripts/make-workbooks.py [OUTPUT_FOLDER]    (default install/report)

Only the standard library is used: the workbook parts are written as plain SpreadsheetML,
texts as inline strings. Every cell the program writes exists in the blank with its style.

The notice is laid out on a grid of narrow columns, three to a letter box: the boxes of a row
start in the columns E, H, K ... DL (5, 8, 11 ... 116). In the notice tables a range "E".."K"
names box places, i.e. the columns E to M. In the 1-KSR tables a range names columns.
"""

import os
import sys
import zipfile
from xml.sax.saxutils import escape

# --------------------------------------------------------------------------------------------
# Cell addresses


def col_number(letters):
    n = 0
    for ch in letters:
        n = n * 26 + (ord(ch.upper()) - ord('A') + 1)
    return n


def col_letters(n):
    s = ''
    while n > 0:
        n, r = divmod(n - 1, 26)
        s = chr(ord('A') + r) + s
    return s


def cell_name(row, col):
    return '%s%d' % (col_letters(col), row)


# --------------------------------------------------------------------------------------------
# Styles: a style is a font, a border, an alignment and a number format; each distinct one
# becomes one cell format of the workbook.

FONT = 'Arial'


def style(size=8, bold=False, italic=False, h='left', v='center', wrap=True, shrink=False,
          indent=0, border=None, text=True):
    """border: None, 'box' (all four sides thin), or a dict side -> line style."""
    if border == 'box':
        border = {'left': 'thin', 'right': 'thin', 'top': 'thin', 'bottom': 'thin'}
    return (size, bold, italic, h, v, wrap, shrink, indent,
            tuple(sorted((border or {}).items())), text)


class Styles:
    def __init__(self):
        self.fonts = [(10, False, False)]
        self.borders = [()]
        self.xfs = [None]           # format 0: the default
        self.index = {}

    def get(self, st):
        if st in self.index:
            return self.index[st]
        size, bold, italic, h, v, wrap, shrink, indent, border, text = st
        font = (size, bold, italic)
        if font not in self.fonts:
            self.fonts.append(font)
        if border not in self.borders:
            self.borders.append(border)
        self.xfs.append((self.fonts.index(font), self.borders.index(border), h, v, wrap, shrink,
                         indent, text))
        self.index[st] = len(self.xfs) - 1
        return self.index[st]

    def xml(self):
        out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
               '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">']
        out.append('<fonts count="%d">' % len(self.fonts))
        for size, bold, italic in self.fonts:
            out.append('<font>%s%s<sz val="%g"/><name val="%s"/><family val="2"/><charset val="204"/></font>'
                       % ('<b/>' if bold else '', '<i/>' if italic else '', size, FONT))
        out.append('</fonts>')
        out.append('<fills count="2"><fill><patternFill patternType="none"/></fill>'
                   '<fill><patternFill patternType="gray125"/></fill></fills>')
        out.append('<borders count="%d">' % len(self.borders))
        for border in self.borders:
            sides = dict(border)
            out.append('<border>')
            for side in ('left', 'right', 'top', 'bottom'):
                if side in sides:
                    out.append('<%s style="%s"><color auto="1"/></%s>' % (side, sides[side], side))
                else:
                    out.append('<%s/>' % side)
            out.append('<diagonal/></border>')
        out.append('</borders>')
        out.append('<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>')
        out.append('<cellXfs count="%d">' % len(self.xfs))
        out.append('<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>')
        for font, border, h, v, wrap, shrink, indent, text in self.xfs[1:]:
            align = '<alignment horizontal="%s" vertical="%s"%s%s%s/>' % (
                h, v, ' wrapText="1"' if wrap else '', ' shrinkToFit="1"' if shrink else '',
                ' indent="%d"' % indent if indent else '')
            # Texts ("@") in the boxes and captions, so that "01" typed in stays "01".
            out.append('<xf numFmtId="%d" fontId="%d" fillId="0" borderId="%d" xfId="0" applyNumberFormat="1" '
                       'applyFont="1" applyBorder="1" applyAlignment="1">%s</xf>'
                       % (49 if text else 0, font, border, align))
        out.append('</cellXfs>')
        out.append('<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>')
        out.append('</styleSheet>')
        return ''.join(out)


# --------------------------------------------------------------------------------------------
# Sheets


class Sheet:
    def __init__(self, name, widths, landscape=False, fit_height=1, margins=(0.5, 0.3, 0.4, 0.4), zoom=100):
        """widths: (first column, last column, width) from column A on; the last one ends the
        sheet. A width of 1 is about 6.35 points on paper."""
        self.name = name
        self.widths = [(col_number(a), col_number(b), w) for a, b, w in widths]
        self.last_col = self.widths[-1][1]
        self.landscape = landscape
        self.fit_height = fit_height
        self.margins = margins          # left, right, top, bottom, inches
        self.zoom = zoom
        self.cells = {}                 # (row, col) -> (format, kind, value)
        self.heights = {}
        self.merges = []
        self.last_row = 0

    def area(self, r1, c1, r2, c2, fmt, kind=None, value=None):
        for r in range(r1, r2 + 1):
            for c in range(c1, c2 + 1):
                if (r, c) in self.cells:
                    raise ValueError('%s: %s is laid out twice' % (self.name, cell_name(r, c)))
                self.cells[(r, c)] = (fmt, None, None)
        self.cells[(r1, c1)] = (fmt, kind, value)
        self.last_row = max(self.last_row, r2)
        if r2 > r1 or c2 > c1:
            self.merges.append((r1, c1, r2, c2))

    def ref(self):
        return '$A$1:$%s$%d' % (col_letters(self.last_col), self.last_row)

    def xml(self):
        out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
               '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
               'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">']
        out.append('<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>')
        out.append('<dimension ref="A1:%s"/>' % cell_name(self.last_row, self.last_col))
        out.append('<sheetViews><sheetView showGridLines="0" zoomScale="%d" zoomScaleNormal="%d" workbookViewId="0">'
                   '<selection activeCell="A1" sqref="A1"/></sheetView></sheetViews>' % (self.zoom, self.zoom))
        out.append('<sheetFormatPr defaultRowHeight="12.75"/>')
        out.append('<cols>')
        for first, last, width in self.widths:
            out.append('<col min="%d" max="%d" width="%g" customWidth="1"/>' % (first, last, width))
        out.append('</cols>')
        out.append('<sheetData>')
        rows = sorted(set(r for r, _ in self.cells) | set(self.heights))
        for r in rows:
            attrs = ' r="%d"' % r
            if r in self.heights:
                attrs += ' ht="%g" customHeight="1"' % self.heights[r]
            cells = sorted(c for rr, c in self.cells if rr == r)
            if not cells:
                out.append('<row%s/>' % attrs)
                continue
            out.append('<row%s>' % attrs)
            for c in cells:
                fmt, kind, value = self.cells[(r, c)]
                name = cell_name(r, c)
                if kind == 'text' and value:
                    out.append('<c r="%s" s="%d" t="inlineStr"><is><t xml:space="preserve">%s</t></is></c>'
                               % (name, fmt, escape(value)))
                elif kind == 'formula':
                    out.append('<c r="%s" s="%d" t="str"><f>%s</f></c>' % (name, fmt, escape(value)))
                elif kind == 'number':
                    # A formula of numbers: no cached value, so the program computes it.
                    out.append('<c r="%s" s="%d"><f>%s</f></c>' % (name, fmt, escape(value)))
                else:
                    out.append('<c r="%s" s="%d"/>' % (name, fmt))
            out.append('</row>')
        out.append('</sheetData>')
        if self.merges:
            out.append('<mergeCells count="%d">' % len(self.merges))
            for r1, c1, r2, c2 in self.merges:
                out.append('<mergeCell ref="%s:%s"/>' % (cell_name(r1, c1), cell_name(r2, c2)))
            out.append('</mergeCells>')
        out.append('<printOptions horizontalCentered="1"/>')
        left, right, top, bottom = self.margins
        out.append('<pageMargins left="%g" right="%g" top="%g" bottom="%g" header="0.2" footer="0.2"/>'
                   % (left, right, top, bottom))
        out.append('<pageSetup paperSize="9" orientation="%s" fitToWidth="1" fitToHeight="%d"/>'
                   % ('landscape' if self.landscape else 'portrait', self.fit_height))
        out.append('</worksheet>')
        return ''.join(out)


def write_workbook(path, title, sheets, styles):
    ns_main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
    ns_rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
    ns_pkg = 'http://schemas.openxmlformats.org/package/2006/relationships'
    types = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/xl/workbook.xml" '
             'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
             '<Override PartName="/xl/styles.xml" '
             'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
             '<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>'
             '<Override PartName="/docProps/app.xml" '
             'ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>']
    for i in range(len(sheets)):
        types.append('<Override PartName="/xl/worksheets/sheet%d.xml" '
                     'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % (i + 1))
    types.append('</Types>')

    rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="%s">'
            '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
            '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" '
            'Target="docProps/core.xml"/>'
            '<Relationship Id="rId3" Type="%s/extended-properties" Target="docProps/app.xml"/>'
            '</Relationships>' % (ns_pkg, ns_rel, ns_rel))

    wb = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
          '<workbook xmlns="%s" xmlns:r="%s">' % (ns_main, ns_rel),
          '<bookViews><workbookView activeTab="0"/></bookViews><sheets>']
    for i, sh in enumerate(sheets):
        wb.append('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (escape(sh.name), i + 1, i + 1))
    wb.append('</sheets><definedNames>')
    for i, sh in enumerate(sheets):
        wb.append('<definedName name="_xlnm.Print_Area" localSheetId="%d">%s</definedName>'
                  % (i, escape("'%s'!%s" % (sh.name, sh.ref()))))
    wb.append('</definedNames><calcPr calcId="191029" fullCalcOnLoad="1"/></workbook>')

    wb_rels = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="%s">' % ns_pkg]
    for i in range(len(sheets)):
        wb_rels.append('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>'
                       % (i + 1, ns_rel, i + 1))
    wb_rels.append('<Relationship Id="rId%d" Type="%s/styles" Target="styles.xml"/></Relationships>'
                   % (len(sheets) + 1, ns_rel))

    core = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
            'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
            '<dc:title>%s</dc:title><dc:creator>Квартан</dc:creator></cp:coreProperties>' % escape(title))
    app = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
           '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">'
           '<Application>Квартан</Application></Properties>')

    # Fixed dates keep the file the same from run to run.
    def add(z, name, text):
        info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, text.encode('utf-8'))

    tmp = path + '.tmp'
    with zipfile.ZipFile(tmp, 'w') as z:
        add(z, '[Content_Types].xml', ''.join(types))
        add(z, '_rels/.rels', rels)
        add(z, 'docProps/core.xml', core)
        add(z, 'docProps/app.xml', app)
        add(z, 'xl/workbook.xml', ''.join(wb))
        add(z, 'xl/_rels/workbook.xml.rels', ''.join(wb_rels))
        add(z, 'xl/styles.xml', styles.xml())
        for i, sh in enumerate(sheets):
            add(z, 'xl/worksheets/sheet%d.xml' % (i + 1), sh.xml())
    os.replace(tmp, path)


# --------------------------------------------------------------------------------------------
# Layout items. A row of a table is (row number, height in points, [items]).


def T(a, b, text, st='cap', down=0):
    """A text over the places a..b (merged), `down` rows further down too."""
    return ('text', a, b, text, st, down)


def F(a, b, formula, st, down=0):
    """A formula over the places a..b (merged), `down` rows further down too."""
    return ('formula', a, b, formula, st, down)


def B(a, b=None):
    """Letter boxes from the place a through the place b (one box when b is left out)."""
    return ('boxes', a, b or a)


def FB(a, b, row, src=None, sheet=None):
    """Boxes a..b repeating the boxes of `row` from the place `src` (default a), on `sheet`
    (default the same sheet)."""
    return ('fboxes', a, b, row, src or a, sheet)


def S(a, chars):
    """The sample alphabet: one character per box from the place a."""
    return ('sample', a, chars)


def LINE(a, b):
    """A line to sign on."""
    return ('line', a, b)


def build(sheet, styles, table, named, slots):
    """Lays the table out on the sheet. With slots, ranges name box places (three columns
    each); otherwise columns."""
    def span(a, b):
        c1, c2 = col_number(a), col_number(b)
        return (c1, c2 + 2) if slots else (c1, c2)

    for row, height, items in table:
        if row in sheet.heights:
            raise ValueError('%s: row %d is laid out twice' % (sheet.name, row))
        sheet.heights[row] = height
        for item in items:
            kind = item[0]
            if kind == 'text':
                _, a, b, text, st, down = item
                c1, c2 = span(a, b)
                if named[st][3] == 'right' and text:
                    text += ' '  # off the box it stands before
                sheet.area(row, c1, row + down, c2, styles.get(named[st]), 'text', text)
            elif kind == 'formula':
                _, a, b, formula, st, down = item
                c1, c2 = span(a, b)
                sheet.area(row, c1, row + down, c2, styles.get(named[st]), 'number', formula)
            elif kind in ('boxes', 'fboxes'):
                c1, c2 = col_number(item[1]), col_number(item[2])
                for k, c in enumerate(range(c1, c2 + 1, 3)):
                    if kind == 'boxes':
                        sheet.area(row, c, row, c + 2, styles.get(named['box']))
                    else:
                        _, _, _, src_row, src, src_sheet = item
                        target = cell_name(src_row, col_number(src) + 3 * k)
                        if src_sheet:
                            target = "'%s'!%s" % (src_sheet, target)
                        sheet.area(row, c, row, c + 2, styles.get(named['box']), 'formula', 'T(%s)' % target)
            elif kind == 'sample':
                _, a, chars = item
                c = col_number(a)
                for ch in chars:
                    sheet.area(row, c, row, c + 2, styles.get(named['sample']), 'text', ch)
                    c += 3
            elif kind == 'line':
                c1, c2 = span(item[1], item[2])
                sheet.area(row, c1, row, c2, styles.get(named['line']))
    sheet.last_row = max(sheet.last_row, max(r for r, _, _ in table))


# ============================================================================================
# The arrival notice: "Уведомление о прибытии иностранного гражданина или лица без
# гражданства в место пребывания", two pages (sheets), A4 portrait.

NOTICE_STYLES = {
    'box': style(9, bold=True, h='center', wrap=False, border='box'),
    'sample': style(6, h='center', wrap=False, border='box'),
    'cap': style(6),                                       # a caption left of its boxes
    'cap2': style(5),                                      # a long one over two rows
    'capb': style(6.5, bold=True),                         # a caption of a group of fields
    'capr': style(6, h='right'),                           # a caption right before its box
    'caprb': style(6.5, bold=True, h='right'),
    'capc': style(6.5, bold=True, h='center'),             # "№" between boxes
    'over': style(5, italic=True, h='center', v='bottom'),  # "число", "месяц", "год"
    'under': style(5, italic=True, h='center', v='top'),    # "(подпись)"
    'approval': style(6.5, wrap=False),
    'right': style(6, italic=True, h='right', wrap=False),
    'title': style(11, bold=True, h='center'),
    'subtitle': style(8.5, bold=True, h='center'),
    'section': style(7.5, bold=True, border={'bottom': 'thin'}),
    'note': style(5.5, italic=True, v='top'),
    'notec': style(6, italic=True, h='center'),
    'cut': style(5.5, italic=True, h='center', v='bottom', border={'bottom': 'dashed'}),
    'line': style(7, border={'bottom': 'thin'}),
    'plain': style(6.5),
}

FRONT = 'Лицевая сторона'
BACK = 'Оборотная сторона'

# Heights in points: a row of boxes (square on paper) and the space between two of them.
BOX = 14
GAP = 4

DATE_OVER_A = [T('T', 'W', 'число', 'over'), T('AF', 'AI', 'месяц', 'over'), T('AO', 'AX', 'год', 'over')]
DATE_OVER_BC = [T('Q', 'T', 'число', 'over'), T('AC', 'AF', 'месяц', 'over'), T('AL', 'AU', 'год', 'over'),
                T('BM', 'BP', 'число', 'over'), T('BY', 'CB', 'месяц', 'over'), T('CH', 'CQ', 'год', 'over')]
DATE_OVER_D = [T('CH', 'CK', 'число', 'over'), T('CT', 'CW', 'месяц', 'over'), T('DC', 'DL', 'год', 'over')]
DATE_OVER_E = [T('W', 'Z', 'число', 'over'), T('AI', 'AL', 'месяц', 'over'), T('AR', 'BA', 'год', 'over')]

# A date of the boxes list B (issue) and list C (valid until) in one row.
DATES_BC = [T('E', 'N', 'дата выдачи:'), B('Q', 'T'), B('AC', 'AF'), B('AL', 'AU'),
            T('AX', 'BJ', 'срок действия до:', 'capr'), B('BM', 'BP'), B('BY', 'CB'), B('CH', 'CQ')]

# An identity document: kind from AL, series from BY, number from CN.
DOCUMENT = [T('E', 'AC', 'Документ, удостоверяющий личность:', 'capb'), T('AF', 'AI', 'вид', 'capr'),
            B('AL', 'BJ'), T('BM', 'BV', 'серия', 'capr'), B('BY', 'CH'), T('CK', 'CK', '№', 'capc'), B('CN', 'DL')]


def house(boxes=B):
    """House, block, building and flat: boxes from K, AC, AX and BS."""
    return [T('E', 'H', 'Дом'), boxes('K', 'Q'), T('T', 'Z', 'корпус', 'capr'), boxes('AC', 'AI'),
            T('AL', 'AU', 'строение', 'capr'), boxes('AX', 'BD'), T('BG', 'BP', 'квартира', 'capr'),
            boxes('BS', 'CB')]


def region(row, boxes=B):
    """The region's boxes from T; their long caption takes the row above too."""
    return [(row - 1, 5, [T('E', 'Q', 'Область, край, республика, автономный округ (область)', 'cap2', down=1)]),
            (row, BOX, [boxes('T', 'DL')])]


def address(first, boxes=B):
    """Region (boxes from T), district (from N), town (from T), street (from N) and house
    lines, two rows apart from the row `first`; the long caption of the region takes the row
    above too."""
    r = first
    return region(r, boxes) + [
            (r + 1, GAP, []),
            (r + 2, BOX, [T('E', 'K', 'Район'), boxes('N', 'DL')]),
            (r + 3, GAP, []),
            (r + 4, BOX, [T('E', 'Q', 'Город или другой населенный пункт'), boxes('T', 'DL')]),
            (r + 5, GAP, []),
            (r + 6, BOX, [T('E', 'K', 'Улица'), boxes('N', 'DL')]),
            (r + 7, GAP, []),
            (r + 8, BOX, house(boxes))]


# The front side. The program fills the guest's boxes of rows 19-64 and the place of stay,
# rows 85-95; the previous address and the kind of place are filled by hand.
NOTICE_FRONT = [
    (1, 8, [T('BY', 'DL', 'Приложение № 4', 'approval')]),
    (2, 8, [T('BY', 'DL', 'к приказу МВД России', 'approval')]),
    (3, 8, [T('BY', 'DL', 'от 10.12.2020 № 856', 'approval')]),
    (4, 5, []),
    (5, 7, [T('E', 'DL', 'Образец написания букв и цифр:', 'plain')]),
    (6, 9.5, [S('E', 'АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ')]),
    (7, 2.5, []),
    (8, 9.5, [S('E', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789')]),
    (9, 6.5, []),
    (10, 13.5, [T('E', 'DL', 'УВЕДОМЛЕНИЕ', 'title')]),
    (11, 10.5, [T('E', 'DL', 'о прибытии иностранного гражданина или лица без гражданства в место пребывания',
                'subtitle')]),
    (12, GAP, []),
    # Two lines of its type where Calc wraps it; the rows below give up the space, so the
    # boxes stay where they were.
    (13, 15, [T('E', 'DL', 'Заполняется на русском языке заглавными печатными буквами, по одной букве или цифре '
                           'в клетке; нужное отмечается знаком «V». Исправления не допускаются.', 'notec')]),
    (14, 1, []),
    (15, 1, []),
    (16, 9.5, [T('E', 'DL', '1. Сведения о лице, подлежащем постановке на учет по месту пребывания', 'section')]),
    (17, GAP, []),
    (18, GAP, []),
    (19, BOX, [T('E', 'K', 'Фамилия'), B('N', 'DL')]),
    (20, 5, [T('E', 'K', 'Имя, отчество (при наличии)', 'cap2', down=1)]),
    (21, BOX, [B('N', 'DL')]),
    (22, GAP, []),
    (23, GAP, []),
    (24, BOX, [T('E', 'N', 'Гражданство, подданство'), B('Q', 'DL')]),
    (25, GAP, []),
    (26, 6.5, DATE_OVER_A),
    (27, BOX, [T('E', 'Q', 'Дата рождения:', 'capb'), B('T', 'W'), B('AF', 'AI'), B('AO', 'AX'),
              T('BD', 'BG', 'Пол:', 'capb'), T('BJ', 'BS', 'мужской', 'capr'), B('BV'),
              T('BY', 'CH', 'женский', 'capr'), B('CK')]),
    (28, GAP, []),
    (29, 7, [T('E', 'DL', 'Место рождения:', 'capb')]),
    (30, BOX, [T('E', 'Q', 'государство'), B('T', 'DL')]),
    (31, GAP, []),
    (32, GAP, []),
    (33, BOX, [T('E', 'Q', 'город или другой населенный пункт'), B('T', 'DL')]),
    (34, GAP, []),
    (35, GAP, []),
    (36, BOX, DOCUMENT),
    (37, 6.5, DATE_OVER_BC),
    (38, BOX, DATES_BC),
    (39, GAP, []),
    (40, 7, [T('E', 'DL', 'Вид и реквизиты документа, подтверждающего право на пребывание (проживание) '
                          'в Российской Федерации:', 'capb')]),
    (41, BOX, [T('E', 'K', 'виза', 'capr'), B('N'), T('Q', 'AF', 'вид на жительство', 'capr'), B('AI'),
              T('AL', 'BJ', 'разрешение на временное проживание', 'capr'), B('BM'),
              T('BP', 'BV', 'серия', 'capr'), B('BY', 'CH'), T('CK', 'CK', '№', 'capc'), B('CN', 'DL')]),
    (42, GAP, []),
    (43, 6.5, DATE_OVER_BC),
    (44, BOX, DATES_BC),
    (45, GAP, []),
    (46, GAP, []),
    (47, BOX, [T('E', 'N', 'Цель въезда:', 'capb'), T('Q', 'W', 'служебная', 'capr'), B('Z'),
              T('AC', 'AF', 'туризм', 'capr'), B('AI'), T('AL', 'AR', 'деловая', 'capr'), B('AU'),
              T('AX', 'BA', 'учеба', 'capr'), B('BD'), T('BG', 'BJ', 'работа', 'capr'), B('BM'),
              T('BP', 'BS', 'частная', 'capr'), B('BV'), T('BY', 'CB', 'транзит', 'capr'), B('CE'),
              T('CH', 'CQ', 'гуманитарная', 'capr'), B('CT'), T('CW', 'CZ', 'другая', 'capr'), B('DC')]),
    (48, GAP, []),
    (49, BOX, [T('E', 'K', 'Профессия'), B('N', 'DL')]),
    (50, 6.5, DATE_OVER_E + DATE_OVER_D),
    (51, BOX, [T('E', 'T', 'Дата въезда:', 'capb'), B('W', 'Z'), B('AI', 'AL'), B('AR', 'BA'),
              T('BD', 'CE', 'Срок пребывания до:', 'caprb'), B('CH', 'CK'), B('CT', 'CW'), B('DC', 'DL')]),
    (52, GAP, []),
    (53, BOX, [T('E', 'T', 'Миграционная карта:', 'capb'), T('W', 'Z', 'серия', 'capr'), B('AC', 'AL'),
              T('AO', 'AO', '№', 'capc'), B('AR', 'DL')]),
    (54, 5, []),
    (55, BOX, [T('E', 'N', 'Сведения о законных представителях', 'cap', down=9), B('Q', 'BS'),
              T('BY', 'DL', 'фамилия, имя, отчество (при наличии), дата рождения, гражданство, документ, '
                            'удостоверяющий личность, законного представителя — по одной букве или цифре '
                            'в клетке', 'note', down=9)]),
    (56, GAP, []),
    (57, GAP, []),
    (58, BOX, [B('Q', 'BS')]),
    (59, GAP, []),
    (60, BOX, [B('Q', 'BS')]),
    (61, GAP, []),
    (62, BOX, [B('Q', 'BS')]),
    (63, GAP, []),
    (64, BOX, [B('Q', 'BS')]),
    (65, 5, []),
    (66, 7, [T('E', 'DL', 'Адрес прежнего места пребывания в Российской Федерации (при наличии):', 'capb')]),
] + address(68) + [
    (77, GAP, []),
    (78, GAP, []),
    (79, GAP, []),
    (80, GAP, []),
    (81, GAP, []),
    (82, 9.5, [T('E', 'DL', '2. Место пребывания', 'section')]),
    (83, GAP, []),
] + region(85) + [
    (86, GAP, []),
    (87, GAP, []),
    (88, BOX, [T('E', 'K', 'Район'), B('N', 'DL')]),
    (89, GAP, []),
    (90, BOX, [T('E', 'Q', 'Город или другой населенный пункт'), B('T', 'DL')]),
    (91, GAP, []),
    (92, GAP, []),
    (93, BOX, [T('E', 'K', 'Улица'), B('N', 'DL')]),
    (94, GAP, []),
    (95, BOX, house()),
    (96, 5, []),
    (97, BOX, [T('E', 'Z', 'Вид места пребывания:', 'capb'), T('AC', 'AX', 'жилое помещение', 'capr'), B('BA'),
              T('BD', 'BS', 'иное помещение', 'capr'), B('BV'), T('BY', 'CN', 'организация', 'capr'), B('CQ')]),
    (98, 6.5, [T('BY', 'DL', 'Продолжение на оборотной стороне', 'right')]),
]


# The back side. The program fills the receiving party, rows 24-58; the tear-off part repeats
# the front side's boxes by formulas (T() keeps an empty box empty).
NOTICE_BACK = [
    (1, 8, [T('BY', 'DL', 'Оборотная сторона', 'right')]),
] + [(r, 2, []) for r in range(2, 18)] + [
    (18, 5, []),
    (19, 9.5, [T('E', 'DL', '3. Сведения о принимающей стороне', 'section')]),
    (20, GAP, []),
    (21, GAP, []),
    (22, GAP, []),
    (23, GAP, []),
    (24, BOX, [T('E', 'AU', 'Принимающая сторона:', 'capb'), T('BY', 'CQ', 'организация', 'capr'), B('CT'),
              T('CW', 'DI', 'физическое лицо', 'capr'), B('DL')]),
    (25, 6.5, DATE_OVER_D),
    (26, BOX, [T('E', 'K', 'Фамилия'), B('N', 'BJ'), T('BM', 'CE', 'Дата рождения:', 'caprb'),
              B('CH', 'CK'), B('CT', 'CW'), B('DC', 'DL')]),
    (27, GAP, []),
    (28, 5, [T('E', 'K', 'Имя, отчество (при наличии)', 'cap2', down=1)]),
    (29, BOX, [B('N', 'DL')]),
    (30, GAP, []),
    (31, GAP, []),
    (32, BOX, DOCUMENT),
    (33, 6.5, DATE_OVER_BC),
    (34, BOX, DATES_BC),
    (35, 7, [T('E', 'DL', 'Место жительства:', 'capb')]),
] + address(37) + [
    (46, GAP, []),
    (47, BOX, [T('BM', 'CH', 'Телефон', 'caprb'), B('CK', 'DL')]),
    (48, 5, []),
    (49, BOX, [T('E', 'N', 'Наименование организации'), B('Q', 'DL')]),
    (50, GAP, []),
    (51, GAP, []),
    (52, BOX, [B('E', 'DL')]),
    (53, GAP, []),
    (54, BOX, [T('E', 'N', 'Фактический адрес'), B('Q', 'DL')]),
    (55, GAP, []),
    (56, BOX, [B('E', 'DL')]),
    (57, GAP, []),
    (58, BOX, [T('E', 'H', 'ИНН', 'capb'), B('K', 'AR')]),
    (59, 8, []),
    (60, 11, [T('E', 'AF', 'Подпись принимающей стороны'), LINE('AI', 'BJ'),
              T('BP', 'BV', 'Дата', 'capr'), T('BY', 'DL', '«____» ____________________ 20____ г.', 'plain')]),
    (61, 5.5, [T('AI', 'BJ', '(подпись)', 'under')]),
    (62, 11, [T('E', 'AF', 'Подпись иностранного гражданина или лица без гражданства'), LINE('AI', 'BJ'),
              T('BP', 'BV', 'Дата', 'capr'), T('BY', 'DL', '«____» ____________________ 20____ г.', 'plain')]),
    (63, 5.5, [T('AI', 'BJ', '(подпись)', 'under')]),
    (64, 5, []),
    (65, 8, [T('E', 'DL', 'линия отрыва', 'cut')]),
    (66, 5, []),
    (67, 9.5, [T('E', 'DL', 'Отрывная часть бланка уведомления о прибытии', 'subtitle')]),
    (68, GAP, []),
    (69, BOX, [T('E', 'K', 'Фамилия'), FB('N', 'DL', 19, 'N', FRONT)]),
    (70, 5, [T('E', 'K', 'Имя, отчество (при наличии)', 'cap2', down=1)]),
    (71, BOX, [FB('N', 'DL', 21, 'N', FRONT)]),
    (72, GAP + 1, []),
    (73, BOX, [T('E', 'N', 'Гражданство, подданство'), FB('Q', 'DL', 24, 'Q', FRONT)]),
    (74, 6.5, DATE_OVER_A),
    (75, BOX, [T('E', 'Q', 'Дата рождения:', 'capb'), FB('T', 'W', 27, 'T', FRONT), FB('AF', 'AI', 27, 'AF', FRONT),
              FB('AO', 'AX', 27, 'AO', FRONT), T('BD', 'BG', 'Пол:', 'capb'), T('BJ', 'BS', 'мужской', 'capr'),
              FB('BV', 'BV', 27, 'BV', FRONT), T('BY', 'CH', 'женский', 'capr'), FB('CK', 'CK', 27, 'CK', FRONT)]),
    (76, GAP, []),
    (77, BOX, DOCUMENT[:2] + [FB('AL', 'BJ', 36, 'AL', FRONT), DOCUMENT[3], FB('BY', 'CH', 36, 'BY', FRONT),
                             DOCUMENT[5], FB('CN', 'DL', 36, 'CN', FRONT)]),
    (78, 10, [T('E', 'DL', 'Место пребывания:', 'capb')]),
] + region(80, lambda a, b=None: FB(a, b or a, 85, a, FRONT)) + [
    (81, GAP, []),
    (82, BOX, [T('E', 'Q', 'Город или другой населенный пункт'), FB('T', 'DL', 90, 'T', FRONT)]),
    (83, GAP, []),
    (84, BOX, [T('E', 'K', 'Улица'), FB('N', 'DL', 93, 'N', FRONT)]),
    (85, GAP, []),
    (86, BOX, house(lambda a, b=None: FB(a, b or a, 95, a, FRONT))),
    (87, 6.5, DATE_OVER_D),
    (88, BOX, [T('BD', 'CE', 'Срок пребывания до:', 'caprb'), FB('CH', 'CK', 51, 'CH', FRONT),
              FB('CT', 'CW', 51, 'CT', FRONT), FB('DC', 'DL', 51, 'DC', FRONT)]),
    (89, GAP + 2, []),
    (90, BOX, [T('E', 'N', 'Принимающая сторона'), FB('Q', 'DL', 49, 'Q')]),
    (91, 6.5, []),
    (92, 14.5, [T('E', 'DL', 'Отметка о подтверждении выполнения принимающей стороной и иностранным гражданином '
                           'действий, необходимых для его постановки на учет по месту пребывания', 'capb')]),
    (93, 30, []),
    (94, 11, [LINE('E', 'AI'), LINE('AR', 'BS'), LINE('CB', 'DL')]),
    (95, 5.5, [T('E', 'AI', '(должность, фамилия, инициалы должностного лица)', 'under'),
             T('AR', 'BS', '(подпись)', 'under'), T('CB', 'DL', '(дата)', 'under')]),
    (96, 5, []),
    (97, 24, [T('E', 'N', 'М.П.', 'plain')]),
    (98, 5, []),
]


def make_notice(path):
    styles = Styles()
    sheets = []
    for name, table in ((FRONT, NOTICE_FRONT), (BACK, NOTICE_BACK)):
        # 118 columns: A-D the left edge, then 38 boxes of three columns (E-G ... DL-DN).
        sh = Sheet(name, [('A', 'D', 0.5), ('E', 'DN', 0.74)],
                   margins=(0.45, 0.3, 0.35, 0.35), zoom=150)
        build(sh, styles, table, NOTICE_STYLES, slots=True)
        sheets.append(sh)
    write_workbook(path, 'Уведомление о прибытии иностранного гражданина или лица без гражданства '
                         'в место пребывания', sheets, styles)


# ============================================================================================
# Form No. 1-KSR: "Сведения о деятельности средства размещения", four sheets, A4 portrait.

KSR_STYLES = {
    'frame': style(9, bold=True, h='center', border='box'),
    'frame_small': style(7, h='center', border='box'),
    'frame_top': style(11, bold=True, h='center', v='bottom', border={'left': 'thin', 'right': 'thin', 'top': 'thin'}),
    'frame_bottom': style(9, h='center', v='top', border={'left': 'thin', 'right': 'thin', 'bottom': 'thin'}),
    'hdr': style(7.5, h='center', border='box'),
    'hdr_b': style(9, bold=True, h='center', border='box'),
    'cell': style(7.5, v='top', indent=1, border='box'),
    'cell_c': style(7.5, h='center', border='box'),
    'caption': style(8.5, bold=True, indent=1, border={'left': 'thin', 'top': 'thin', 'bottom': 'thin'}),
    'value': style(9, border={'right': 'thin', 'top': 'thin', 'bottom': 'thin'}),
    'lbl': style(8, border='box'),
    'lbl1': style(8, indent=1, border='box'),
    'lbl2': style(8, indent=2, border='box'),
    'lbl_b': style(8, bold=True, border='box'),
    'code': style(8, h='center', border='box'),
    'unit': style(7.5, h='center', border='box'),
    'num': style(9, h='right', wrap=False, border='box', text=False),
    'text': style(9, border='box'),
    'section': style(9, bold=True),
    'right': style(8, italic=True, h='right', wrap=False),
    'note': style(7.5, v='top'),
    'small': style(7.5),
    'line': style(8, border={'bottom': 'thin'}),
    'under': style(6.5, italic=True, h='center', v='top'),
    'plain': style(8),
}

# The title page; the program writes the hotel's name into AV21 and its address into S23.
KSR_TITLE = [
    (1, 6, []),
    (2, 16, [T('B', 'CM', 'ФЕДЕРАЛЬНОЕ СТАТИСТИЧЕСКОЕ НАБЛЮДЕНИЕ', 'frame')]),
    (3, 8, []),
    (4, 16, [T('B', 'CM', 'КОНФИДЕНЦИАЛЬНОСТЬ ГАРАНТИРУЕТСЯ ПОЛУЧАТЕЛЕМ ИНФОРМАЦИИ', 'frame')]),
    (5, 8, []),
    (6, 40, [T('B', 'CM', 'Нарушение порядка представления статистической информации, а равно представление '
                          'недостоверной статистической информации влечет ответственность, установленную '
                          'статьей 13.19 Кодекса Российской Федерации об административных правонарушениях '
                          'от 30.12.2001 № 195-ФЗ, а также статьей 3 Закона Российской Федерации от 13.05.92 '
                          '№ 2761-1 «Об ответственности за нарушение порядка представления государственной '
                          'статистической отчетности»', 'frame_small')]),
    (7, 8, []),
    (8, 16, [T('P', 'BY', 'ВОЗМОЖНО ПРЕДОСТАВЛЕНИЕ В ЭЛЕКТРОННОМ ВИДЕ', 'frame')]),
    (9, 10, []),
    (10, 20, [T('B', 'CM', 'СВЕДЕНИЯ О ДЕЯТЕЛЬНОСТИ СРЕДСТВА РАЗМЕЩЕНИЯ', 'frame_top')]),
    (11, 18, [T('B', 'CM', 'за 20____ г.', 'frame_bottom')]),
    (12, 10, []),
    (13, 24, [T('B', 'AX', 'Представляют:', 'hdr_b'), T('AY', 'BP', 'Сроки представления', 'hdr_b'),
              T('BS', 'CM', 'Форма № 1-КСР', 'hdr_b')]),
    (14, 34, [T('B', 'AX', 'юридические лица, их обособленные подразделения, индивидуальные предприниматели, '
                           'осуществляющие деятельность по предоставлению мест для временного проживания '
                           '(средства размещения):', 'cell', down=1),
              T('AY', 'BP', '2 февраля\nпосле отчетного периода', 'cell_c', down=2),
              T('BS', 'CM', 'Приказ Росстата:\nОб утверждении формы\nот 28.07.2025 № 369', 'cell_c')]),
    (15, 40, [T('BS', 'CM', 'О внесении изменений (при наличии)\nот __________ № ____\nот __________ № ____',
                'cell_c')]),
    (16, 28, [T('B', 'AX', '– территориальному органу Росстата в субъекте Российской Федерации по '
                           'установленному им адресу', 'cell'),
              T('BS', 'CM', 'Годовая', 'hdr_b')]),
    (17, 12, []),
    (18, 6, []),
    (19, 6, []),
    (20, 6, []),
    (21, 26, [T('B', 'AU', 'Наименование отчитывающейся организации', 'caption'), T('AV', 'CM', '', 'value')]),
    (22, 4, []),
    (23, 26, [T('B', 'R', 'Почтовый адрес', 'caption'), T('S', 'CM', '', 'value')]),
    (24, 12, []),
    (25, 14, [T('B', 'S', 'Код формы по ОКУД', 'hdr', down=1), T('T', 'CM', 'Код', 'hdr')]),
    (26, 40, [T('T', 'AX', 'отчитывающейся организации по ОКПО (для обособленного подразделения и головного '
                           'подразделения юридического лица – идентификационный номер)', 'hdr'),
              T('AY', 'BV', '', 'hdr'), T('BW', 'CM', '', 'hdr')]),
    (27, 11, [T('B', 'S', '1', 'hdr'), T('T', 'AX', '2', 'hdr'), T('AY', 'BV', '3', 'hdr'), T('BW', 'CM', '4', 'hdr')]),
    (28, 18, [T('B', 'S', '0609400', 'hdr_b'), T('T', 'AX', '', 'hdr'), T('AY', 'BV', '', 'hdr'),
              T('BW', 'CM', '', 'hdr')]),
    (29, 6, []),
]


def total_of(col, rows):
    """The sum of a column's cells in `rows`, empty while they all are. The program writes its
    figures as texts; the arithmetic operator reads them as numbers, SUM would skip them."""
    cells = ['%s%d' % (col, r) for r in rows]
    return 'IF(COUNTA(%s)=0,"",%s)' % (','.join(cells), '+'.join('VALUE(0&%s)' % c for c in cells))


def line3(row, height, code, label, st='lbl', value='num', down=0, value_from='BR', unit=None, total=None):
    """A line of a table of sheets 2 and 3: label A-BK, line number BL-BQ, value to CN; a line
    «всего» sums the rows `total`."""
    items = [T('A', 'BK', label, st, down), T('BL', 'BQ', code, 'code', down)]
    if unit is not None:
        items.append(unit)
    if total:
        items.append(F(value_from, 'CN', total_of(value_from, total), value, down))
    else:
        items.append(T(value_from, 'CN', '', value, down))
    return (row, height, items)


KSR_SECTION1 = [
    (1, 6, []),
    (2, 14, [T('A', 'CN', 'Раздел 1. Общие сведения о средстве размещения', 'section')]),
    (3, 6, []),
    (4, 24, [T('A', 'BK', 'Наименование показателя', 'hdr'), T('BL', 'BQ', '№ строки', 'hdr'),
             T('BR', 'CN', 'Значение', 'hdr')]),
    (5, 11, [T('A', 'BK', 'А', 'hdr'), T('BL', 'BQ', 'Б', 'hdr'), T('BR', 'CN', '1', 'hdr')]),
    line3(6, 26, '01', 'Тип средства размещения (гостиница, хостел, мотель, база отдыха, санаторий и др.)',
          value='text'),
    line3(7, 26, '02', 'Категория средства размещения («пять звезд», «четыре звезды», «три звезды», '
                       '«две звезды», «одна звезда», «без звезд»)', value='text'),
    (8, 6, []),
]

NIGHTS = T('BR', 'BZ', 'ночевок', 'unit', down=5)
PERSONS = T('BR', 'BZ', 'человек', 'unit', down=6)

# Sheet 3; the program writes the rooms into BR6, the places into BR12 and the guests'
# nights and numbers into column CA, rows 20-31.
KSR_SECTIONS23 = [
    (1, 6, []),
    (2, 6, []),
    (3, 14, [T('A', 'CN', 'Раздел 2. Номерной фонд (на конец отчетного года)', 'section')]),
    (4, 24, [T('A', 'BK', 'Наименование показателя', 'hdr'), T('BL', 'BQ', '№ строки', 'hdr'),
             T('BR', 'CN', 'Всего', 'hdr')]),
    (5, 11, [T('A', 'BK', 'А', 'hdr'), T('BL', 'BQ', 'Б', 'hdr'), T('BR', 'CN', '1', 'hdr')]),
    line3(6, 15, '03', 'Число номеров, единиц', 'lbl_b'),
    line3(7, 10, '04', 'из них номеров высшей категории (сюит, апартамент, люкс, джуниор сюит, студия)',
          'lbl1', down=2),
    (8, 10, []),
    (9, 10, []),
    line3(10, 15, '05', 'номеров, приспособленных для проживания инвалидов', 'lbl1'),
    line3(11, 15, '06', 'Площадь номеров, м²', 'lbl_b'),
    line3(12, 15, '07', 'Число мест (койко-мест), единиц', 'lbl_b'),
    (13, 10, []),
    (14, 6, []),
    (15, 14, [T('A', 'CN', 'Раздел 3. Сведения о размещенных лицах за отчетный год', 'section')]),
    (16, 14, [T('A', 'BK', 'Наименование показателя', 'hdr', down=1), T('BL', 'BQ', '№ строки', 'hdr', down=1),
              T('BR', 'BZ', 'Единица измерения', 'hdr', down=1), T('CA', 'CN', 'Всего', 'hdr', down=1)]),
    (17, 14, []),
    (18, 11, [T('A', 'BK', 'А', 'hdr'), T('BL', 'BQ', 'Б', 'hdr'), T('BR', 'BZ', 'В', 'hdr'),
              T('CA', 'CN', '1', 'hdr')]),
    # «всего» is the Russians, the CIS and the other foreigners; the children are among the
    # Russians already.
    line3(19, 15, '08', 'Число ночевок – всего', 'lbl_b', value_from='CA', unit=NIGHTS, total=(20, 23, 24)),
    line3(20, 9, '09', 'в том числе:\nграждан Российской Федерации', 'lbl1', value_from='CA', down=1),
    (21, 9, []),
    line3(22, 15, '10', 'из них детей', 'lbl2', value_from='CA'),
    line3(23, 15, '11', 'граждан государств – участников СНГ', 'lbl1', value_from='CA'),
    line3(24, 15, '12', 'граждан других иностранных государств', 'lbl1', value_from='CA'),
    line3(25, 15, '13', 'Численность размещенных лиц – всего', 'lbl_b', value_from='CA', unit=PERSONS,
          total=(26, 29, 30)),
    line3(26, 9, '14', 'в том числе:\nграждан Российской Федерации', 'lbl1', value_from='CA', down=1),
    (27, 9, []),
    line3(28, 15, '15', 'из них детей', 'lbl2', value_from='CA'),
    line3(29, 15, '16', 'граждан государств – участников СНГ', 'lbl1', value_from='CA'),
    line3(30, 15, '17', 'граждан других иностранных государств', 'lbl1', value_from='CA'),
    line3(31, 24, '18', 'Из общей численности размещенных лиц (стр. 13) – лица, размещенные по путевкам '
                        '(курсовкам)', 'lbl', value_from='CA'),
    (32, 8, []),
    (33, 22, [T('A', 'CN', 'Число ночевок – сумма ночей, проведенных всеми размещенными лицами '
                           '(2 человека по 7 ночей – 14 ночевок); пребывание от 12 до 24 часов учитывается как '
                           'одна ночевка.', 'note')]),
]

# The seven stays of section 4: columns AO, BC, BP, CD, CQ, DE, DR.
STAYS = [('AO', 'BB', 'от 1 до 3'), ('BC', 'BO', 'от 4 до 7'), ('BP', 'CC', 'от 8 до 14'),
         ('CD', 'CP', 'от 15 до 28'), ('CQ', 'DD', 'от 29 до 91'), ('DE', 'DQ', 'от 92 до 182'),
         ('DR', 'ED', 'свыше 182')]


def line4(row, height, code, label, st='lbl', down=0, total=None):
    items = [T('A', 'AJ', label, st, down), T('AK', 'AN', code, 'code', down)]
    if total:
        items += [F(a, b, total_of(a, total), 'num', down) for a, b, _ in STAYS]
    else:
        items += [T(a, b, '', 'num', down) for a, b, _ in STAYS]
    return (row, height, items)


# Sheet 4; the program writes the guests by length of stay into rows 21 and 23-25.
KSR_SECTION4 = [
    (1, 6, []),
    (2, 14, [T('A', 'ED', 'Раздел 4. Распределение размещенных лиц по продолжительности пребывания',
               'section')]),
    (3, 6, []),
] + [(r, 2, []) for r in range(4, 11)] + [
    (11, 11, [T('DE', 'ED', 'человек', 'right')]),
    (12, 12, [T('A', 'AJ', 'Наименование показателя', 'hdr', down=6), T('AK', 'AN', '№ строки', 'hdr', down=6),
              T('AO', 'ED', 'Численность размещенных лиц, пробывших в средстве размещения, ночевок', 'hdr',
                down=2)]),
    (13, 8, []),
    (14, 8, []),
    (15, 10, [T(a, b, text, 'hdr', down=3) for a, b, text in STAYS]),
    (16, 4, []),
    (17, 4, []),
    (18, 4, []),
    (19, 11, [T('A', 'AJ', 'А', 'hdr'), T('AK', 'AN', 'Б', 'hdr')]
     + [T(a, b, str(i + 1), 'hdr') for i, (a, b, _) in enumerate(STAYS)]),
    line4(20, 15, '19', 'Численность размещенных лиц – всего', 'lbl_b', total=(21, 24, 25)),
    line4(21, 9, '20', 'в том числе:\nграждан Российской Федерации', 'lbl1', down=1),
    (22, 9, []),
    line4(23, 15, '21', 'из них детей', 'lbl2'),
    line4(24, 20, '22', 'граждан государств – участников СНГ', 'lbl1'),
    line4(25, 20, '23', 'граждан других иностранных государств', 'lbl1'),
    (26, 14, []),
    (27, 14, [T('A', 'ED', 'Раздел 5. Численность размещенных иностранных граждан по странам', 'section')]),
    (28, 6, []),
    (29, 26, [T('A', 'AJ', 'Наименование страны', 'hdr'), T('AK', 'CC', 'Код страны по ОКСМ', 'hdr'),
              T('CD', 'ED', 'Численность размещенных лиц, человек', 'hdr')]),
    (30, 11, [T('A', 'AJ', 'А', 'hdr'), T('AK', 'CC', 'Б', 'hdr'), T('CD', 'ED', '1', 'hdr')]),
] + [(r, 15, [T('A', 'AJ', '', 'text'), T('AK', 'CC', '', 'code'), T('CD', 'ED', '', 'num')])
     for r in range(31, 43)] + [
    (43, 24, []),
    (44, 22, [T('A', 'ED', 'Должностное лицо, ответственное за предоставление первичных статистических данных '
                           '(лицо, уполномоченное предоставлять первичные статистические данные от имени '
                           'юридического лица)', 'small')]),
    (45, 18, [LINE('A', 'AF'), LINE('AK', 'BV'), LINE('CD', 'ED')]),
    (46, 10, [T('A', 'AF', '(должность)', 'under'), T('AK', 'BV', '(Ф.И.О.)', 'under'),
              T('CD', 'ED', '(подпись)', 'under')]),
    (47, 18, [LINE('A', 'AF'), T('AK', 'AN', 'E-mail:', 'plain'), LINE('AO', 'BV'),
              T('CD', 'ED', '«____» ________________ 20____ год', 'plain')]),
    (48, 10, [T('A', 'AF', '(номер контактного телефона)', 'under'),
              T('CD', 'ED', '(дата составления документа)', 'under')]),
]


def make_ksr(path):
    styles = Styles()
    sheets = []
    margins = (0.8, 0.4, 0.6, 0.6)
    # About 510 points of paper width on every sheet: 92 even columns, or in section 4 the
    # label, the line number and 97 narrow columns for the seven stays.
    even = [('A', 'CN', 0.88)]
    for name, table, widths in (('Титульный лист', KSR_TITLE, even), ('Раздел 1', KSR_SECTION1, even),
                                ('Разделы 2, 3', KSR_SECTIONS23, even),
                                ('Разделы 4, 5', KSR_SECTION4, [('A', 'AJ', 0.83), ('AK', 'AN', 1.3),
                                                                ('AO', 'ED', 0.46)])):
        sh = Sheet(name, widths, fit_height=0, margins=margins, zoom=110)
        build(sh, styles, table, KSR_STYLES, slots=False)
        sheets.append(sh)
    write_workbook(path, 'Форма № 1-КСР. Сведения о деятельности средства размещения', sheets, styles)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'install', 'report')
    os.makedirs(out, exist_ok=True)
    make_notice(os.path.join(out, 'Uvedom.xlsx'))
    make_ksr(os.path.join(out, 'F1_ksr.xlsx'))


if __name__ == '__main__':
    main()
