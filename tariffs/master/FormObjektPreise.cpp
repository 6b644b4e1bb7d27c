/*
 * Shows a property's billing and price rows in a grid and colours single cells by what they mean.
 * The constructor builds the widgets and wires the handlers while no module exists yet; Binden
 * later hands over the module, and its rows become the grid's data. Showing and hiding the window
 * switch the shared data source on and off, so module and visibility may arrive in either order.
 * PaintColumnCell reads the source's current row for its decisions. The grid layout is loaded in
 * AfterConstruction, once the columns are set, and stored in the destructor.
 */
#include "tariffs/master/FormObjektPreise.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/master/DatenObjektPreise.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

const QColor kAbgerechnet(166, 202, 240);
const QColor kKehrtarif(192, 220, 192);
const QColor kAktuell(255, 251, 240);

// Field names in the grid's default order, 37 in all: 9 yearly figures, 12 months, 4 more single
// fields, then BETRAG0 to BETRAG5 and ANZ0 to ANZ5.
QStringList preisSpalten()
{
    QStringList namen{
        QStringLiteral("JAHR"),        QStringLiteral("ABRMONAT"),       QStringLiteral("MODUS"),
        QStringLiteral("Gesamt"),      QStringLiteral("AktuellerPreis"), QStringLiteral("Prozent"),
        QStringLiteral("AbrZeitraum"), QStringLiteral("NETTO"),          QStringLiteral("PAUSCHALBETRAG")};
    // The months count from 1, because PaintColumnCell reads the month back out of the name and
    // compares it with ABRMONAT.
    for (int m = 1; m <= 12; ++m)
        namen << QStringLiteral("NETTO%1").arg(m);
    namen << QStringLiteral("OBJGEBMONAT") << QStringLiteral("ABRMONATMAX") << QStringLiteral("GESAMTPREIS")
          << QStringLiteral("KEHRPREIS");
    for (int k = 0; k <= 5; ++k)
        namen << QStringLiteral("BETRAG%1").arg(k);
    for (int k = 0; k <= 5; ++k)
        namen << QStringLiteral("ANZ%1").arg(k);
    return namen;
}

} // namespace

