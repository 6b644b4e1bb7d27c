/*
 * Shows one of three task lists of a module as rows in a control grid, with an input frame for the
 * current row beneath. Checking a radio button runs RBEAClick and then ShowListKind, which renames
 * captions, rebinds the fields of the input frame, points both data sources at the chosen list and
 * closes the other two. The chosen kind is kept in m_listKind, which BindDataSources and the row
 * painting also read, so all three must agree on the meaning of 0, 1 and 2. The module has to be
 * set before a list can appear; without one, only captions and field names change.
 */
#include "inspections/windows/FrameEvidenzen.h"

#include "components/controls/ZPDBText.h"
#include "components/edits/DateEdit.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "inspections/records/DatenEvidenzen.h"
#include "inspections/windows/FrameInputEvidenz.h"
#include "planning/appointments/TerminCodes.h"
#include "shell/core/ApplicationException.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QColor kBlau(0x00, 0x00, 0xFF);
const QColor kRot(0xFF, 0x00, 0x00);
const QColor kFuchsia(0xFF, 0x00, 0xFF);
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kGruen(0x00, 0x80, 0x00);
const QColor kGrauText(0x80, 0x80, 0x80);

// Serves both as the panel height of the grid and as the row height in FrameResize; the two have
// to stay equal for the fitted height to match whole rows.
constexpr int kZeilenhoehe = 18;

// Leaves early when the colour is already set, because this runs for the painted rows and each
// setPalette would cause a palette change and a further repaint.
void faerbe(QWidget* w, const QColor& Farbe)
{
    QPalette p = w->palette();
    if (p.color(QPalette::WindowText) == Farbe) return;
    p.setColor(QPalette::WindowText, Farbe);
    w->setPalette(p);
}

bool istStatus102oder103(data::DataSet* ds)
{
    // A row without a status counts as neither; without this test Null would silently turn into 0.
    if (NamedIsNull(ds, "STATUSID")) return false;
    const int status = NamedValue(ds, "STATUSID").toInt();
    return status == 102 || status == 103;
}

// Overdue red, due by the end of this year fuchsia, later grey; Null in Sonst.
QColor faelligkeitsFarbe(const QVariant& Datum, const QColor& Sonst)
{
    // With now at 15 June 2024 10:00, a value of 15 June 09:00 is red, 31 December 2024 is fuchsia
    // and 1 January 2025 is grey. The first test compares the time too, so a value of today at
    // midnight is already red; the second looks at the date alone, so any hour of 31 December
    // still belongs to this year.
    if (Datum.isNull() || !Datum.isValid()) return Sonst;
    const QDateTime jetzt = ProgramNow();
    const QDateTime wann = Datum.toDateTime();
    if (wann < jetzt) return kRot;
    if (wann.date() <= QDate(jetzt.date().year(), 12, 31)) return kFuchsia;
    return kGrauText;
}

} // namespace

TEvidenzFarbMarke::TEvidenzFarbMarke(QWidget* parent) : QFrame(parent)
{
    setFixedSize(12, 12);
}

void TEvidenzFarbMarke::SetFarbe(const QColor& Farbe)
{
    // An unchanged colour must not request a repaint, since SetFarbe is called while the rows are
    // being painted.
    if (m_farbe == Farbe) return;
    m_farbe = Farbe;
    update();
}

void TEvidenzFarbMarke::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(m_farbe);
    // Pulling the rectangle in by one pixel on each side, from 12 by 12 to 10 by 10, keeps the
    // antialiased outline from being cut off at the widget's edge.
    painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

