#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// Reads an .xlsx file's first sheet back with python3, since Qt reads no zip files: each cell by
// its reference ("A1") as {"kind": "number" or "text", "value", "bold"}.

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
cells = {}
for c in ET.fromstring(book.read('xl/worksheets/sheet1.xml')).iter(m + 'c'):
    kind, v = c.get('t', 'n'), c.find(m + 'v')
    if kind == 's':
        kind, value = 'text', shared[int(v.text)]
    elif kind == 'inlineStr':
        kind, value = 'text', text(c)
    elif kind == 'n':
        kind, value = 'number', v.text
    else:
        value = v.text if v is not None else ''
    font = fonts[int(formats[int(c.get('s', '0'))].get('fontId', '0'))]
    cells[c.get('r')] = {'kind': kind, 'value': value, 'bold': font.find(m + 'b') is not None}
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
