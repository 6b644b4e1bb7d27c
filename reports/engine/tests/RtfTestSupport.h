#pragma once

#include "platform/data/MemTable.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace rtftest {

// A whole RTF document around a body: a header with one font in "\fcharset0" and, when asked, a
// colour table with black, yellow and red.
QString Doc(const QString& body, bool colours = false);
// The body of a generated document again (what stands after the header Doc wrote).
QString Body(const QString& document, bool colours = false);
// The text unrtf reads from the document: the lines after its header, without the last line end.
QString UnrtfText(const QString& document);

// A memory table with the columns "name" (text), "betrag" (float), "nr" (integer) and "datum" (date),
// filled with the rows given as {name, betrag, nr, datum}.
std::unique_ptr<data::MemTable> PositionTable(const QList<QVariantList>& rows);

} // namespace rtftest
