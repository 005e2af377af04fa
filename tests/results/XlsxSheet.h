#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// Reads an .xlsx file's first sheet back with python3, since Qt reads no zip files: each cell by
// its reference ("A1") as {"kind": "number" or "text", "value", "bold", "format"} (the number
// format's code, "General" for none), and beside the cells "autoFilter" (the filter's range, as
// "A1:K3"), "pane" (the frozen pane's {"ySplit", "state", "topLeftCell"}) and "widths" (each
// column's width by its first column's number, from 1).

// python3, or empty where it is missing; tests then skip.
inline QString Python3()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

inline QJsonObject ReadSheetCells(const QString &python, const QString &path, QString &error)
{
    static const char *const kReadSheet = R"(
import json, sys, zipfile
import xml.etree.ElementTree as ET
m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
book = zipfile.ZipFile(sys.argv[1])
def text(node):
    return ''.join(t.text or '' for t in node.iter(m + 't'))
shared = []
if 'xl/sharedStrings.xml' in book.namelist():
    shared = [text(si) for si in ET.fromstring(book.read('xl/sharedStrings.xml')).iter(m + 'si')]
styles = ET.fromstring(book.read('xl/styles.xml'))
fonts = list(styles.find(m + 'fonts'))
formats = list(styles.find(m + 'cellXfs'))
codes = {'0': 'General', '1': '0', '2': '0.00'}  # the built-in formats used
if styles.find(m + 'numFmts') is not None:
    codes.update({f.get('numFmtId'): f.get('formatCode') for f in styles.find(m + 'numFmts')})
sheet = ET.fromstring(book.read('xl/worksheets/sheet1.xml'))
cells = {}
fltr = sheet.find(m + 'autoFilter')
if fltr is not None:
    cells['autoFilter'] = fltr.get('ref')
pane = sheet.find('.//' + m + 'pane')
if pane is not None:
    cells['pane'] = {k: pane.get(k) for k in ('ySplit', 'state', 'topLeftCell')}
cells['widths'] = {c.get('min'): float(c.get('width')) for c in sheet.iter(m + 'col')}
for c in sheet.iter(m + 'c'):
    kind, v = c.get('t', 'n'), c.find(m + 'v')
    if kind == 's':
        kind, value = 'text', shared[int(v.text)]
    elif kind == 'inlineStr':
        kind, value = 'text', text(c)
    elif kind == 'n':
        kind, value = 'number', v.text
    else:
        value = v.text if v is not None else ''
    xf = formats[int(c.get('s', '0'))]
    font = fonts[int(xf.get('fontId', '0'))]
    code = codes.get(xf.get('numFmtId', '0'), xf.get('numFmtId'))
    cells[c.get('r')] = {'kind': kind, 'value': value, 'bold': font.find(m + 'b') is not None,
                         'format': code}
print(json.dumps(cells))
)";
    QProcess read;
    read.start(python, {QStringLiteral("-c"), QString::fromUtf8(kReadSheet), path});
    if (!read.waitForFinished(30000) || read.exitCode() != 0) {
        error = QString::fromLocal8Bit(read.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(read.readAllStandardOutput()).object();
}