TFREvidenzen::TFREvidenzen(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PATop = new QFrame(this);
    PATop->setObjectName(QStringLiteral("PATop"));
    auto* oben = new QHBoxLayout(PATop);
    oben->setContentsMargins(4, 2, 4, 2);
    RBEP = new QRadioButton(QStringLiteral("Fixtermine"), PATop);
    RBEP->setObjectName(QStringLiteral("RBEP"));
    // Checked before the toggled signals are connected below, so the constructor does not run
    // ShowListKind while the grid and the input frame are still null. It matches the initial
    // m_listKind of 0.
    RBEP->setChecked(true);
    RBED = new QRadioButton(QStringLiteral("Durchgeführte Arbeiten"), PATop);
    RBED->setObjectName(QStringLiteral("RBED"));
    RBEA = new QRadioButton(QStringLiteral("Periodische Aufgaben"), PATop);
    RBEA->setObjectName(QStringLiteral("RBEA"));
    for (QRadioButton* rb : {RBEP, RBED, RBEA}) {
        oben->addWidget(rb);
        // Only the button that becomes checked switches the list, not the one that lost the check.
        connect(rb, &QRadioButton::toggled, this, [this](bool an) {
            if (an) RBEAClick();
        });
    }
    oben->addStretch(1);
    layout->addWidget(PATop);

    PALabels = new QFrame(this);
    PALabels->setObjectName(QStringLiteral("PALabels"));
    // The ignored width keeps the captions from forcing a minimum width on the whole frame.
    PALabels->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The order has to match the object names handed to ZPColumnCaptions below, and positions 7
    // and 8 are picked out as LBDatum2 and LBDatum1. Inserting a caption before them means
    // shifting those indexes as well.
    const char* const titel[] = {"Kategorie", "P",        "Bezeichnung",     "Status", "Partei",
                                 "Feuer",     "Nächster", "Durchgeführt am", "Termin", "A"};
    QList<QLabel*> labels;
    for (const char* t : titel)
        labels << new QLabel(QString::fromUtf8(t), PALabels);
    LBDatum2 = labels.at(7);
    LBDatum2->setObjectName(QStringLiteral("LBDatum2"));
    LBDatum1 = labels.at(8);
    LBDatum1->setObjectName(QStringLiteral("LBDatum1"));
    layout->addWidget(PALabels);

    Grid = new TZPDBCtrlGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(SRMaster);
    Grid->SetPanelHeight(kZeilenhoehe);
    // Inserting and deleting run through the WantInsert and WantDelete handlers set below, which
    // lead to this frame's own methods.
    Grid->AllowInsert = false;
    Grid->AllowDelete = false;
    Grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    QWidget* p = Grid->Panel();
    auto* zeile = new QHBoxLayout(p);
    zeile->setContentsMargins(2, 0, 2, 0);
    zeile->setSpacing(4);
    SHFarbe = new TEvidenzFarbMarke(p);
    SHFarbe->setObjectName(QStringLiteral("SHFarbe"));
    // A type without colour leaves a gap, so that the columns stay under their captions.
    QSizePolicy marke = SHFarbe->sizePolicy();
    marke.setRetainSizeWhenHidden(true);
    SHFarbe->setSizePolicy(marke);
    zeile->addWidget(SHFarbe);
    // Builds one bound text of the row panel and appends it to the row layout, so the order of the
    // calls is the order of the columns. The object name given here is the one ZPColumnCaptions
    // receives for the matching caption.
    auto text = [&](const char* Name, const char* Feld, int Stretch) {
        auto* t = new TZPDBText(p);
        t->setObjectName(QString::fromLatin1(Name));
        t->SetDataSource(SRMaster);
        t->SetDataField(QString::fromLatin1(Feld));
        zeile->addWidget(t, Stretch);
        return t;
    };
    DBKategorie = text("DBKategorie", "KATEGORIE", 3);
    DBPeriode = text("DBPeriode", "PERIODE", 1);
    DBPeriode->SetHideZero(true);
    DBBezeichnung = text("DBBezeichnung", "BEZEICHNUNG", 5);
    DBStatus = text("DBStatus", "STATUS", 3);
    DBTitelname = text("DBTitelname", "TITELNAME", 4);
    DBReferenz = text("DBReferenz", "REFERENZ", 2);
    DBNaechstesDatum = text("DBNaechstesDatum", "NAECHSTESDATUM", 2);
    DBDatum2 = text("DBDatum2", "Datum2", 2);
    DBDatum1 = text("DBDatum1", "Datum1", 2);
    DBAuftragsstatus = text("DBAuftragsstatus", "Auftragsstatus", 1);
    DBAuftragsstatus->setToolTip(QStringLiteral("Auftragsstatus: A=Auftrag, D=Durchgeführt, B=Bar Bezahlt"));
    // The colour mark stands before the type in the same column.
    ZPColumnCaptions(PALabels, p,
                     {QStringLiteral("DBKategorie"), QStringLiteral("DBPeriode"),
                      QStringLiteral("DBBezeichnung"), QStringLiteral("DBStatus"),
                      QStringLiteral("DBTitelname"), QStringLiteral("DBReferenz"),
                      QStringLiteral("DBNaechstesDatum"), QStringLiteral("DBDatum2"),
                      QStringLiteral("DBDatum1"), QStringLiteral("DBAuftragsstatus")});
    layout->addWidget(Grid, 1);
    Grid->WantInsert = [this](QObject*) { AddEvidenz(); };
    Grid->WantDelete = [this](QObject*) { GridWantDelete(); };
    Grid->OnPaintCurrent = [this](data::DataSet* ds) { GridPaintCurrent(ds); };

    FRInputEvidenz = new TFRInputEvidenz(this, QStringLiteral("FRInputEvidenz"));
    // Set once here, as ShowListKind changes other fields of the input frame but leaves this one
    // on Datum2 for all three lists.
    FRInputEvidenz->DBDurchDatum->SetDataField(QStringLiteral("Datum2"));
    layout->addWidget(FRInputEvidenz);

    // The two sources of the input frame follow the grid's source, so opening or closing the list
    // here switches the fields below along with it.
    SRMaster->OnActiveChange = [this](QObject*, bool an) {
        FRInputEvidenz->SRMaster->SetActive(an);
        FRInputEvidenz->SRPartei->SetActive(an);
    };
}

