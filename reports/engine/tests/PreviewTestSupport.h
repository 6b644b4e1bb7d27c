#pragma once
// Prepared pages with the marker memos of the preview exports, and the PDF tools that read the files
// back (poppler's pdfinfo and pdftotext, run with argument vectors).
#include "platform/reportkit/PreparedReport.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

namespace previewtesting {

// The marker memos of one page; null leaves the memo out.
struct PageMarks
{
    const char* mail = nullptr;     // "SENDEMail"
    const char* info = nullptr;     // "SENDEMailInfo"
    const char* syntax = nullptr;   // "SENDEMailSyntax"
    const char* pdfInfo = nullptr;  // "PDFInfo"
    bool metazeileDms = false;      // an object "MetazeileDMS"
    bool dmsObject = false;         // an object described "DMS"
};

inline reportkit::PreparedObject Memo(const QString& name, const QString& text, bool visible)
{
    reportkit::PreparedObject o;
    o.name = name;
    o.text = text;
    o.visible = visible;
    o.rect = QRectF(20, 20, 120, 10);
    return o;
}

// Each page shows "Seite <n>"; the marks are invisible memos, as the templates place them.
inline reportkit::PreparedReport MarkedPages(const std::vector<PageMarks>& marks)
{
    reportkit::PreparedReport report;
    report.name = QStringLiteral("Rechnungen");
    int n = 0;
    for (const PageMarks& m : marks) {
        reportkit::PreparedPage page;
        page.objects.push_back(Memo(QStringLiteral("Seitentext"), QStringLiteral("Seite %1").arg(++n), true));
        auto add = [&](const char* name, const char* text) {
            if (text) page.objects.push_back(Memo(QLatin1String(name), QString::fromUtf8(text), false));
        };
        add("SENDEMail", m.mail);
        add("SENDEMailInfo", m.info);
        add("SENDEMailSyntax", m.syntax);
        add("PDFInfo", m.pdfInfo);
        if (m.metazeileDms) page.objects.push_back(Memo(QStringLiteral("MetazeileDMS"), QString(), false));
        if (m.dmsObject) {
            reportkit::PreparedObject o = Memo(QStringLiteral("DMSCode"), QStringLiteral("DMS-STEUERZEILE"), true);
            o.description = QStringLiteral("DMS");
            o.rect = QRectF(20, 40, 120, 10);
            page.objects.push_back(o);
        }
        report.pages.push_back(page);
    }
    return report;
}

inline QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct PdfInfo
{
    int pages = 0;
    QString title, author, subject, keywords;
    QString raw;
};

inline PdfInfo ReadPdfInfo(const QString& file)
{
    PdfInfo info;
    info.raw = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file});
    for (const QString& line : info.raw.split(u'\n')) {
        const int colon = line.indexOf(u':');
        if (colon < 0) continue;
        const QString key = line.left(colon);
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("Pages")) info.pages = value.toInt();
        if (key == QLatin1String("Title")) info.title = value;
        if (key == QLatin1String("Author")) info.author = value;
        if (key == QLatin1String("Subject")) info.subject = value;
        if (key == QLatin1String("Keywords")) info.keywords = value;
    }
    return info;
}

// The text of each page in order.
inline QStringList PdfPageTexts(const QString& file)
{
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file,
                                                               QStringLiteral("-")});
    QStringList pages;
    for (const QString& page : text.split(u'\f'))
        if (!page.trimmed().isEmpty()) pages << page.simplified();
    return pages;
}

} // namespace previewtesting
