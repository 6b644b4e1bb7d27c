/*
 * Adapts the invoice editing window to orders: it builds a page of controls bound to SRMaster and
 * works out from the current order what may be edited. DBField1FieldChanged() is the centre;
 * record changes, Zeigen() and the end of each aktion() lead to it, and it enables, hides and
 * colours the controls. The lock it finds is kept as a property on the two line buttons, where
 * SyncControls() reads it again after a page switch. Changes to the order run through aktion(),
 * which cancels an open header edit on failure and does nothing without a bound TDMAuftrag.
 */
#include "tariffs/documentwindows/FormAuftrag.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Variants.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/documents/DatenAuftrag.h"
#include "tariffs/documents/DatenBasisSchema.h"
#include "tariffs/documentwindows/MsgTermintyp.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <memory>
#include <tuple>

namespace {

// Written by TBMahnungClick() to unlock an order. DBField1FieldChanged() then treats the order as
// not completed although its ERLEDIGTID is still set.
constexpr int kStatusKorrigiert = 7;
// The TERMINTYP for which GridLeistAbrPaintCurrent() marks extra work in red.
constexpr int kTermintypKehrung = 1;
// Name of the dynamic property on BtnZeileNeu and BtnZeileLoeschen: 1 means locked, 0 editable.
// While it is unset it reads as 0, so nothing counts as locked before the first evaluation.
const char* const kSperreTag = "Tag";

// The colours of the original window: black, green, red and the grey of inactive amounts.
const QColor kSchwarz(0, 0, 0);
// SetFarbe() takes its colours as BGR numbers, whereas these constants are in the usual order of
// red, green, blue.
const QColor kGruen(0, 128, 0);
const QColor kRot(255, 0, 0);
const QColor kGrau(128, 128, 128);

// The line columns of a sweep order's extra work drawn red.
const char* const kExtraSpalten[] = {"LblLfdNr",   "LblKontonr",  "LblTarifnr", "LblTarifbez",
                                     "LblStk",     "LblAnzahl",   "LblHLPreis", "LblGM",
                                     "LblNLPreis", "LblZuschlag", "LblPreis"};

bool afLeer(const QVariant& v)
{
    return data::IsNullValue(v);
}

// The text colour of a data text or edit.
void afSchrift(QWidget* w, const QColor& farbe)
{
    if (!w) return;
    QPalette p = w->palette();
    // Setting a palette triggers an update of the widget. This function is also called while lines
    // are being painted, so an unchanged colour must not set it again. Both roles are compared and
    // set because labels draw with WindowText and edits with Text.
    if (p.color(QPalette::WindowText) == farbe && p.color(QPalette::Text) == farbe) return;
    p.setColor(QPalette::WindowText, farbe);
    p.setColor(QPalette::Text, farbe);
    w->setPalette(p);
}

TZPDBText* afText(QWidget* parent, const char* name, TZPDataSource* source, const char* field)
{
    auto* t = new TZPDBText(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->SetDataSource(source);
    t->SetDataField(QString::fromLatin1(field));
    t->setFrameShape(QFrame::StyledPanel);
    t->setFrameShadow(QFrame::Sunken);
    // Keeps the frame visible at a usable size while the field is empty; DBPlz lowers the width
    // afterwards.
    t->setMinimumWidth(80);
    return t;
}

TZPDBEdit* afEdit(QWidget* parent, const char* name, TZPDataSource* source, const char* field)
{
    auto* e = new TZPDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(source);
    e->SetDataField(QString::fromLatin1(field));
    return e;
}

// A caption and its control in the next row of a group's grid.
void afZeile(QGridLayout* grid, const char* caption, QWidget* control, QWidget* beiwerk = nullptr)
{
    // rowCount() is the index just behind the last row, so each call opens a new one. A new
    // QGridLayout already counts one row, which is why the first entry lands in row 1.
    const int row = grid->rowCount();
    // Without a caption column 0 stays empty and the control reads as a continuation of the one
    // above, as with NAME2 and NAME3 under "Bewohner".
    if (caption) grid->addWidget(new QLabel(QString::fromUtf8(caption), control->parentWidget()), row, 0);
    // The companion, a button or the colour field, shares the cell with the control; the control
    // takes the spare width.
    if (beiwerk) {
        auto* zeile = new QHBoxLayout;
        zeile->setSpacing(2);
        zeile->addWidget(control, 1);
        zeile->addWidget(beiwerk);
        grid->addLayout(zeile, row, 1);
    } else {
        grid->addWidget(control, row, 1);
    }
}

QGroupBox* afGruppe(QWidget* parent, const char* name, const char* caption)
{
    auto* g = new QGroupBox(QString::fromUtf8(caption), parent);
    g->setObjectName(QString::fromLatin1(name));
    // afRaster() casts the layout of a group without checking it, so it may only be given groups
    // made here.
    auto* grid = new QGridLayout(g);
    grid->setColumnStretch(1, 1);
    return g;
}

QGridLayout* afRaster(QGroupBox* g)
{
    return static_cast<QGridLayout*>(g->layout());
}

} // namespace

// --- TShapeTermintyp

TShapeTermintyp::TShapeTermintyp(QWidget* Parent) : QFrame(Parent)
{
    setFrameShape(QFrame::Box);
    // The colour is held in the palette's Window role, and a plain child widget fills its
    // background with that only when this is switched on.
    setAutoFillBackground(true);
    setFixedSize(20, 20);
}

void TShapeTermintyp::SetFarbe(int BGR)
{
    // The number is ordered blue, green, red from the high byte to the low one: 0x804020 gives red
    // 0x20 = 32, green 0x40 = 64 and blue 0x80 = 128. The highest byte is ignored, and the
    // unsigned copy keeps the shifts free of a sign.
    const auto c = quint32(BGR);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    setPalette(p);
}

QColor TShapeTermintyp::Farbe() const
{
    return palette().color(QPalette::Window);
}

void TShapeTermintyp::mouseDoubleClickEvent(QMouseEvent* event)
{
    QFrame::mouseDoubleClickEvent(event);
    // The callback is optional; without one the double click has no further effect.
    if (OnDblClick) OnDblClick();
}

// --- TFOAuftrag

TFOAuftrag::TFOAuftrag(QWidget* owner) : TFOBasisRechnung(owner, QStringLiteral("FOSchema"))
{
    setWindowTitle(QStringLiteral("Auftrag"));
    GridAuswahl->SetDataSource(SRMaster);
    GridAuswahl->setToolTip(QString());
    QList<TZPGridColumn> spalten;
    for (const auto& [feld, titel, breite] :
         {std::tuple{"AUFTRAGSNR", "Nr", 40}, std::tuple{"DATUM", "Datum", 70},
          std::tuple{"BEZEICHNUNG", "Bezeichnung", 120}, std::tuple{"StrTermintyp", "Termintyp", 100}}) {
        TZPGridColumn spalte;
        spalte.FieldName = QString::fromLatin1(feld);
        spalte.Title = QString::fromLatin1(titel);
        spalte.Width = breite;
        spalten << spalte;
    }
    GridAuswahl->SetColumns(spalten);

    SRTermine = new TZPDataSource(this);
    SRTermine->setObjectName(QStringLiteral("SRTermine"));
    // The appointments follow the property's source, which belongs to the property window: switching the
    // lookup on or off must leave that source as it is.
    SRTermine->SetAutoEnableMaster(false);
    SRTermine->SetAutoDisableMaster(false);

    PageControl->setTabVisible(PageControl->indexOf(TSBuchungen), false);
    buildDaten();

    auto* texte = qobject_cast<QGridLayout*>(TSTexte->layout());
    auto* skonto = new QLabel(QStringLiteral("Skonto [%]:"), TSTexte);
    skonto->setObjectName(QStringLiteral("LblSkonto"));
    DBSkonto = afEdit(TSTexte, "DBSkonto", SRMaster, "SKONTO");
    DBSkonto->setMaximumWidth(100);
    // Read once before anything is added, so that caption and edit share the same new row below
    // the inherited ones.
    const int zeile = texte->rowCount();
    texte->addWidget(skonto, zeile, 0);
    texte->addWidget(DBSkonto, zeile, 1, Qt::AlignLeft);

    BtnNeu->show();
    BtnNeu->setToolTip(QStringLiteral("Neues Preisschema anlegen"));
    BtnBezeichnung->setToolTip(QStringLiteral("Preisschema zu Auftrag hinzufügen"));
    BtnLoeschen->setToolTip(QStringLiteral("Auftrag löschen"));
    // The inherited buttons change their jobs here: BtnUebernehmen bills the order, and BtnMahnen,
    // the dunning button of the invoice window, lifts the lock.
    BtnUebernehmen->setToolTip(QStringLiteral("Auftrag verrechnen"));
    BtnMahnen->setToolTip(QStringLiteral("Sperre aufheben, um Änderungen vorzunehmen"));
    BtnStorno->setToolTip(QStringLiteral("Auftrag stornieren"));
    for (TZPBitBtn* b : {BtnStorno, BtnAdresse, BtnAusbuchen})
        b->hide();
    connect(BtnNeu, &QPushButton::clicked, this, [this] { TBMstNeuClick(); });
    connect(BtnBezeichnung, &QPushButton::clicked, this, [this] { TBMstEditClick(); });
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] { TBUebernehmenClick(); });
    connect(BtnMahnen, &QPushButton::clicked, this, [this] { TBMahnungClick(); });
    connect(BtnStorno, &QPushButton::clicked, this, [this] { TBRechStornierenClick(); });

    // Lets the colours be chosen per line, since one order can mix ordinary and extra work.
    GridLeistAbr->OnPaintCurrent = [this](data::DataSet* ds) { GridLeistAbrPaintCurrent(ds); };
    // Any other record, or another key of the same, asks for the control state anew.
    connect(SRMaster, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        if (!field || field->FieldName().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            DBField1FieldChanged();
    });
    PageControl->setCurrentWidget(TSAbrechnung);
}

