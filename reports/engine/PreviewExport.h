#pragma once

#include "foundation/texts/ArrayLists.h"
#include "platform/reportkit/Report.h"

#include <QList>
#include <QString>
#include <QStringList>

// Splitting the prepared pages of a generation-4 report into one PDF file per document. Templates
// mark their documents with memos of fixed names ("SENDEMail", "SENDEMailInfo", "SENDEMailSyntax",
// "PDFInfo"); the scan groups the pages by the document key those memos give, in order of first
// appearance, and the export writes one file per key.

// The result of a page scan: three keyed lists with one entry per document key.
struct TPreviewScan
{
    TFieldArrayList Pages;       // "1,2,5": the 1-based page numbers of the key
    TFieldArrayList MailTexts;   // the info lines and the extra mail lines of the document
    TFieldArrayList SyntaxTexts; // the syntax text of the document
    // The title and author that the document's own pages set; a file whose pages set none takes the
    // run's values below. One customer's name must never reach another customer's file.
    TFieldArrayList Titles;
    TFieldArrayList Authors;
    // The values of the last page that set them (the run's values).
    QString Title;
    QString Author;
    QString InfoLines;

    int Count() const { return Pages.Size(); }
    QString Key(int index) const { return Pages.GetField(index).Name; }
    QString TitleOf(const QString& key) const;
    QString AuthorOf(const QString& key) const;
};

// The scan over the prepared pages in order. With `email` the "SENDEMail" memos give the keys (file
// part ":" address), filtered by the permission mask; without it the "PDFInfo" memos do ("DateiName"
// ":"). Pages after a marked page belong to the same document until a page sets another key.
void ScanPages(const reportkit::PreparedReport& report, bool email, int permissionMask, TPreviewScan& scan);

// The value of a name in "name=value" lines (names without regard to case); empty when missing.
QString InfoValue(const QString& lines, const QString& name);
// "1,2,5" as numbers.
QList<int> PageList(const QString& pages);

// The export object of one export run. Both choices of PDFEXPORT bit 2 (the engine's own export or a
// new one per run) write through the report kit here; they differ in what they start with.
struct TPdfExport
{
    bool EngineExport = false; // bit 2 chose the engine's own export
    reportkit::PdfOptions Options;
};

// Fonts are embedded and nothing opens after export in every case; bit 4 switches compression off.
TPdfExport CreatePdfExport(int pdfExportFlags);
// Title, subject and author of the file; the keywords are the mail text + CR LF + the syntax text,
// trimmed, when there is a mail text, else empty (a stale text of the previous file must not carry
// over to a file of another document).
void DescribePdf(TPdfExport& pdf, const QString& title, const QString& subject, const QString& author,
                 const QString& mailText, const QString& syntaxText);

// Writes one file per key of the scan into the folder (which must exist): the file part of the key as
// a valid file name + ".pdf", with the key's pages; `withSubject` gives the address as the subject
// (e-mail). Returns the written files in key order. An export that fails raises ERuVexaError.
QStringList ExportDocuments(const reportkit::PreparedReport& report, const TPreviewScan& scan,
                            const QString& folder, int pdfExportFlags, bool withSubject);

// A folder path with a trailing separator ("/" as the program's paths use; a "\" the ini held is taken
// as a separator too).
QString WithTrailingSeparator(const QString& folder);
// Creates the folder with its parents; raises ERuVexaError when it cannot.
void ForceFolder(const QString& folder);

// The program ini's "PDFEXPORT" (section "Einstellungen"), 3 before the ini was read.
int PdfExportFlags();
// "PDFPFAD" and "ERECHNUNG" of the program ini with a trailing separator; empty when not read.
QString ConfiguredMailFolder();
QString ConfiguredEInvoiceFolder();
