/*
 * Offers routes in a multi-select list and runs a prepared update for those left selected. Fill
 * must come before the dialog is closed with OK: it stores the update query and puts each route's
 * number into its list item. The override of done reads the numbers back from there, so neither
 * sorting nor the shown text matters to the update.
 */
#include "planning/tours/MessageRoutenaufTouren.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataSet.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QSet>
#include <QVBoxLayout>

TMSRoutenAufTouren::TMSRoutenAufTouren(QWidget* parent) : TMSDialog(parent)
{
    setObjectName(QStringLiteral("MSRoutenAufTouren"));
    setWindowTitle(QStringLiteral("Routen auf Tourenplanung umstellen"));
    auto* text = new QLabel(
        QStringLiteral("Markieren sie jene Routen, die auf die Tourenplanung umgestellt werden sollen."),
        this);
    text->setWordWrap(true);
    ContentLayout()->addWidget(text);
    LBRouten = new QListWidget(this);
    LBRouten->setObjectName(QStringLiteral("LBRouten"));
    LBRouten->setSelectionMode(QAbstractItemView::MultiSelection);
    LBRouten->setSortingEnabled(true);
    LBRouten->setMinimumSize(360, 240);
    ContentLayout()->addWidget(LBRouten);
}

TMSRoutenAufTouren::~TMSRoutenAufTouren() = default;

void TMSRoutenAufTouren::Fill(data::DataSet* Arbeitsliste, TZPQuery* Update)
{
    // Only the pointer is kept, so the query has to live until done has run. It is stored even
    // when there is no work list.
    m_update = Update;
    LBRouten->clear();
    if (!Arbeitsliste) return;
    if (!Arbeitsliste->Active()) Arbeitsliste->Open();
    QSet<int> gesehen;
    // The loop moves the caller's cursor and leaves it behind the last row; a data set opened here
    // stays open.
    for (Arbeitsliste->First(); !Arbeitsliste->Eof(); Arbeitsliste->Next()) {
        if (NamedText(Arbeitsliste, "PLANUNGSTYP") == QLatin1String("8") ||
            NamedIsNull(Arbeitsliste, "ROUTE"))
            continue;
        const int route = NamedValue(Arbeitsliste, "ROUTE").toInt();
        // A route can stand on several rows of the work list; the first one supplies the text.
        if (gesehen.contains(route)) continue;
        gesehen.insert(route);
        // Passing the list as parent inserts the item and hands over its ownership.
        auto* item = new QListWidgetItem(NamedText(Arbeitsliste, "KURZBEZEICHNUNG") + QStringLiteral(" - ") +
                                             NamedText(Arbeitsliste, "ROUTENNAME"),
                                         LBRouten);
        item->setData(Qt::UserRole, route);
    }
    LBRouten->selectAll();
}

void TMSRoutenAufTouren::done(int Result)
{
    if (Result == mrOk) {
        const QList<QListWidgetItem*> gewaehlt = LBRouten->selectedItems();
        if (gewaehlt.isEmpty()) {
            MessageDlg(
                QStringLiteral("Keine Routen ausgewählt.\r\nSie müssen die umzustellenden Routen auswählen!"),
                TMsgDlgType::Error, mbOK);
            // Leaving without the base call is what keeps the dialog open.
            return;
        }
        // Without an update query OK still closes the dialog, but nothing is written.
        if (m_update) {
            for (const QListWidgetItem* item : gewaehlt) {
                m_update->ParamByName(QStringLiteral("ID")).SetValue(item->data(Qt::UserRole));
                m_update->ExecQuery();
            }
            m_update->Close();
        }
    }
    TMSDialog::done(Result);
}
