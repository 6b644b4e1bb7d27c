#include "planning/appointments/DragWerte.h"

#include <QDate>
#include <QDateTime>

namespace {

QVariant& dragDatum()
{
    static QVariant datum;
    return datum;
}

QString& dragMitarbeiter()
{
    static QString mitarbeiter;
    return mitarbeiter;
}

} // namespace

QVariant DragDatum()
{
    return dragDatum();
}

void SetDragDatum(const QVariant& Datum)
{
    QDate tag;
    if (Datum.typeId() == QMetaType::QDateTime)
        tag = Datum.toDateTime().date();
    else if (Datum.typeId() == QMetaType::QDate)
        tag = Datum.toDate();
    dragDatum() = tag.isValid() ? QVariant(tag) : QVariant();
}

QString DragMitarbeiter()
{
    return dragMitarbeiter();
}

void SetDragMitarbeiter(const QString& Mitarbeiter)
{
    dragMitarbeiter() = Mitarbeiter;
}
