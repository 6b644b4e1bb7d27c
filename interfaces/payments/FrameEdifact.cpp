/*
 * Shows the payment table of a TDMEdifact module in a grid and lets the user narrow it. Binding
 * connects the grid to the module's MemTab and has count and sum delivered through OnTotals. The
 * check boxes, and the cell click that picks a column for the special filter, end in
 * EDFilterClick, which hands the state of the switches to the module's SetFilter. The column
 * layout is read at the first binding to such a module and written back on destruction.
 */
#include "interfaces/payments/FrameEdifact.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "interfaces/payments/DatenEDIFACT.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

TFREdifact::TFREdifact(QWidget* owner) : TFRBasis(owner, QStringLiteral("FREdifact"))
{
    SREdi = new TZPDataSource(this);
    SREdi->setObjectName(QStringLiteral("SREdi"));

    ZPDBGrid1 = new TZPDBGrid(this);
    ZPDBGrid1->setObjectName(QStringLiteral("ZPDBGrid1"));
    ZPDBGrid1->SetEditable(false);
    ZPDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ZPDBGrid1->setToolTip(QStringLiteral("Doppelklick auf Zelle, um Spezialfilter einzuschalten !"));
    // The grid's own print and export name the list by its window title.
    ZPDBGrid1->setWindowTitle(QStringLiteral("EDIFACT-Retourdaten"));
    ZPDBGrid1->SetLayoutSection(QStringLiteral("Grids\\EDIFACT"));
    m_gridStorage = new TZPAppStorage(this);
    m_gridStorage->setObjectName(QStringLiteral("GridStorage"));
    m_gridStorage->SetRoot(QStringLiteral("Ruvexa"));
    ZPDBGrid1->SetLayoutStorage(m_gridStorage);
    QList<TZPGridColumn> columns;
    // Pairs of field name and title; only BetragZahlschein is given a title of its own.
    const std::pair<const char*, const char*> fields[] = {{"Jahr", ""},
                                                          {"Firma", ""},
                                                          {"RechNr", ""},
                                                          {"Datum", ""},
                                                          {"Betrag", ""},
                                                          {"BetragZahlschein", "BetragRech"},
                                                          {"Gebucht", ""},
                                                          {"Fehlertext", ""},
                                                          {"Referenz", ""},
                                                          {"KundeName", ""},
                                                          {"FirmaBLZ", ""},
                                                          {"FirmaKtoNr", ""},
                                                          {"Nachrichtenreferenz", ""},
                                                          {"Erstellungsdatum", ""},
                                                          {"Referenzdatum", ""}};
    for (const auto& [field, title] : fields) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Title = QString::fromLatin1(title);
        columns << c;
    }
    ZPDBGrid1->SetColumns(columns);
    ZPDBGrid1->SetDataSource(SREdi);
    ZPDBGrid1->OnCellClick = [this](int column) { ZPDBGrid1CellClick(column); };

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto check = [this](const char* name, const char* caption, bool checked) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), Panel1);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(checked);
        // setChecked does not emit clicked, so setting a box from code applies no filter; a
        // connection to toggled would run EDFilterClick then as well.
        connect(box, &QCheckBox::clicked, this, [this] { EDFilterClick(); });
        return box;
    };
    auto label = [this](const char* name, const char* caption, const char* hint) {
        auto* l = new QLabel(QString::fromUtf8(caption), Panel1);
        l->setObjectName(QString::fromLatin1(name));
        if (*hint) l->setToolTip(QString::fromUtf8(hint));
        return l;
    };
    EDFilter = check("EDFilter", "Spezialfilter ein", false);
    EDFilter->setToolTip(QStringLiteral("Alle Datensätze mit übereinstimmenden Werten"));
    CBB1 = check("CBB1", "gebucht", true);
    CBB2 = check("CBB2", "nicht gebucht", true);
    CBF1 = check("CBF1", "fehlerhaft", true);
    CBF2 = check("CBF2", "keine Fehler", true);
    LblFilter = label("LblFilter", "", "");
    LblAnzahl = label("LblAnzahl", "Anzahl", "Anzahl Datensätze");
    LblSumme = label("LblSumme", "Summe", "Summe der Beträge");
    CBUeberw = check("CBUeberw", "Übeweisungen", false);

    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 2, 4, 2);
    for (QWidget* w : std::initializer_list<QWidget*>{EDFilter, CBB1, CBB2, CBF1, CBF2, CBUeberw})
        row->addWidget(w);
    // The stretch gives the filter text the spare width and keeps the totals at the right edge.
    row->addWidget(LblFilter, 1);
    row->addWidget(LblAnzahl);
    row->addSpacing(12);
    row->addWidget(LblSumme);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ZPDBGrid1, 1);
    layout->addWidget(Panel1);
}

