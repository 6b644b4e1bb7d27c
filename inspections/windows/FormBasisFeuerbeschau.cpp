/*
 * Shows the inspections as a list beside a detail frame and passes the toolbar buttons and keys on
 * to the data module. List and frame share the frame's SRMaster, so both follow the same current
 * row. DataModuleChanged hands a new module to the frame and to the defect window if that exists;
 * the defect and PDF windows are created on first use and afterwards only shown and hidden.
 * Showing and hiding the form also sends messages about the defect catalogue.
 */
#include "inspections/windows/FormBasisFeuerbeschau.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/RecordRoutines.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/DatenMangelFB.h"
#include "inspections/windows/FormMangelDetail.h"
#include "inspections/windows/FrameBasisFeuerbeschau.h"
#include "inspections/windows/FrameMangel.h"
#include "reports/druck/FormPDF.h"
#include "shell/core/TMM.h"

#include <QAbstractButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kGridTermineWidth = 330;
// Zero stands for no stored width; the restore step then leaves the panel alone.
constexpr int kPAObjektWidth = 0;

} // namespace

TFOBasisFeuerbeschau::TFOBasisFeuerbeschau(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    const auto knopf = [this](const char* name, const char* hinweis, const char* symbol) {
        TZPBitBtn* b = ThemeGlyphButton(name, hinweis, symbol, ToolBar1, 22, QSize(36, 34));
        ToolBar1->addWidget(b);
        return b;
    };
    TBNeu = knopf("TBNeu", "Neue Feuerbeschau anlegen (F5)", "document-new");
    TBDelete = knopf("TBDelete", "Feuerbeschautermin löschen (samt dazu angelegten Mängeln)", "edit-delete");
    ToolBar1->addSeparator();
    TBKatalog = knopf("TBKatalog", "Mängelkatalog anzeigen", "view-list-details");
    TBMangelDetail = knopf("TBMangelDetail", "Mängeldetails anzeigen", "document-properties");
    TBPDF = knopf("TBPDF", "PDF-Datei anzeigen", "application-pdf");
    TBMangelDelete = knopf("TBMangelDelete", "Mangel löschen (F8)", "list-remove");

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    // Created before the grid, because the grid takes its data source from the frame. The order in
    // the splitter is put right further down.
    FRFeuerbeschau = new TFRFeuerbeschau(Splitter);
    GridTermine = new TZPXDBGrid(Splitter);
    GridTermine->setObjectName(QStringLiteral("GridTermine"));
    GridTermine->SetDataSource(FRFeuerbeschau->SRMaster);
    GridTermine->SetColumns({{QStringLiteral("AnzDatum"), 80, {}, QStringLiteral("Datum")},
                             {QStringLiteral("REFERENZ"), 60, {}, QStringLiteral("Referenz")},
                             {QStringLiteral("Name"), 120, {}, QStringLiteral("Name")},
                             {QStringLiteral("OBJEKT"), 60, {}, QStringLiteral("Objekt")}});
    // Colours the text of a row by its completion and status. Without an open data set holding
    // rows there is nothing to read, and the font colour stays as it came.
    GridTermine->OnPaintColumnCell = [this](int, QColor&, QColor& font) {
        data::DataSet* ds = FRFeuerbeschau->SRMaster->DataSet();
        if (!ds || !ds->Active() || ds->IsEmpty()) return;
        font = TFRBasisFeuerbeschau::TerminFarbe(NamedValue(*ds, "ERLEDIGTID"), NamedValue(*ds, "STATUSID"));
    };
    // The list stands left of the frame.
    Splitter->insertWidget(0, GridTermine);
    // Index 1 is the frame only because the grid was inserted at 0 before.
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({kGridTermineWidth, 900});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ToolBar1);
    layout->addWidget(Splitter, 1);

    connect(TBNeu, &QAbstractButton::clicked, this, [this] { TBNeuClick(); });
    connect(TBDelete, &QAbstractButton::clicked, this, [this] { TBDeleteClick(); });
    connect(TBKatalog, &QAbstractButton::clicked, this, [this] { TBKatalogClick(); });
    connect(TBMangelDetail, &QAbstractButton::clicked, this, [this] { TBMangelDetailClick(); });
    connect(TBPDF, &QAbstractButton::clicked, this, [this] { TBPDFClick(); });
    connect(TBMangelDelete, &QAbstractButton::clicked, this, [this] { DeleteLine(); });

    SetFormStorageActive(true);
    TZPFormStorage* storage = FormStorage();
    storage->SetAppStoragePath(QStringLiteral("FOFeuerbeschau\\"));
    storage->AddStoredValue(QStringLiteral("GridTermine.Width"), kGridTermineWidth);
    storage->AddStoredValue(QStringLiteral("FRFeuerbeschau.PAObjekt.Width"), kPAObjektWidth);
    // Reads the widths at the moment of saving, so splitter moves need no tracking of their own.
    storage->BeforeSavePlacement = [this, storage] {
        storage->SetStoredValue(QStringLiteral("GridTermine.Width"), GridTermine->width());
        storage->SetStoredValue(QStringLiteral("FRFeuerbeschau.PAObjekt.Width"),
                                FRFeuerbeschau->PAObjekt->width());
    };
    // Gives the list its stored width and the frame the rest: with sizes 330 and 770 and a stored
    // 400, the result is 400 and 700. If the stored width takes up the whole splitter or more, the
    // present sizes stay, as nothing would be left for the frame.
    storage->AfterRestorePlacement = [this, storage] {
        const int links = storage->StoredValue(QStringLiteral("GridTermine.Width")).toInt();
        if (links > 0) {
            QList<int> sizes = Splitter->sizes();
            const int gesamt = sizes.value(0) + sizes.value(1);
            if (gesamt > links) Splitter->setSizes({links, gesamt - links});
        }
        const int objekt = storage->StoredValue(QStringLiteral("FRFeuerbeschau.PAObjekt.Width")).toInt();
        // Sets a lower bound, not a fixed width, and caps it: a stored 1200 becomes 900.
        if (objekt > 0) FRFeuerbeschau->PAObjekt->setMinimumWidth(qMin(objekt, 900));
    };
    resize(1100, 660);
}