TFREvidenzen::~TFREvidenzen()
{
    // The handlers capture this frame, while the child objects are destroyed only after this
    // destructor body has run. Clearing them prevents a late state change or paint from calling
    // into a half-destroyed frame.
    SRMaster->OnActiveChange = nullptr;
    Grid->OnPaintCurrent = nullptr;
}

TDMEvidenzen* TFREvidenzen::Evidenzen() const
{
    // Gives null both without a module and for a module of another type, so callers have to test
    // the result.
    return qobject_cast<TDMEvidenzen*>(DataModule());
}

void TFREvidenzen::SetModule(TDMModuleVater* Evidenzen)
{
    SetDataModule(Evidenzen);
}

data::DataSource* TFREvidenzen::FrameSource()
{
    return SRMaster;
}

void TFREvidenzen::SetDurchDatumDblClick(std::function<void()> Handler)
{
    FRInputEvidenz->OnDurchDatumDblClick = std::move(Handler);
}

// Attaches the list of the remembered kind, so a kind chosen before the module arrived still takes
// effect. It sets data sets only; field names and captions are left to ShowListKind.
void TFREvidenzen::BindDataSources()
{
    TFRBasis::BindDataSources();
    FRInputEvidenz->SetDataModule(DataModule());
    if (TDMEvidenzen* dm = Evidenzen()) {
        // The grid and the input frame show the list of the checked button.
        TZPDataSet* liste = m_listKind == 0 ? dm->TATermine : m_listKind == 1 ? dm->TAErledigt : dm->TAMaster;
        SRMaster->SetDataSet(liste);
        FRInputEvidenz->SRMaster->SetDataSet(liste);
    }
}

