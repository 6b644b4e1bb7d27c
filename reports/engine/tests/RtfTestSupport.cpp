/*
 * Helpers that wrap a body into an RTF document, cut it out again, read the document's text
 * through the external program unrtf, and build a small table in memory. Doc and Body share one
 * header, so both need the same colours flag. Failures come back as text in angle brackets, which
 * then shows up in the caller's comparison.
 */
#include "reports/engine/tests/RtfTestSupport.h"

#include "reports/engine/RTFRecognition.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QFile>

namespace rtftest {

namespace {
QString Header(bool colours)
{
    QString h = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}}");
    // The empty first entry is colour 0, the default, so black is 1, yellow 2 and red 3.
    if (colours) h += QStringLiteral("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green0\\blue0;}");
    // The space ends the control word; without it a body starting with "5" would read as font 05.
    return h + QStringLiteral("\\f0 ");
}
} // namespace

QString Doc(const QString& body, bool colours)
{
    return Header(colours) + body + u'}';
}

QString Body(const QString& document, bool colours)
{
    const QString h = Header(colours);
    if (!document.startsWith(h) || !document.endsWith(u'}')) return QStringLiteral("<not a document: %1>").arg(document);
    return document.mid(h.size(), document.size() - h.size() - 1);
}

QString UnrtfText(const QString& document)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.rtf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("<cannot write>");
    f.write(RtfDocumentBytes(document));
    // Closing writes out buffered data before unrtf opens the file.
    f.close();
    QProcess p;
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), path});
    // Also taken when unrtf cannot be started or needs more than 60 seconds.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<unrtf failed>");
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    const qsizetype rule = out.indexOf(QStringLiteral("-----------------\n"));
    if (rule < 0) return QStringLiteral("<no text part>");
    // Skips the rule's 17 dashes and its line end.
    QString text = out.mid(rule + 18);
    if (text.endsWith(u'\n')) text.chop(1);
    return text;
}

std::unique_ptr<data::MemTable> PositionTable(const QList<QVariantList>& rows)
{
    auto t = std::make_unique<data::MemTable>();
    t->FieldDefs().Add(QStringLiteral("name"), data::FieldType::String, 40);
    t->FieldDefs().Add(QStringLiteral("betrag"), data::FieldType::Float);
    t->FieldDefs().Add(QStringLiteral("nr"), data::FieldType::Integer);
    t->FieldDefs().Add(QStringLiteral("datum"), data::FieldType::Date);
    t->CreateDataSet();
    for (const QVariantList& r : rows)
        t->AppendRecord(r);
    // Appending moves the cursor, so callers get the table on its first row.
    t->First();
    return t;
}

} // namespace rtftest