TFOBasisFeuerbeschau::~TFOBasisFeuerbeschau()
{
    // The list and the frame must not follow data sets that go with the module.
    GridTermine->SetDataSource(nullptr);
}

// Null when no module is set or when it is of another class, so callers test the result.
TDMBasisFeuerbeschau* TFOBasisFeuerbeschau::Modul() const
{
    return qobject_cast<TDMBasisFeuerbeschau*>(GetDataModule());
}

void TFOBasisFeuerbeschau::DataModuleChanged()
{
    TFOBasis::DataModuleChanged();
    FRFeuerbeschau->SetDataModule(Modul());
    // The defect window may not exist yet; MangelDetail gives it the current module when it is
    // created.
    if (m_detail) m_detail->FRMangel->SetDataModule(Modul() ? Modul()->Mangel() : nullptr);
}

void TFOBasisFeuerbeschau::TBNeuClick()
{
    if (TDMBasisFeuerbeschau* dm = Modul()) Run([dm] { dm->NeueFeuerbeschau(); });
}

void TFOBasisFeuerbeschau::TBDeleteClick()
{
    if (TDMBasisFeuerbeschau* dm = Modul()) Run([dm] { dm->DeleteTermin(); });
}

// Asks for the defect catalogue with this form's module as receiver; without a module nothing is
// sent. Value is Null from the toolbar button and 1 when the form is shown. The answer in result
// is not used.
void TFOBasisFeuerbeschau::SendKatalog(const QVariant& Value)
{
    TDMBasisFeuerbeschau* dm = Modul();
    if (!dm) return;
    QVariant result;
    if (TMM* mm = TMM::instance()) {
        mm->SendToReceiver(MSG_OPEN_MANGELKATALOG, Value, result, dm, nullptr, this);
        return;
    }
    // Without the message module the record goes on the bus as it would have sent it.
    if (TZPMessageHandler* bus = ProgramMessageHandler()) {
        TZPMessage m;
        m.Msg = MSG_OPEN_MANGELKATALOG;
        m.Sender = this;
        m.Receiver = dm;
        m.Value = Value;
        bus->Dispatch(m);
    }
}