void TFREvidenzen::RBEAClick()
{
    int kind = -1;
    if (RBEP->isChecked())
        kind = 0;
    else if (RBED->isChecked())
        kind = 1;
    else if (RBEA->isChecked())
        kind = 2;
    if (kind < 0) return;
    // The call usually comes from a toggled signal, and an exception must not travel through Qt's
    // signal delivery, so it is reported here.
    try {
        ShowListKind(kind);
    } catch (const std::exception& e) {
        ShowExceptionMessage(e);
    }
}

void TFREvidenzen::ShowListKind(int Kind)
{
    // Remembered even when there is no module, because BindDataSources picks the list from it
    // later.
    m_listKind = Kind;
    TDMEvidenzen* dm = Evidenzen();
    TFRInputEvidenz* f = FRInputEvidenz;
    TZPDataSet* liste = nullptr;
    // Each branch must set the same fields and captions, otherwise values of the previously shown
    // list would stay behind. Kinds 0 and 2 take date and time from a single field, while
    // completions read the time from STARTZEIT and the date from DATUM, and their text from UTEXT.
    if (Kind == 0) {
        liste = dm ? dm->TATermine : nullptr;
        f->DBUhrzeit->SetDataField(QStringLiteral("DATUM"));
        f->DBNaechsterTermin->SetDataField(QStringLiteral("DATUM"));
        f->DBText->SetDataField(QStringLiteral("TEXT"));
        f->LblNaechster->setText(QStringLiteral("Nächster Termin"));
        f->PAErledigt->setVisible(true);
        LBDatum2->setText(QStringLiteral("Durchgeführt am"));
        LBDatum1->setText(QStringLiteral("Termin"));
    } else if (Kind == 1) {
        liste = dm ? dm->TAErledigt : nullptr;
        f->DBUhrzeit->SetDataField(QStringLiteral("STARTZEIT"));
        f->DBNaechsterTermin->SetDataField(QStringLiteral("DATUM"));
        f->DBText->SetDataField(QStringLiteral("UTEXT"));
        f->LblNaechster->setText(QStringLiteral("Durchführungsdatum"));
        f->PAErledigt->setVisible(false);
        LBDatum2->setText(QStringLiteral("Wieder fällig"));
        LBDatum1->setText(QStringLiteral("Durchführung"));
    } else {
        liste = dm ? dm->TAMaster : nullptr;
        f->DBUhrzeit->SetDataField(QStringLiteral("NAECHSTESDATUM"));
        f->DBNaechsterTermin->SetDataField(QStringLiteral("NAECHSTESDATUM"));
        f->DBText->SetDataField(QStringLiteral("TEXT"));
        f->LblNaechster->setText(QStringLiteral("Nächster Termin"));
        f->PAErledigt->setVisible(true);
        LBDatum2->setText(QStringLiteral("Zuletzt am"));
        LBDatum1->setText(QStringLiteral("Fällig"));
    }
    // Without a module the captions and field names are already switched, but there is no list to
    // show.
    if (!dm) return;
    SRMaster->SetDataSet(liste);
    SRMaster->SetActive(true);
    dm->SetListKind(Kind);
    // Only the list on display stays open. The comparison with liste is what keeps the loop from
    // closing the one just attached to the grid.
    for (TZPDataSet* andere : {dm->TATermine, dm->TAErledigt, dm->TAMaster})
        if (andere != liste) andere->Close();
    f->SRMaster->SetDataSet(liste);
}

// Does nothing while no list is open. An exception from Append is not caught here and reaches the
// caller, unlike in GridWantDelete.
void TFREvidenzen::AddEvidenz()
{
    data::DataSet* liste = SRMaster->DataSet();
    if (!liste || !liste->Active()) return;
    liste->Append();
    FRInputEvidenz->DBDatum->setFocus();
}

void TFREvidenzen::GridWantDelete()
{
    data::DataSet* liste = SRMaster->DataSet();
    // Covers a missing, closed and empty list, so Delete is called only when there is a row to
    // remove.
    if (!liste || !liste->Active() || liste->IsEmpty()) return;
    try {
        liste->Delete();
    } catch (const std::exception& e) {
        ShowExceptionMessage(e);
    }
}

