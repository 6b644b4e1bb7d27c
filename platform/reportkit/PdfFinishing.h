#pragma once

// The finishing step of the PDF export for the document as QPdfWriter lays it out: the objects it
// writes are copied as they are, and only the information dictionary, the page boxes and the subset
// fonts' names are written anew, with a new cross-reference table. A document that is not laid out
// that way gives an empty result, and the caller finishes it through qpdf instead.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSizeF>
#include <QString>

class QIODevice;

namespace reportkit {

struct PdfFinish
{
    // the information dictionary (empty values are left out)
    QString title;
    QString author;
    QString subject;
    QString keywords;
    QString creator;
    QString producer;
    // the exact size of each page in points, in the document's page order; a page keeps the top edge
    // of the box the writer gave it
    QList<QSizeF> pageSizes;
};

QByteArray FinishWriterPdf(const QByteArray& raw, const PdfFinish& finish);
// The same, written to a device; false, with nothing written, for a document not laid out that way.
bool FinishWriterPdf(const QByteArray& raw, const PdfFinish& finish, QIODevice& out);

// A font name with the tag of a subset: "/ABCDEF+Name".
bool IsSubsetFontName(QByteArrayView name);

} // namespace reportkit