TFOAuftrag::~TFOAuftrag()
{
    // This callback and the connection below lead into methods of this class, which must not run
    // once its part of the object is gone. Both are cut before the sources are unbound, so that
    // the unbinding cannot reach them either.
    GridLeistAbr->OnPaintCurrent = nullptr;
    disconnect(SRMaster, nullptr, this, nullptr);
    // The module outlives nothing of the window: unbound first, so that no source calls back.
    for (TZPDataSource* s : {SRMaster, SRLeistAbr, SRTarif, SRKontoName, SREingabe, SRBuchung, SRTermine})
        s->SetDataSet(nullptr);
}

// Fills the page with three groups: the order on the left across two rows, execution and invoice
// one below the other on the right. Except for the lookup list in DBTermin, the controls are bound
// to SRMaster and so show the same order.
void TFOAuftrag::buildDaten()
{
    auto* seite = new QGridLayout(TSAbrechnung);
    seite->setContentsMargins(4, 4, 4, 4);

    GBDurchfuehrung = afGruppe(TSAbrechnung, "GBDurchfuehrung", "Durchführung ");
    QGridLayout* d = afRaster(GBDurchfuehrung);
    DBDatumDurchfuehrung = afText(GBDurchfuehrung, "DBDatumDurchfuehrung", SRMaster, "DATUMDURCHFUEHRUNG");
    afZeile(d, "Datum", DBDatumDurchfuehrung);
    DBDurchgefuehrtVon = afText(GBDurchfuehrung, "DBDurchgefuehrtVon", SRMaster, "DURCHGEFUEHRTVON");
    afZeile(d, "Durchgeführt von", DBDurchgefuehrtVon);
    DBBelegnr = afEdit(GBDurchfuehrung, "DBBelegnr", SRMaster, "BELEGNR");
    afZeile(d, "Belegnummer", DBBelegnr);
    DBBezahlt = afEdit(GBDurchfuehrung, "DBBezahlt", SRMaster, "BEZAHLT");
    afZeile(d, "Barinkasso", DBBezahlt);
    DBTitelName = afText(GBDurchfuehrung, "DBTitelName", SRMaster, "TITELNAME");
    afZeile(d, "Bewohner", DBTitelName);
    DBName2 = afText(GBDurchfuehrung, "DBName2", SRMaster, "NAME2");
    afZeile(d, nullptr, DBName2);
    DBName3 = afText(GBDurchfuehrung, "DBName3", SRMaster, "NAME3");
    afZeile(d, nullptr, DBName3);
    DBAdresse = afText(GBDurchfuehrung, "DBAdresse", SRMaster, "ADRESSE");
    afZeile(d, "Adresse", DBAdresse);
    DBPlz = afText(GBDurchfuehrung, "DBPlz", SRMaster, "PLZ");
    DBPlz->setMinimumWidth(50);
    DBOrt = afText(GBDurchfuehrung, "DBOrt", SRMaster, "ORT");
    auto* ort = new QHBoxLayout;
    ort->addWidget(DBPlz);
    ort->addWidget(DBOrt, 1);
    // Adding the caption creates the row, so rowCount() is one higher in the next statement: with
    // 9 before, the caption goes to row 9, the count becomes 10, and 10 - 1 places the layout in
    // row 9 as well.
    d->addWidget(new QLabel(QStringLiteral("Ort"), GBDurchfuehrung), d->rowCount(), 0);
    d->addLayout(ort, d->rowCount() - 1, 1);

    GBRechnung = afGruppe(TSAbrechnung, "GBRechnung", "Rechnung ");
    QGridLayout* r = afRaster(GBRechnung);
    DBRenr = afText(GBRechnung, "DBRenr", SRMaster, "RENR");
    afZeile(r, "Rechnungsnummer", DBRenr);
    DBRechnungsdatum = afText(GBRechnung, "DBRechnungsdatum", SRMaster, "RECHNUNGSDATUM");
    afZeile(r, "Rechnungsdatum", DBRechnungsdatum);
    DBRechnungsbetrag = afText(GBRechnung, "DBRechnungsbetrag", SRMaster, "RECHNUNGSBETRAG");
    afZeile(r, "Rechnungsbetrag", DBRechnungsbetrag);

    GBAuftrag = afGruppe(TSAbrechnung, "GBAuftrag", "Auftrag ");
    QGridLayout* a = afRaster(GBAuftrag);
    DBDatum = afText(GBAuftrag, "DBDatum", SRMaster, "DATUM");
    afZeile(a, "Datum", DBDatum);
    DBAuftragsnr = afEdit(GBAuftrag, "DBAuftragsnr", SRMaster, "AUFTRAGSNR");
    afZeile(a, "Auftragsnummer", DBAuftragsnr);
    DBFirma = new TZPDBComboBox(GBAuftrag);
    DBFirma->setObjectName(QStringLiteral("DBFirma"));
    DBFirma->SetDataSource(SRMaster);
    DBFirma->SetDataField(QStringLiteral("FIRMA"));
    DBFirma->SetRequired(true);
    DBFirma->SetMustFind(true);
    // Together with OnGetValue below this translates between the stored number and the list entry
    // "number=name"; the two must agree on the part before the equals sign.
    DBFirma->OnSetValue = [this](QObject* sender, QVariant& value) { DBFirmaSetValue(sender, value); };
    // The stored firm number shows as its entry of the list.
    DBFirma->OnGetValue = [this](QObject*, QVariant& value) {
        if (afLeer(value)) return;
        const QString nummer = value.toString().trimmed();
        // The whole part before the equals sign is compared, so a stored 1 does not match
        // "12=Name". A number missing from the list stays as it is and is shown bare.
        for (const QString& eintrag : DBFirma->Items())
            if (eintrag.section(u'=', 0, 0).trimmed() == nummer) value = eintrag;
    };
    afZeile(a, "Firma", DBFirma);
    DBKundennr = afEdit(GBAuftrag, "DBKundennr", SRMaster, "KUNDE");
    // Locked by default: BtnKundennrClick() opens the edit, and DBKundennrExit() checks the input
    // and locks it again.
    DBKundennr->setEnabled(false);
    DBKundennr->OnExit = [this](QObject*) { DBKundennrExit(); };
    BtnKundennr = ThemeGlyphButton("BtnKundennr", "Kundennummer zur Verrechnung ändern", "document-edit",
                                   GBAuftrag, 16, QSize(25, 22));
    connect(BtnKundennr, &QPushButton::clicked, this, [this] { BtnKundennrClick(); });
    afZeile(a, "Kundennummer zur Verrechnung", DBKundennr, BtnKundennr);
    DBBezeichnung = afText(GBAuftrag, "DBBezeichnung", SRMaster, "BEZEICHNUNG");
    BtnTermin =
        ThemeGlyphButton("BtnTermin", "Termin zuordnen", "appointment-new", GBAuftrag, 16, QSize(25, 22));
    connect(BtnTermin, &QPushButton::clicked, this, [this] { BtnTerminClick(); });
    afZeile(a, "Termin", DBBezeichnung, BtnTermin);
    // Shows the appointments of SRTermine by BEZEICHNUNG and writes the ID of the chosen one to
    // TERMINID. It stays hidden until BtnTerminClick() and disappears again when the focus leaves
    // it.
    DBTermin = new TZPDBLookupCombo(GBAuftrag);
    DBTermin->setObjectName(QStringLiteral("DBTermin"));
    DBTermin->SetDataSource(SRMaster);
    DBTermin->SetDataField(QStringLiteral("TERMINID"));
    DBTermin->SetLookupSource(SRTermine);
    DBTermin->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    DBTermin->SetKeyField(QStringLiteral("ID"));
    DBTermin->SetColumnStrings({QStringLiteral("DATUM;60"), QStringLiteral("BEZEICHNUNG;200")});
    DBTermin->SetDropDownWidth(280);
    DBTermin->OnExit = [this](QObject*) { DBTerminExit(); };
    afZeile(a, nullptr, DBTermin);
    DBTermin->hide();
    DBObjekt = afText(GBAuftrag, "DBObjekt", SRMaster, "OBJEKT");
    afZeile(a, "Objektnummer", DBObjekt);
    DBStatus = afText(GBAuftrag, "DBStatus", SRMaster, "AnzStatus");
    afZeile(a, "Status", DBStatus);
    DBTermintyp = afText(GBAuftrag, "DBTermintyp", SRMaster, "StrTermintyp");
    ShapeTermintyp = new TShapeTermintyp(GBAuftrag);
    ShapeTermintyp->setObjectName(QStringLiteral("ShapeTermintyp"));
    for (QWidget* w : {static_cast<QWidget*>(DBTermintyp), static_cast<QWidget*>(ShapeTermintyp)})
        w->setToolTip(QStringLiteral("Doppelklick, um Termintyp zu ändern"));
    ShapeTermintyp->OnDblClick = [this] { ShapeTermintypDblClick(); };
    // ShapeTermintyp reports a double click through its own callback; for the text the event
    // filter does that job, and both end in ShapeTermintypDblClick().
    DBTermintyp->installEventFilter(this);
    afZeile(a, "Termintyp", DBTermintyp, ShapeTermintyp);
    DBStrErtragsgruppe = afText(GBAuftrag, "DBStrErtragsgruppe", SRMaster, "StrErtragsgruppe");
    afZeile(a, "Ertragsgruppe", DBStrErtragsgruppe);
    // The row behind the last entry takes the spare height, so the entries stay together at the
    // top.
    a->setRowStretch(a->rowCount(), 1);

    seite->addWidget(GBAuftrag, 0, 0, 2, 1);
    seite->addWidget(GBDurchfuehrung, 0, 1);
    seite->addWidget(GBRechnung, 1, 1);
    seite->setColumnStretch(0, 1);
    seite->setColumnStretch(1, 1);
    seite->setRowStretch(2, 1);
}