// The grid and its storage are children of this frame. QObject deletes them only after this body
// has run, so both can still be used here.
TFREdifact::~TFREdifact()
{
    // A grid that never showed the table has no layout of the user's to keep.
    if (!m_layoutRead) return;
    // An exception that leaves a destructor ends the program, so a registry failure is turned into
    // a warning and costs only the layout.
    try {
        ZPDBGrid1->SaveLayout(*m_gridStorage);
    } catch (const RegistryError& e) {
        qWarning("Das Spaltenlayout der Tabelle kann nicht gespeichert werden: %s", e.what());
    }
}

void TFREdifact::BindDataSources()
{
    TFRBasis::BindDataSources();
    // With no module, or one of another kind, the cast gives null and only the base class's
    // binding takes place.
    if (auto* module = qobject_cast<TDMEdifact*>(DataModule())) {
        SREdi->SetDataSet(module->MemTab);
        if (!m_layoutRead) {
            // The stored layout needs the table's fields: it is read when they are first there.
            m_layoutRead = true;
            // m_layoutRead is already true here, so a failed read is not repeated at the next
            // binding, and the destructor still saves the layout.
            try {
                ZPDBGrid1->LoadLayout(*m_gridStorage);
            } catch (const RegistryError& e) {
                qWarning("Das Spaltenlayout der Tabelle kann nicht gelesen werden: %s", e.what());
            }
        }
        // Set before CalcTotals, so that the totals of a table that is already filled reach the
        // labels at once and not only after the next load or filter change.
        module->OnTotals = [this](int count, Currency sum) { ShowTotals(count, sum); };
        module->CalcTotals();
    }
}

void TFREdifact::ShowTotals(int Count, Currency Sum)
{
    const QLocale german(QLocale::German, QLocale::Austria);
    LblAnzahl->setText(german.toString(Count));
    LblSumme->setText(Sum.format(2, Currency::Symbol::None));
}

// Works out the special filter anew from EDFilter and m_filterColumn on every call. Ticking the
// box alone gives no field yet, since the column is still -1; the cell click then sets the column
// and calls this again, now with a field.
void TFREdifact::EDFilterClick()
{
    auto* module = qobject_cast<TDMEdifact*>(DataModule());
    const data::Field* field = nullptr;
    // The test for a column below 0 keeps the "none chosen" value -1 from being used as a grid
    // column.
    if (EDFilter->isChecked() && m_filterColumn >= 0) field = ZPDBGrid1->ColumnField(m_filterColumn);
    if (field) {
        LblFilter->setText(QStringLiteral("Filterung auf ") + field->FieldName() + u'=' + field->AsString());
    } else {
        LblFilter->clear();
        // Switching the filter off also forgets the column, so the next tick waits for a new cell
        // click. A column without a field is dropped the same way.
        m_filterColumn = -1;
    }
    // The five flags go by position and not in screen order: booked, transfers, without errors,
    // erroneous, not booked. Two exchanged flags would still compile. Without a module only the
    // filter text changes.
    if (module)
        module->SetFilter(field, CBB1->isChecked(), CBUeberw->isChecked(), CBF2->isChecked(),
                          CBF1->isChecked(), CBB2->isChecked());
}

void TFREdifact::ZPDBGrid1CellClick(int Column)
{
    // The first click picks the column. Later clicks are ignored until the special filter is
    // switched off, which sets the column back to -1.
    if (!EDFilter->isChecked() || m_filterColumn >= 0) return;
    m_filterColumn = Column;
    EDFilterClick();
}
