/*
 * Shows "name=value" lines as table rows and joins them again on request; the table items are the
 * sole store. Names are looked up without regard to case and the first match counts, so a later
 * duplicate is kept but not reached by name.
 */
#include "components/controls/ZPValueListEditor.h"

#include <QHeaderView>

TZPValueListEditor::TZPValueListEditor(QWidget* parent) : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Schlüssel"), QStringLiteral("Wert")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setVisible(false);
}

TZPValueListEditor::~TZPValueListEditor() = default;

QStringList TZPValueListEditor::Strings() const
{
    QStringList lines;
    for (int r = 0; r < rowCount(); ++r) {
        const QTableWidgetItem* name = item(r, 0);
        const QTableWidgetItem* value = item(r, 1);
        lines << (name ? name->text() : QString()) + u'=' + (value ? value->text() : QString());
    }
    return lines;
}

void TZPValueListEditor::SetStrings(const QStringList& lines)
{
    setRowCount(0);
    for (const QString& line : lines) {
        // Splits at the first '=' alone: "a=b=c" becomes the name "a" and the value "b=c". A line
        // without '=' becomes a name with an empty value, and Strings() gives it back with a '='
        // at its end.
        const qsizetype at = line.indexOf(u'=');
        const int r = rowCount();
        insertRow(r);
        SetRow(r, at < 0 ? line : line.left(at), at < 0 ? QString() : line.mid(at + 1));
    }
}

int TZPValueListEditor::FindRow(const QString& name) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (const QTableWidgetItem* i = item(r, 0); i && i->text().compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

QString TZPValueListEditor::Values(const QString& name) const
{
    const int r = FindRow(name);
    const QTableWidgetItem* value = r < 0 ? nullptr : item(r, 1);
    return value ? value->text() : QString();
}

void TZPValueListEditor::SetValues(const QString& name, const QString& value)
{
    const int r = FindRow(name);
    if (r >= 0) {
        // The table owns its items, so setItem() deletes the old one; a pointer to it must not be
        // kept.
        setItem(r, 1, new QTableWidgetItem(value));
        return;
    }
    insertRow(rowCount());
    SetRow(rowCount() - 1, name, value);
}

void TZPValueListEditor::SetRow(int row, const QString& name, const QString& value)
{
    setItem(row, 0, new QTableWidgetItem(name));
    setItem(row, 1, new QTableWidgetItem(value));
}