TDMAuftrag* TFOAuftrag::Auftrag() const
{
    return qobject_cast<TDMAuftrag*>(GetDataModule());
}

// Reads a field of the current order without raising: no order module, a closed data set or an
// unknown field name give an invalid QVariant, on which toInt() yields 0 and toString() an empty
// text.
QVariant TFOAuftrag::wert(const char* Name) const
{
    TDMAuftrag* dm = Auftrag();
    if (!dm || !dm->TAMaster->Active()) return {};
    const data::Field* f = dm->TAMaster->FindField(QString::fromLatin1(Name));
    return f ? f->Value() : QVariant();
}

void TFOAuftrag::AfterConstruction()
{
    TFOBasisRechnung::AfterConstruction();
    // The firm list comes from the global defaults; without that module the combo keeps an empty
    // list.
    if (TDMLoadDefault* vorgaben = TDMLoadDefault::Global()) {
        try {
            DBFirma->SetItems(vorgaben->GetFirmenListe());
        } catch (const std::exception& e) {
            // Without the list the firm keeps its stored number; the user learns why the list is empty.
            ShowError(e);
        }
    }
}

void TFOAuftrag::DataModuleChanged()
{
    TFOBasisRechnung::DataModuleChanged();
    TDMAuftrag* dm = Auftrag();
    // The lookup list has a source of its own, which follows the module too; with no order module
    // bound it is detached, so it does not keep the list of the previous one.
    SRTermine->SetDataSet(dm ? dm->TATermine : nullptr);
}