void TFREvidenzen::FrameResize()
{
    // The height taken by the button bar, the captions and the input frame is passed along, so the
    // grid's rows are fitted into what remains.
    FitCtrlGridRowsHeight(Grid, PATop->height() + PALabels->height() + FRInputEvidenz->height(),
                          kZeilenhoehe);
}

void TFREvidenzen::resizeEvent(QResizeEvent* event)
{
    TFRBasis::resizeEvent(event);
    FrameResize();
}

// The same panel controls are painted for one row after another. Every colour and the visibility
// of the mark must therefore be set on each call, even to the normal value, or a row would inherit
// the look of the one painted before it.
void TFREvidenzen::GridPaintCurrent(data::DataSet* ds)
{
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    const QColor normal = palette().color(QPalette::WindowText);
    const bool maroon = istStatus102oder103(ds);
    QColor datum = normal;
    QColor status = normal;
    if (m_listKind == 2) {
        // The first match wins: status 102 or 103, then completed, then an existing appointment,
        // and only then the due date. A completed task that is long overdue is thus blue, not red.
        // This is also the only case that colours the status text.
        if (maroon) {
            datum = status = kMaroon;
        } else if (NamedText(ds, "ABGESCHLOSSEN") == QLatin1String("J")) {
            datum = kBlau;
        } else if (!NamedIsNull(ds, "TERMINID")) {
            datum = normal;
        } else {
            datum = faelligkeitsFarbe(NamedValue(ds, "FAELLIGBIS"), normal);
        }
    } else if (m_listKind == 1) {
        datum = maroon ? kMaroon : kGruen;
    } else if (NamedIsNull(ds, "Datum2")) {
        // An appointment not yet carried out is red once its time has passed; one without a date
        // keeps the normal colour.
        datum =
            !NamedIsNull(ds, "DATUM") && NamedValue(ds, "DATUM").toDateTime() < ProgramNow() ? kRot : normal;
    } else {
        datum = maroon ? kMaroon : kGruen;
    }
    faerbe(DBDatum1, datum);
    faerbe(DBStatus, status);
    faerbe(DBNaechstesDatum, faelligkeitsFarbe(NamedValue(ds, "NAECHSTESDATUM"), normal));
    // Either of the two billing fields is enough to turn the date green.
    const bool verrechnet = !NamedIsNull(ds, "RECHSTAT") || !NamedIsNull(ds, "RECHID");
    faerbe(DBDatum2, verrechnet ? kGruen : normal);
    // FARBE decides whether the mark shows at all, while the colour itself is read from
    // AnzeigeFarbe.
    const bool farbe = !NamedIsNull(ds, "FARBE");
    SHFarbe->setVisible(farbe);
    if (farbe) SHFarbe->SetFarbe(TerminFarbe(NamedValue(ds, "AnzeigeFarbe")));
}

void TFREvidenzen::FRInputEvidenzBtnAddErledigtClick()
{
    FRInputEvidenz->BtnAddErledigtClick();
}

void TFREvidenzen::FRInputEvidenzDBReferenzEnter()
{
    FRInputEvidenz->DBReferenzEnter();
}

void TFREvidenzen::FRInputEvidenzDBReferenzExit()
{
    FRInputEvidenz->DBReferenzExit();
}

void RegisterTFREvidenzen()
{
    RegisterNeighbour<IObjektEvidenzenFrame>(QStringLiteral("TFREvidenzen"), [](QWidget* Parent) {
        auto* frame = new TFREvidenzen(Parent);
        // The property window deletes tasks itself, offering to lift the lock of a signed one.
        frame->Grid->WantDelete = nullptr;
        // The frame has two base classes, so the cast to the interface may shift the address; it
        // also fixes the return type of the factory.
        return static_cast<IObjektEvidenzenFrame*>(frame);
    });
}
