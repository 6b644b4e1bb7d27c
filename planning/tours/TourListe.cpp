/*
 * Moves values between tour data sets, tree widget items and text. FillTourListItem writes a row
 * into an item, SubItemValue and SubItemValueAs read single columns back, and the last functions
 * format and round times. They keep no state, and the list functions accept null pointers.
 */
#include "planning/tours/TourListe.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cmath>

namespace {

// A field the data set lacks gives an empty text instead of an error.
QString tlFeldText(const data::DataSet* ds, const char* name)
{
    const data::Field* f = ds->FindField(QString::fromLatin1(name));
    return f ? f->DisplayText() : QString();
}

} // namespace

QStringList SelectedCaptions(const QTreeWidget* Liste)
{
    QStringList captions;
    if (!Liste) return captions;
    for (int i = 0; i < Liste->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = Liste->topLevelItem(i);
        if (item->isSelected()) captions << item->text(0);
    }
    return captions;
}

void FillTourListItem(QTreeWidgetItem* Item, const data::DataSet* Touren)
{
    if (!Item || !Touren) return;
    Item->setText(0, tlFeldText(Touren, "ID"));
    Item->setText(1, tlFeldText(Touren, "KEHRTAG"));
    Item->setText(2, tlFeldText(Touren, "ZUORDNUNG"));
    // The column advances only for fields that exist: without DATUM, MITARBEITER moves up from
    // column 4 to column 3.
    int spalte = 3;
    for (const char* name : {"DATUM", "MITARBEITER", "BEZEICHNUNG"})
        if (Touren->FindField(QString::fromLatin1(name))) Item->setText(spalte++, tlFeldText(Touren, name));
}

int ColumnIndexByCaption(const QTreeWidget* Liste, const QString& Caption)
{
    if (!Liste) return -1;
    const QTreeWidgetItem* kopf = Liste->headerItem();
    for (int i = 0; i < Liste->columnCount(); ++i)
        if (kopf->text(i).compare(Caption, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant SubItemValue(const QTreeWidgetItem* Item, int SubItem)
{
    if (!Item || SubItem < 0) return {};
    const QString text = Item->text(SubItem + 1);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant SubItemValueAs(const QTreeWidgetItem* Item, int SubItem, QMetaType::Type Type)
{
    QVariant value = SubItemValue(Item, SubItem);
    if (value.isNull()) return {};
    const QString text = value.toString().trimmed();
    bool ok = true;
    switch (Type) {
    case QMetaType::Int:
        value = text.toInt(&ok);
        break;
    case QMetaType::Double:
        // A decimal comma is accepted, so "7,5" gives 7.5; "1.234,5" becomes "1.234.5", fails to
        // convert and ends as Null.
        value = QString(text).replace(u',', u'.').toDouble(&ok);
        break;
    default:
        ok = value.convert(QMetaType(Type));
    }
    return ok ? value : QVariant();
}

QString SortTimeText(double Sortwert)
{
    if (Sortwert <= 0) return {};
    const double bruch = Sortwert < 1 ? Sortwert : Sortwert - std::floor(Sortwert);
    // For 3.0480 the fraction gives 480 minutes, shown as "08:00". Rounding is needed because the
    // subtraction can leave a value slightly below 480, which truncation would turn into 479.
    const int minuten = int(std::lround(bruch * 10000));
    return QString::asprintf("%.2d:%.2d", minuten / 60, minuten % 60);
}

QString MinutesText(double Minuten)
{
    // 485.9 becomes 485 and is shown as "08:05".
    const int m = int(Minuten);
    return QString::asprintf("%.2d:%.2d", m / 60, m % 60);
}

double RoundSortValue(double Sortwert)
{
    return std::round(Sortwert * 10000.0) / 10000.0;
}