void TFOBasisFeuerbeschau::TBKatalogClick()
{
    SendKatalog(QVariant());
}

// Creates the window once and keeps it. Although it has this form as parent, the Qt::Window flag
// makes it a window of its own. It comes back without being shown, so the caller has to call show.
TFOMangelDetail* TFOBasisFeuerbeschau::MangelDetail()
{
    if (!m_detail) {
        m_detail = TFOVater::CreateForm<TFOMangelDetail>(this);
        m_detail->setWindowFlag(Qt::Window);
        m_detail->FRMangel->SetDataModule(Modul() ? Modul()->Mangel() : nullptr);
    }
    return m_detail;
}

TFOPDF* TFOBasisFeuerbeschau::PDF()
{
    if (!m_pdf) {
        m_pdf = TFOVater::CreateForm<TFOPDF>(this);
        m_pdf->setWindowFlag(Qt::Window);
    }
    return m_pdf;
}

void TFOBasisFeuerbeschau::TBMangelDetailClick()
{
    Run([this] {
        TFOMangelDetail* detail = MangelDetail();
        detail->show();
        detail->raise();
    });
}

// Without a current row both IDs go out as Null, so the PDF window is still opened but gets no
// document to look for.
void TFOBasisFeuerbeschau::TBPDFClick()
{
    TDMBasisFeuerbeschau* dm = Modul();
    if (!dm) return;
    Run([this, dm] {
        TFOPDF* pdf = PDF();
        // Clears only the minimized and maximized bits; other states, such as full screen, remain.
        pdf->setWindowState(pdf->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        const bool zeile = dm->TAMaster->Active() && !dm->TAMaster->IsEmpty();
        pdf->ShowPenPdf(zeile ? NamedValue(*dm->TAMaster, "PDFID") : QVariant(),
                        zeile ? NamedValue(*dm->TAMaster, "ARCHIVID") : QVariant());
        pdf->show();
        pdf->raise();
    });
}

// Deletes the current defect, not the inspection; TBDeleteClick is for that. With no defect row it
// ends before any question is asked.
void TFOBasisFeuerbeschau::DeleteLine()
{
    TDMBasisFeuerbeschau* dm = Modul();
    if (!dm) return;
    data::DataSet* maengel = dm->Mangel()->TAMaster;
    if (!maengel->Active() || maengel->IsEmpty()) return;
    Run([this, maengel] {
        // The base call has to come first, since DeleteLineConfirmed is read after it and decides
        // whether the record goes.
        TFOBasis::DeleteLine();
        if (DeleteLineConfirmed()) DeleteCurrentRecord(maengel);
    });
}

// The keys handled here return at once and never reach the base class; all others are passed on
// unchanged.
void TFOBasisFeuerbeschau::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    switch (Key) {
    case Qt::Key_F5:
        TBNeuClick();
        return;
    case Qt::Key_F8:
        DeleteLine();
        return;
    case Qt::Key_F12:
        SendProgramMessage(MSG_KEY_F12_ANLAGE, 0, this);
        return;
    default:
        TFOBasis::FormKeyDown(Key, Shift);
    }
}

// Qt also sends show events when a minimized window is restored, so the catalogue message can go
// out several times while the form is open.
void TFOBasisFeuerbeschau::showEvent(QShowEvent* event)
{
    TFOBasis::showEvent(event);
    SendKatalog(1);
}

// Counterpart to showEvent, but this message is sent even when no module is set.
void TFOBasisFeuerbeschau::hideEvent(QHideEvent* event)
{
    SendProgramMessage(MSG_MANGELKATALOG_HIDE, 0, this);
    TFOBasis::hideEvent(event);
}

// Posts pending edits when the form closes. The two extra windows are hidden, not destroyed, so
// MangelDetail and PDF return the same ones next time.
void TFOBasisFeuerbeschau::FormClose(TCloseAction& Action)
{
    TFOBasis::FormClose(Action);
    if (TDMBasisFeuerbeschau* dm = Modul()) Run([dm] { dm->PostEdits(); });
    if (m_detail) m_detail->hide();
    if (m_pdf) m_pdf->hide();
}