TFOObjektPreise::TFOObjektPreise(QWidget* owner) : TFOVater(owner, QStringLiteral("FOObjektPreise"))
{
    setWindowTitle(QStringLiteral("Preise"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    m_btnSpalten = new QPushButton(QStringLiteral("Angezeigte Spalten festlegen"), this);
    m_btnSpalten->setObjectName(QStringLiteral("BtnSpalten"));
    m_btnSpalten->setToolTip(QStringLiteral("Festlegen, welche Spalten hier angezeigt werden sollen"));
    bar->addWidget(m_btnSpalten);
    m_cbNurKehrtarif = new QCheckBox(QStringLiteral("Prozentberechnung nur zum Kehrtarif "), this);
    m_cbNurKehrtarif->setObjectName(QStringLiteral("CBNurKehrtarif"));
    m_cbNurKehrtarif->setToolTip(
        QStringLiteral("Prozentberechnung erfolgt nur zum Kehrtarif, Sonderarbeiten sind ausgenommen"));
    bar->addWidget(m_cbNurKehrtarif);
    bar->addStretch(1);
    layout->addLayout(bar);

    m_srMaster = new TZPDataSource(this);
    m_srMaster->setObjectName(QStringLiteral("SRMaster"));
    m_grid = new TZPXDBGrid(this);
    m_grid->setObjectName(QStringLiteral("GridPreise"));
    QList<TZPGridColumn> columns;
    for (const QString& name : preisSpalten()) {
        TZPGridColumn c;
        c.FieldName = name;
        // The ANZ columns start hidden but stay in the list, so they remain part of the grid's
        // column set.
        c.Visible = !name.startsWith(QLatin1String("ANZ"));
        columns << c;
    }
    m_grid->SetColumns(columns);
    m_grid->SetLocalSorting(true);
    m_grid->SetDataSource(m_srMaster);
    m_grid->OnPaintColumnCell = [this](int column, QColor& background, QColor& font) {
        PaintColumnCell(column, background, font);
    };
    layout->addWidget(m_grid, 1);
    m_gridStorage = new TZPAppStorage(this);
    m_gridStorage->setObjectName(QStringLiteral("GridStorage"));
    m_gridStorage->SetRoot(QString());
    m_grid->SetLayoutSection(QStringLiteral("FOObjektPreise\\GridPreise"));

    connect(m_btnSpalten, &QPushButton::clicked, this, [this] { m_grid->ShowColumnsDialog(); });
    // Before Binden has supplied a module the switch has no effect. An exception must end here,
    // since Qt does not allow one to pass through its event handling.
    connect(m_cbNurKehrtarif, &QCheckBox::toggled, this, [this](bool an) {
        if (!m_dm) return;
        try {
            m_dm->SetNurKehrtarif(an);
        } catch (const std::exception& e) {
            MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
        }
    });
    resize(900, 260);
}

// The grid and its storage are children of this window and still exist while this body runs. The
// exception is caught because one that leaves a destructor ends the program.
TFOObjektPreise::~TFOObjektPreise()
{
    try {
        m_grid->SaveLayout(*m_gridStorage);
    } catch (const std::exception&) {
        // A layout that cannot be stored is chosen again next time.
    }
}

void TFOObjektPreise::AfterConstruction()
{
    TFOVater::AfterConstruction();
    try {
        m_grid->LoadLayout(*m_gridStorage);
    } catch (const std::exception&) {
        // An unreadable layout leaves the program's columns.
    }
}

// A module of another type gives a null m_dm, which also detaches the grid from its former rows.
// The source is switched on here only when the window is already visible; otherwise showEvent does
// it.
void TFOObjektPreise::Binden(QObject* Module, data::DataSet*)
{
    m_dm = qobject_cast<TDMObjektPreise*>(Module);
    m_srMaster->SetDataSet(m_dm ? m_dm->TAMaster : nullptr);
    if (isVisible() && m_dm) m_srMaster->SetActive(true);
}

void TFOObjektPreise::showEvent(QShowEvent* event)
{
    TFOVater::showEvent(event);
    if (!m_dm) return;
    try {
        m_srMaster->SetActive(true);
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
    }
}

// Counterpart of showEvent: while the tab is hidden the source stays inactive, and Binden leaves
// it so too.
void TFOObjektPreise::hideEvent(QHideEvent* event)
{
    m_srMaster->SetActive(false);
    TFOVater::hideEvent(event);
}

// Background stays as the caller set it when there is no current row, when Column is out of range
// or when the field has no rule below. The text colour is not changed for any cell.
void TFOObjektPreise::PaintColumnCell(int Column, QColor& Background, QColor&)
{
    data::DataSet* ds = m_srMaster->DataSet();
    const QList<TZPGridColumn> columns = m_grid->EffectiveColumns();
    if (!ds || !ds->Active() || ds->IsEmpty() || Column < 0 || Column >= columns.size()) return;
    // Upper case on both sides lets mixed-case names such as AktuellerPreis match the constants
    // below.
    const QString name = columns.at(Column).FieldName.toUpper();
    const QPalette palette = m_grid->palette();
    const auto wert = [ds](const char* feld) -> const data::Field* {
        return ds->FindField(QString::fromLatin1(feld));
    };

    // The length test keeps the plain NETTO column out: it has exactly 5 characters and no month
    // behind them.
    if (name.startsWith(QLatin1String("NETTO")) && name.size() > 5) {
        const int monat = name.mid(5).toInt();
        const data::Field* abr = wert("ABRMONAT");
        // A missing or null ABRMONAT counts as 0, so no month is marked. With ABRMONAT 4, NETTO1
        // to NETTO4 get kAbgerechnet and NETTO5 to NETTO12 the base colour.
        const int abrMonat = abr && !abr->IsNull() ? abr->AsInteger() : 0;
        Background = monat <= abrMonat ? kAbgerechnet : palette.color(QPalette::Base);
    } else if (name == QLatin1String("KEHRPREIS")) {
        Background = kKehrtarif;
    } else if (name == QLatin1String("GESAMTPREIS")) {
        Background = QToolTip::palette().color(QPalette::ToolTipBase);
    } else if (name == QLatin1String("AKTUELLERPREIS")) {
        Background = kAktuell;
    } else if (name == QLatin1String("GESAMT")) {
        const data::Field* gesamt = wert("Gesamt");
        const data::Field* jahr = wert("JAHR");
        // A null, zero or negative total stays plain. A positive one is coloured by whether its
        // JAHR equals option 1.
        if (!gesamt || gesamt->IsNull() || gesamt->AsCurrency() <= Currency())
            Background = palette.color(QPalette::Base);
        else if (jahr && jahr->AsInteger() == GetOptionInt(1))
            Background = kKehrtarif;
        else
            Background = QToolTip::palette().color(QPalette::ToolTipBase);
    }
}

void RegisterTFOObjektPreise()
{
    RegisterNeighbour<IObjektHilfsfenster>(QStringLiteral("TFOObjektPreise"),
                                           [](QWidget* parent) -> IObjektHilfsfenster* {
                                               return TFOVater::CreateForm<TFOObjektPreise>(parent);
                                           });
}
