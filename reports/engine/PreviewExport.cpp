#include "reports/engine/PreviewExport.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/texts/TextHelpers.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The first of the names that exists on the page.
const reportkit::PreparedObject* findFirst(const reportkit::PreparedPage& page, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (const reportkit::PreparedObject* o = page.find(QLatin1String(name))) return o;
    return nullptr;
}

void appendPage(TFieldArrayList& pages, const QString& key, int pageNumber)
{
    const int i = pages.IndexOf(key);
    if (i < 0)
        pages.Add({key, QString::number(pageNumber)});
    else
        pages.SetValueAt(i, pages.GetField(i).Value.toString() + u',' + QString::number(pageNumber));
}

} // namespace

QString TPreviewScan::TitleOf(const QString& key) const
{
    return Titles.IndexOf(key) >= 0 ? Titles.GetValue(key).toString() : Title;
}

QString TPreviewScan::AuthorOf(const QString& key) const
{
    return Authors.IndexOf(key) >= 0 ? Authors.GetValue(key).toString() : Author;
}

QString InfoValue(const QString& lines, const QString& name)
{
    for (const QString& line : lines.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const int eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return {};
}

QList<int> PageList(const QString& pages)
{
    QList<int> out;
    for (const QString& part : pages.split(u',', Qt::SkipEmptyParts))
        out.append(part.trimmed().toInt());
    return out;
}

void ScanPages(const reportkit::PreparedReport& report, bool email, int permissionMask, TPreviewScan& scan)
{
    scan = TPreviewScan();
    QString key;
    for (int index = 0; index < report.pageCount(); ++index) {
        const reportkit::PreparedPage& page = report.pages[size_t(index)];
        // what this page itself says of its document's title and author
        bool pageTitle = false;
        bool pageAuthor = false;

        if (const auto* info = findFirst(page, {"SENDEMailInfo", "SENDEMailInfo1", "SENDEMailInfo2"})) {
            const QStringList pieces = info->text.trimmed().split(u';');
            scan.Title = pieces.value(0);
            scan.Author = pieces.value(1);
            pageTitle = pageAuthor = true;
            if (pieces.size() > 2) {
                QString lines;
                int count = 0;
                for (int i = 2; i < pieces.size(); ++i, ++count)
                    lines += pieces[i].trimmed() + kCrLf;
                for (; count < 6; ++count)
                    lines += kCrLf;
                scan.InfoLines = lines;
            }
        }

        const auto* syntaxMemo = page.find(QStringLiteral("SENDEMailSyntax"));
        const QString syntax = syntaxMemo ? syntaxMemo->text.trimmed() : QString();

        QString extraLines;
        if (email) {
            if (const auto* mail = findFirst(page, {"SENDEMail", "SENDEMail1", "SENDEMail2"})) {
                const QStringList pieces = mail->text.trimmed().split(u':');
                if (pieces.size() < 3) {
                    key.clear();
                } else {
                    bool ok = false;
                    int permission = pieces[0].trimmed().toInt(&ok);
                    if (!ok) permission = 0;
                    if ((permission & permissionMask) < 1)
                        key.clear();
                    else
                        key = pieces[1] + u':' + pieces[2];
                    extraLines = pieces.mid(3).join(kCrLf).trimmed();
                }
            }
        } else if (const auto* pdfInfo = findFirst(page, {"PDFInfo", "PDFInfo1", "PDFInfo2"})) {
            key = InfoValue(pdfInfo->text, QStringLiteral("DateiName")) + u':';
            scan.Title = InfoValue(pdfInfo->text, QStringLiteral("Titel"));
            pageTitle = true;
            const QString author = InfoValue(pdfInfo->text, QStringLiteral("Autor"));
            if (!author.isEmpty()) {
                scan.Author = author;
                pageAuthor = true;
            }
        }

        if (key.isEmpty()) continue;
        appendPage(scan.Pages, key, index + 1);
        if (pageTitle) scan.Titles.SetValue(key, scan.Title);
        if (pageAuthor) scan.Authors.SetValue(key, scan.Author);
        if (!extraLines.isEmpty()) scan.MailTexts.SetValue(key, scan.InfoLines + kCrLf + extraLines);
        if (!syntax.isEmpty()) scan.SyntaxTexts.SetValue(key, syntax);
    }
}

TPdfExport CreatePdfExport(int pdfExportFlags)
{
    TPdfExport pdf;
    pdf.EngineExport = (pdfExportFlags & 2) != 0;
    pdf.Options.compress = (pdfExportFlags & 4) == 0;
    // the engine's export is emptied of its creator, the new one of its keywords: both start empty here
    pdf.Options.creator.clear();
    pdf.Options.keywords.clear();
    pdf.Options.pages.clear();
    return pdf;
}

void DescribePdf(TPdfExport& pdf, const QString& title, const QString& subject, const QString& author,
                 const QString& mailText, const QString& syntaxText)
{
    pdf.Options.title = title;
    pdf.Options.subject = subject;
    pdf.Options.author = author;
    pdf.Options.keywords = mailText.isEmpty() ? QString() : (mailText + kCrLf + syntaxText).trimmed();
}

QStringList ExportDocuments(const reportkit::PreparedReport& report, const TPreviewScan& scan,
                            const QString& folder, int pdfExportFlags, bool withSubject)
{
    QStringList files;
    const TPdfExport base = CreatePdfExport(pdfExportFlags);
    for (int i = 0; i < scan.Count(); ++i) {
        const QString key = scan.Key(i);
        const int colon = key.indexOf(u':');
        const QString filePart = MakeValidFileName(key.left(colon));
        const QString address = key.mid(colon + 1);
        // every file starts from the run's export object, so nothing of the previous file stays
        TPdfExport pdf = base;
        DescribePdf(pdf, scan.TitleOf(key), withSubject ? address : QString(), scan.AuthorOf(key),
                    scan.MailTexts.GetValue(key).toString(), scan.SyntaxTexts.GetValue(key).toString());
        pdf.Options.pages = PageList(scan.Pages.GetValue(key).toString());
        const QString file = WithTrailingSeparator(folder) + filePart + QStringLiteral(".pdf");
        QString error;
        if (!reportkit::WritePdf(report, file, pdf.Options, {}, &error))
            throw ERuVexaError(QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden: %2").arg(file, error));
        files << file;
    }
    return files;
}

QString WithTrailingSeparator(const QString& folder)
{
    QString f = folder;
    f.replace(u'\\', u'/');
    return f.endsWith(u'/') ? f : f + u'/';
}

void ForceFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw ERuVexaError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden").arg(folder));
}

int PdfExportFlags()
{
    const QVariant v = GetProgramSetting(QStringLiteral("PDFEXPORT"));
    return v.isValid() && !v.isNull() ? v.toInt() : 3;
}

QString ConfiguredMailFolder()
{
    const QString f = GetProgramSettingStr(QStringLiteral("PDFPFAD"));
    return f.isEmpty() ? f : WithTrailingSeparator(f);
}

QString ConfiguredEInvoiceFolder()
{
    const QString f = GetProgramSettingStr(QStringLiteral("ERECHNUNG"));
    return f.isEmpty() ? f : WithTrailingSeparator(f);
}