void TFOAuftrag::SetAuftragModule(TDMAuftrag* Module)
{
    SetDataModule(Module);
}

void TFOAuftrag::Zeigen()
{
    show();
    raise();
    activateWindow();
    // Comes last because this call closes the window again when there is no order, and it does so
    // only for a visible window.
    DBField1FieldChanged();
}

void TFOAuftrag::UpdatePage()
{
    TFOBasisRechnung::UpdatePage();
    // Runs after the base, whose page switch sets the enabled state without regard to the order's
    // lock.
    SyncControls();
}

void TFOAuftrag::SyncControls()
{
    const bool positionen = PageControl->currentWidget() == TSEinzelpositionen;
    // The line buttons need both the page of the lines and an unlocked order; the lock is read
    // from the property, not worked out again.
    for (TZPBitBtn* b : {BtnZeileNeu, BtnZeileLoeschen})
        b->setEnabled(positionen && b->property(kSperreTag).toInt() == 0);
    // The page switch enables the grid; a locked order keeps it locked.
    GridLeistAbr->setEnabled(positionen && BtnZeileNeu->property(kSperreTag).toInt() == 0);
}

// Derives the whole control state from the current order. With ERLEDIGTID set, status 2 and no
// RECHNUNGID the order is locked and BtnMahnen is offered; after unlocking, status 7 makes it
// editable. With RECHNUNGID set it stays locked even in status 7, because billing alone is enough
// for the lock.
void TFOAuftrag::DBField1FieldChanged()
{
    TDMAuftrag* dm = Auftrag();
    if (!dm || !dm->TAMaster->Active()) return;
    if (afLeer(wert("ID"))) {
        // No order left (the last one deleted): nothing to show.
        if (isVisible()) close();
        return;
    }
    const int status = wert("STATUS").toInt();
    const bool erledigt = !afLeer(wert("ERLEDIGTID")) && status != kStatusKorrigiert;
    const bool verrechnet = !afLeer(wert("RECHNUNGID"));
    const bool editierbar = !erledigt && !verrechnet;

    for (QWidget* w : {static_cast<QWidget*>(BtnZeileNeu), static_cast<QWidget*>(BtnZeileLoeschen),
                       static_cast<QWidget*>(BtnTarifSuche), static_cast<QWidget*>(BtnExplorer),
                       static_cast<QWidget*>(BtnNeuArtikel), static_cast<QWidget*>(BtnBezeichnung),
                       static_cast<QWidget*>(BtnLoeschen), static_cast<QWidget*>(BtnKundennr),
                       static_cast<QWidget*>(GridLeistAbr)})
        w->setEnabled(editierbar);
    // The edits of a line are switched one by one as well. DBDetailtext additionally depends on
    // BtnZusatztexte being checked, so unlocking an order does not open it by itself.
    for (QWidget* w : GridLeistAbr->Panel()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setEnabled(w == static_cast<QWidget*>(DBDetailtext) ? editierbar && BtnZusatztexte->isChecked()
                                                               : editierbar);
    // Unlocking is offered exactly while the lock keeps the lines from being edited.
    BtnMahnen->setEnabled(!editierbar);
    // Billing depends on the invoice alone: a completed order that is locked for editing can still
    // be billed.
    BtnUebernehmen->setEnabled(!verrechnet);
    BtnAusbuchen->setEnabled(verrechnet);
    // Stored for SyncControls(), which runs again on page switches, when this evaluation does not
    // take place.
    for (TZPBitBtn* b : {BtnZeileNeu, BtnZeileLoeschen})
        b->setProperty(kSperreTag, editierbar ? 0 : 1);

    // An appointment can be chosen while the order has none.
    DBTermin->setEnabled(afLeer(wert("TERMINID")));
    // Tests ERLEDIGTID itself, not the lock, so status 7 does not bring the button back.
    BtnTermin->setEnabled(afLeer(wert("ERLEDIGTID")));

    afSchrift(DBDatum, erledigt ? kGruen : kSchwarz);
    QColor betrag;
    // The first test wins: in status 0, 1 or 4 the amount is grey even with an invoice. Otherwise
    // an invoice makes it black and a missing one red, so status 2 without RECHNUNGID is red and
    // status 7 with one is black.
    if (status == 0 || status == 1 || status == 4)
        betrag = kGrau;
    else if ((status == 2 || status == 3) && !verrechnet)
        betrag = kRot;
    else
        betrag = verrechnet ? kSchwarz : kRot;
    afSchrift(DBRechnungsbetrag, betrag);
    afSchrift(DBBezahlt, betrag);
    afSchrift(DBStatus, status == 2 || status == 3 ? kGruen : kSchwarz);
    // FARBE decides whether the field is shown at all, while AnzeigeFarbe supplies the BGR number
    // for it.
    if (afLeer(wert("FARBE"))) {
        ShapeTermintyp->hide();
    } else {
        ShapeTermintyp->SetFarbe(wert("AnzeigeFarbe").toInt());
        ShapeTermintyp->show();
    }
    afSchrift(DBStrErtragsgruppe, verrechnet ? kSchwarz : kGrau);
    // Has to follow the steps above: they enable the line controls without looking at the current
    // page, and this call takes that back outside the page of the lines.
    SyncControls();
}

void TFOAuftrag::GridLeistAbrPaintCurrent(data::DataSet* DataSet)
{
    if (!DataSet || !DataSet->Active() || DataSet->IsEmpty()) return;
    const data::Field* extra = DataSet->FindField(QStringLiteral("EXTRA"));
    // The appointment type belongs to the order and EXTRA to the line; red needs both, type 1 and
    // "J".
    const bool kehrung = !afLeer(wert("TERMINTYP")) && wert("TERMINTYP").toInt() == kTermintypKehrung;
    const bool rot = kehrung && extra && extra->AsString() == QLatin1String("J");
    // The normal colour is set explicitly too, so that the red of one line does not carry over to
    // the next one painted.
    const QColor farbe = rot ? kRot : QApplication::palette().color(QPalette::Text);
    for (const char* spalte : kExtraSpalten)
        afSchrift(ZeilenEdit(Spalte(QString::fromLatin1(spalte))), farbe);
}

// Frame for the changes to the order: runs the step, shows what it raises and evaluates the
// control state again after success and failure alike. The step may rely on a bound module,
// because nothing runs without one.
void TFOAuftrag::aktion(const std::function<void()>& Step)
{
    TDMAuftrag* dm = Auftrag();
    if (!dm) return;
    try {
        Step();
    } catch (const std::exception& e) {
        // A step can fail between Edit() and Post(). The half-finished header change is discarded
        // before the message appears, so the data set does not stay in edit state.
        const data::DataSetState state = dm->TAMaster->State();
        if (state == data::DataSetState::Edit || state == data::DataSetState::Insert) dm->TAMaster->Cancel();
        ShowError(e);
    }
    DBField1FieldChanged();
}

void TFOAuftrag::TBMahnungClick()
{
    TDMAuftrag* dm = Auftrag();
    if (!dm || afLeer(wert("ID"))) return;
    // ERLEDIGTID is left as it is; the new status alone unlocks the order. The evaluation at the
    // end of aktion() then enables the controls, provided there is no invoice.
    aktion([dm] {
        dm->TAMaster->Edit();
        dm->TAMaster->FieldByName(QStringLiteral("STATUS"))->SetValue(kStatusKorrigiert);
        dm->TAMaster->Post();
        dm->SetModified(true);
    });
}

void TFOAuftrag::TBUebernehmenClick()
{
    // The window bills what its list shows; a pending edit of the header goes in first.
    aktion([this] {
        TDMAuftrag* dm = Auftrag();
        // If posting raises, CreateRechnung() is not reached and no invoice is made from input
        // that was not saved.
        dm->PostEdits();
        dm->CreateRechnung(false);
    });
}

void TFOAuftrag::TBRechStornierenClick()
{
    aktion([this] { Auftrag()->StornoAuftrag(); });
}

void TFOAuftrag::TBMstEditClick()
{
    TDMAuftrag* dm = Auftrag();
    if (!dm || afLeer(wert("ID"))) return;
    // Taken before the pending edits are posted and captured by value, so the schema goes to the
    // order that was current at the click.
    const QVariant id = wert("ID");
    aktion([dm, id] {
        dm->PostEdits();
        dm->ApplySchemaToAuftrag(id);
    });
}

void TFOAuftrag::TBMstNeuClick()
{
    TDMAuftrag* dm = Auftrag();
    if (!dm || afLeer(wert("ID"))) return;
    aktion([dm] {
        // Posts first, so that the template also receives input still pending in the window.
        dm->PostEdits();
        dm->GetSchema()->SaveAsSchema(dm);
    });
}

void TFOAuftrag::DBFirmaSetValue(QObject*, QVariant& Value)
{
    // The entries are "number=name"; the firm is the whole number, not only its first digit.
    const QString nummer = Value.toString().trimmed().section(u'=', 0, 0).trimmed();
    bool ok = false;
    const int firma = nummer.toInt(&ok);
    // "12=Name" gives 12, and so does a bare "12", since section() returns the whole text when
    // there is no equals sign. Anything that is not a number gives an invalid QVariant.
    Value = ok ? QVariant(firma) : QVariant();
}

void TFOAuftrag::BtnKundennrClick()
{
    // Kept for DBKundennrExit(), which compares against it to detect a change and restores it
    // after a wrong number. It therefore has to be read before the edit is opened.
    m_kundeVorher = wert("KUNDE");
    DBKundennr->setEnabled(true);
    QPalette p = DBKundennr->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    DBKundennr->setPalette(p);
    DBKundennr->setFocus();
}

void TFOAuftrag::DBKundennrExit()
{
    // Locked again on every way out, also when one of the returns below is taken.
    DBKundennr->setEnabled(false);
    TDMAuftrag* dm = Auftrag();
    if (!dm || !dm->TAMaster->Active() || dm->TAMaster->IsEmpty()) return;
    const QString kunde = wert("KUNDE").toString().trimmed();
    // Compared as trimmed text, so an empty field before and after counts as unchanged and costs
    // no query.
    if (kunde == m_kundeVorher.toString().trimmed()) return;
    bool vorhanden = false;
    try {
        TZPQuery q;
        q.SetDatabase(dm->SPAuftragErstellen->Database());
        // Uses the module's own transaction, so the check sees the customers as the order's data
        // does.
        q.SetTransaction(dm->Transaction());
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM KUNDE WHERE NUMMER = :NUMMER"));
        q.ParamByName(QStringLiteral("NUMMER")).SetValue(kunde);
        q.ExecQuery();
        vorhanden = q.Fields(0).AsInteger() > 0;
        q.Close();
    } catch (const std::exception& e) {
        // vorhanden stays false after a failed query, so the number is handled like an unknown one
        // and the previous customer is restored.
        ShowError(e);
    }
    if (vorhanden) return;
    ShowMessageDlg(kunde.isEmpty()
                       ? QStringLiteral("Keine Kundennummer für die Rechnungserstellung angegeben !")
                       : QStringLiteral("Die Kundennummer \"%1\" ist nicht vorhanden!").arg(kunde),
                   TMsgDlgType::Error, mbOK);
    // The order keeps the customer it had.
    aktion([dm, this] {
        // The header may already be in edit state from the user's typing; Edit() is called just
        // for a data set that is merely browsing. The restored value is not posted here.
        if (dm->TAMaster->State() == data::DataSetState::Browse) dm->TAMaster->Edit();
        dm->TAMaster->FieldByName(QStringLiteral("KUNDE"))->SetValue(m_kundeVorher);
    });
}

void TFOAuftrag::BtnTerminClick()
{
    TDMAuftrag* dm = Auftrag();
    if (!dm) return;
    aktion([this, dm] {
        // Closing first makes the list load anew, so appointments added in the meantime appear.
        // Activating the source may already open the data set, hence the test before Open().
        dm->TATermine->Close();
        SRTermine->SetActive(true);
        if (!dm->TATermine->Active()) dm->TATermine->Open();
        // Shown before the focus is set, because a hidden widget cannot take it; DBTerminExit()
        // hides the combo again when the focus leaves.
        DBTermin->show();
        DBTermin->setFocus();
    });
}

void TFOAuftrag::DBTerminExit()
{
    DBTermin->hide();
}

void TFOAuftrag::ShapeTermintypDblClick()
{
    TDMAuftrag* dm = Auftrag();
    if (!dm || afLeer(wert("ID"))) return;
    // The window is the parent and the unique_ptr the owner: the dialog is deleted on leaving the
    // method, and Qt removes it from the parent's children then.
    const std::unique_ptr<TMSTermintyp> dialog(new TMSTermintyp(this));
    const bool ok = dialog->exec() == mrOk;
    const QVariant typ = ok ? dialog->GetTermintyp() : QVariant();
    // Cancelling and confirming without a choice both end here, so the order is not put into edit
    // state for nothing.
    if (afLeer(typ)) return;
    aktion([dm, typ] {
        dm->TAMaster->Edit();
        dm->TAMaster->FieldByName(QStringLiteral("TERMINTYP"))->SetValue(typ);
        dm->TAMaster->Post();
        dm->SetModified(true);
    });
}

bool TFOAuftrag::eventFilter(QObject* Watched, QEvent* Event)
{
    // Consumes the double click on the text; everything else goes to the base, which may have
    // filters of its own.
    if (Event->type() == QEvent::MouseButtonDblClick && Watched == DBTermintyp) {
        ShapeTermintypDblClick();
        return true;
    }
    return TFOBasisRechnung::eventFilter(Watched, Event);
}

void TFOAuftrag::FormClose(TCloseAction& Action)
{
    TFOBasisRechnung::FormClose(Action);
    // Closes the appointment list and hides its combo, so the next showing starts without an open
    // lookup and BtnTerminClick() loads it again.
    if (TDMAuftrag* dm = Auftrag()) dm->TATermine->Close();
    SRTermine->SetActive(false);
    DBTermin->hide();
    // Set after the base handler so that it overrides the base's choice: the window is hidden, not
    // destroyed, and Zeigen() can bring it back.
    Action = TCloseAction::Hide;
}

// --- registration

void RegisterAuftragFensterClass()
{
    // The factory creates the window by this name, so callers need not know the class; the name
    // has to match the one they request.
    RegisterWindowClass(QStringLiteral("TFOAuftrag"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOAuftrag>(owner); });
}
