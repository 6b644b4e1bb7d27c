/*
 * Builds the invoice window on top of the general invoice form and keeps its controls in step with
 * the record behind SRMaster. The constructor adds the pages, fields and buttons, then hangs two
 * field watchers on SOLL and RECHNUNG, whose callbacks recompute colours, labels and enabled
 * states. Buttons hand their work to the TDMRechnungObjekt module, looked up afresh at each click,
 * and run it through guard, which turns an exception into a message. DataModuleChanged connects
 * the sources to a module's data sets; UpdatePage opens the bookings and dunnings only while their
 * page is in front. Editing depends on SOLL being zero and an invoice being present, and that rule
 * has to be applied again after each page change.
 */
#include "billing/windows/FormRechnungSingle.h"

#include "billing/core/DatenExecRechnung.h"
#include "billing/core/RechnungObjektDialoge.h"
#include "billing/windows/FrameRechnung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBStringFields.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/RecordRoutines.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMModuleVater.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/TDMHints.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Upper limit of the print counter as changed by hand: from 9 the plus button still goes to 10, at
// 10 it does nothing.
constexpr int kRsDruckMax = 10;
// The tip that the customer's IBAN is copied through the bookings' context menu.
constexpr int kRsTippIban = 2;

// Runs Aktion whenever the watched field or the record changes.
class TRsFeldWaechter : public TZPDBFieldLink
{
public:
    TRsFeldWaechter(QObject* Parent, std::function<void()> Aktion)
        : TZPDBFieldLink(Parent), m_aktion(std::move(Aktion))
    {
    }

protected:
    // The callback runs synchronously inside the data set's notification, possibly while its
    // source is still opening, so the action must not open data sources itself.
    void DataChange() override
    {
        if (m_aktion) m_aktion();
    }

private:
    std::function<void()> m_aktion;
};

// The widget belongs to Parent, and Name becomes the object name by which it can be found. Field
// and object names are plain Latin-1, whereas visible texts go through fromUtf8 because they
// contain umlauts.
TZPDBText* rsText(QWidget* Parent, TZPDataSource* Source, const char* Field, const char* Name)
{
    auto* t = new TZPDBText(Parent);
    t->setObjectName(QString::fromLatin1(Name));
    t->SetDataSource(Source);
    t->SetDataField(QString::fromLatin1(Field));
    return t;
}

// Editable counterpart of rsText: what the user types goes to the bound field of Source, so SOLL
// and the enabled state decide whether typing is possible, not this helper.
TZPDBEdit* rsEdit(QWidget* Parent, TZPDataSource* Source, const char* Field, const char* Name)
{
    auto* e = new TZPDBEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->SetDataSource(Source);
    e->SetDataField(QString::fromLatin1(Field));
    return e;
}

TZPDBDateEdit* rsDatum(QWidget* Parent, TZPDataSource* Source, const char* Field, const char* Name)
{
    auto* e = new TZPDBDateEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->SetDataSource(Source);
    e->SetDataField(QString::fromLatin1(Field));
    return e;
}

QLabel* rsLabel(const char* Text, QWidget* Parent)
{
    return new QLabel(QString::fromUtf8(Text), Parent);
}

// Runs Aktion when the widget loses the focus.
class TRsVerlassen : public QObject
{
public:
    // Aktion must be callable: unlike TRsFeldWaechter, this class calls it without testing, and an
    // empty std::function would throw out of the event filter.
    TRsVerlassen(QObject* Parent, std::function<void()> Aktion) : QObject(Parent), m_aktion(std::move(Aktion))
    {
    }
    // A Qt event filter runs before the watched widget handles the event. Passing the base result
    // on keeps the event alive, so the widget still gets its own FocusOut.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) m_aktion();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_aktion;
};

// Turns pairs of field name and title into grid columns in the order given. That order is also the
// index order, which buildMahnungen relies on when it adds pick lists by position.
QList<TZPGridColumn> rsSpalten(std::initializer_list<std::pair<const char*, const char*>> Liste)
{
    QList<TZPGridColumn> spalten;
    for (const auto& [feld, titel] : Liste) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(feld);
        c.Title = QString::fromUtf8(titel);
        spalten << c;
    }
    return spalten;
}

} // namespace

// The base constructor has to come first: SRMaster, SRBuchung, PageControl, the TS pages and most
// of the buttons used below are not created here.
TFORechnungSingle::TFORechnungSingle(QWidget* owner, const QString& name) : TFOBasisRechnung(owner, name)
{
    setWindowTitle(QStringLiteral("Rechnung"));
    SRMahnung = new TZPDataSource(this);
    SRMahnung->setObjectName(QStringLiteral("SRMahnung"));
    // as the base's sources: leaving the dunnings leaves the invoice list on
    SRMahnung->SetAutoDisableMaster(false);

    // The invoice window has no template name and no new template.
    BtnBezeichnung->hide();
    BtnLoeschen->setToolTip(QStringLiteral("Rechnung löschen"));
    BtnAdresse->setToolTip(QStringLiteral("Rechnungsadresse aktualisieren"));
    BtnBuchungStorno->show();
    BtnBuchen->show();
    // The bar's layout is not guaranteed to be a QHBoxLayout. If the cast fails, the two new
    // buttons still exist as children of the bar but are not placed in a layout.
    auto* bar = qobject_cast<QHBoxLayout*>(BtnLoeschen->parentWidget()->layout());
    BtnMusterrechnung = ThemeGlyphButton("BtnMusterrechnung", "Rechnung als Musterrechnung abspeichern",
                                         "document-save-as", BtnLoeschen->parentWidget());
    BtnSchemaHinzu = ThemeGlyphButton("BtnSchemaHinzu", "Preisschema zu Rechnung hinzufügen", "insert-object",
                                      BtnLoeschen->parentWidget());
    if (bar) {
        // Both inserts use the same index, so the later one ends up in front. With BtnLoeschen at
        // 3 the result is BtnMusterrechnung at 3, BtnSchemaHinzu at 4 and BtnLoeschen at 5.
        const int nach = bar->indexOf(BtnLoeschen);
        bar->insertWidget(nach, BtnSchemaHinzu);
        bar->insertWidget(nach, BtnMusterrechnung);
    }

    // The build methods must run before the watchers and connectTools, which use the widgets made
    // here, such as DBReNr, DBSaldo, BtnKunde and FRAnschrift, without checking them for null.
    buildAbrechnung();
    buildBestellung();
    buildBuchungen();
    buildMahnungen();
    buildBottomLine();
    GridAuswahl->SetColumns(rsSpalten({{"RENR", "RENR"},
                                       {"DATUM", "DATUM"},
                                       {"KUNDE", "KUNDE"},
                                       {"TITELNAME", "TITELNAME"},
                                       {"ADRESSE", "ADRESSE"},
                                       {"PLZ", "PLZ"},
                                       {"ORT", "ORT"},
                                       {"NETTO", "NETTO"},
                                       {"UST", "UST"},
                                       {"Brutto", "Brutto"},
                                       {"VONMONAT", "VONMONAT"},
                                       {"BISMONAT", "BISMONAT"},
                                       {"Endbetrag", "Endbetrag"}}));
    GridAuswahl->SetDataSource(SRMaster);

    // SOLL drives what may be edited, RECHNUNG drives what is shown about the record. Both
    // watchers sit on SRMaster, so moving to another invoice reaches them as well as a change in
    // the field.
    m_sollWaechter = new TRsFeldWaechter(this, [this] { SollGeaendert(); });
    m_sollWaechter->SetDataSource(SRMaster);
    m_sollWaechter->SetDataField(QStringLiteral("SOLL"));
    m_rechnungWaechter = new TRsFeldWaechter(this, [this] { RechnungGeaendert(); });
    m_rechnungWaechter->SetDataSource(SRMaster);
    m_rechnungWaechter->SetDataField(QStringLiteral("RECHNUNG"));
    connectTools();
    // Needs the labels and edits from buildBestellung, so it cannot move above the build calls.
    RegionAnwenden(GetConfiguredLand());
    GridLeistAbr->OnPaintCurrent = [this](data::DataSet* ds) { ZeileMalen(ds); };
}

TFORechnungSingle::~TFORechnungSingle()
{
    // The bookings grid and the watchers follow their sources by links of their own, which must go before
    // the sources; a watcher would otherwise call back into this half-destroyed window.
    GridLeistAbr->OnPaintCurrent = nullptr;
    // Detached here because the body of this destructor runs before QObject deletes the window's
    // children, while SRBuchung and SRMahnung still exist.
    GridBuchung->SetDataSource(nullptr);
    GridMahnung->SetDataSource(nullptr);
    // Deleting a child early is fine for Qt: the watcher removes itself from the window's child
    // list, so it is not deleted a second time later.
    delete m_sollWaechter;
    delete m_rechnungWaechter;
}

// Lays out the first page as a grid: the property address top left, the recipient below it, the
// invoice data in the right column across both rows, and the dunning level across the full width
// underneath.
void TFORechnungSingle::buildAbrechnung()
{
    auto* seite = new QGridLayout(TSAbrechnung);
    seite->setContentsMargins(4, 4, 4, 4);

    auto* objekt = new QGroupBox(QStringLiteral("Objektadresse:"), TSAbrechnung);
    auto* ol = new QVBoxLayout(objekt);
    DBObjTitelName = rsText(objekt, SRMaster, "TITELNAME", "DBObjTitelName");
    DBObjName2 = rsText(objekt, SRMaster, "NAME2", "DBObjName2");
    DBObjName3 = rsText(objekt, SRMaster, "NAME3", "DBObjName3");
    DBObjAdresse = rsText(objekt, SRMaster, "ADRESSE", "DBObjAdresse");
    auto* ort = new QHBoxLayout;
    DBObjPlz = rsText(objekt, SRMaster, "PLZ", "DBObjPlz");
    DBObjOrt = rsText(objekt, SRMaster, "ORT", "DBObjOrt");
    ort->addWidget(DBObjPlz);
    ort->addWidget(DBObjOrt, 1);
    for (QWidget* w : {DBObjTitelName, DBObjName2, DBObjName3, DBObjAdresse})
        ol->addWidget(w);
    ol->addLayout(ort);
    ol->addStretch(1);
    seite->addWidget(objekt, 0, 0);

    auto* daten = new QGroupBox(TSAbrechnung);
    auto* dl = new QGridLayout(daten);
    int z = 0;
    // Adds one row of label, field and optional extra widget, then advances z. The lambda holds z
    // by reference, so the widgets placed by hand further down continue from the same row counter.
    auto zeile = [&](const char* text, QWidget* w, QWidget* extra = nullptr) {
        dl->addWidget(rsLabel(text, daten), z, 0);
        dl->addWidget(w, z, 1);
        if (extra) dl->addWidget(extra, z, 2);
        ++z;
    };
    DBDatum = rsDatum(daten, SRMaster, "DATUM", "DBDatum");
    DBDatum->setToolTip(QStringLiteral(
        "Sie können das Rechnungsdatum korrigieren, solange die Rechnung noch nicht übernommen ist."));
    zeile("Rechnungsdatum", DBDatum);
    DBFaellig = rsDatum(daten, SRMaster, "FAELLIG", "DBFaellig");
    zeile("Fälligkeitsdatum", DBFaellig);
    DBLieferdatum = rsDatum(daten, SRMaster, "LIEFERDATUM", "DBLieferdatum");
    zeile("Lieferdatum:", DBLieferdatum);
    DBSammelNr = rsEdit(daten, SRMaster, "SAMMELNR", "DBSammelNr");
    zeile("SammelNr", DBSammelNr);
    // The customer number starts locked. BtnKunde unlocks it through KundeFreigeben, and
    // KundeVerlassen locks it again and posts the edits.
    DBKunde = rsEdit(daten, SRMaster, "KUNDE", "DBKunde");
    DBKunde->setEnabled(false);
    BtnKunde = new QPushButton(QStringLiteral("..."), daten);
    BtnKunde->setObjectName(QStringLiteral("BtnKunde"));
    BtnKunde->setToolTip(QStringLiteral("Um einen anderen Rechnungsempfänger zuzuweisen klicken Sie hier."));
    BtnKunde->setMaximumWidth(28);
    zeile("Kundennummer", DBKunde, BtnKunde);
    DBSkonto = rsEdit(daten, SRMaster, "SKONTO", "DBSkonto");
    zeile("Skonto [%]:", DBSkonto);
    DBZahlungsart = new TZPDBComboBox(daten);
    DBZahlungsart->setObjectName(QStringLiteral("DBZahlungsart"));
    DBZahlungsart->SetDataSource(SRMaster);
    DBZahlungsart->SetDataField(QStringLiteral("ZAHLUNGSART"));
    // The list position is the value of the field, so the order of ZahlungsartTexte matters for
    // stored invoices: inserting a text in the middle would shift the meaning of the numbers after
    // it.
    DBZahlungsart->SetIndexAsValue(true);
    DBZahlungsart->SetItems(ZahlungsartTexte());
    DBZahlungsart->setToolTip(
        QStringLiteral("Für jeden Bankeinzug muß in den Adreßdaten die Bankverbindung angegeben sein."));
    zeile("Zahlungsart", DBZahlungsart);
    DBBankeinzug = rsText(daten, SRMaster, "StrBankeinzugLang", "DBBankeinzug");
    DBEZDatei = rsText(daten, SRMaster, "EZDATEI", "DBEZDatei");
    BtnBankeinzugStorno = new QPushButton(QStringLiteral("Bankeinzug stornieren"), daten);
    BtnBankeinzugStorno->setObjectName(QStringLiteral("BtnBankeinzugStorno"));
    // The text and its button share a row, so z is advanced only with the second widget; the file
    // name then takes the next row across all three columns.
    dl->addWidget(DBBankeinzug, z, 0, 1, 2);
    dl->addWidget(BtnBankeinzugStorno, z++, 2);
    dl->addWidget(DBEZDatei, z++, 0, 1, 3);
    auto* druck = new QWidget(daten);
    auto* drl = new QHBoxLayout(druck);
    drl->setContentsMargins(0, 0, 0, 0);
    // The counter can be typed directly or stepped with the buttons. Only the buttons go through
    // the limits in DruckzaehlerAendern.
    DBDruckstatus = rsEdit(druck, SRMaster, "DRUCKSTATUS", "DBDruckstatus");
    DBDruckstatus->setMaximumWidth(50);
    DBDruckstatus->setToolTip(QStringLiteral("Gibt an wie oft die Rechnung bereits ausgedruckt wurde"));
    BtnDruckPlus = new QPushButton(QStringLiteral("+"), druck);
    BtnDruckPlus->setObjectName(QStringLiteral("BtnDruckPlus"));
    BtnDruckMinus = new QPushButton(QStringLiteral("-"), druck);
    BtnDruckMinus->setObjectName(QStringLiteral("BtnDruckMinus"));
    for (QPushButton* b : {BtnDruckPlus, BtnDruckMinus})
        b->setMaximumWidth(24);
    LblUngedruckt = new QLabel(druck);
    LblUngedruckt->setObjectName(QStringLiteral("LblUngedruckt"));
    drl->addWidget(DBDruckstatus);
    drl->addWidget(BtnDruckPlus);
    drl->addWidget(BtnDruckMinus);
    drl->addWidget(LblUngedruckt, 1);
    zeile("Druckzähler", druck);
    dl->setRowStretch(z, 1);
    seite->addWidget(daten, 0, 1, 2, 1);

    auto* empfaenger = new QGroupBox(QStringLiteral("Rechnungsempfänger "), TSAbrechnung);
    auto* el = new QGridLayout(empfaenger);
    el->addWidget(rsLabel("Bankverbindung:", empfaenger), 0, 0);
    DBBIC = rsText(empfaenger, SRMaster, "BIC", "DBBIC");
    DBIBAN = rsText(empfaenger, SRMaster, "IBAN", "DBIBAN");
    el->addWidget(DBBIC, 0, 1);
    el->addWidget(DBIBAN, 0, 2);
    // The two frames carry data sources of their own, SRRechnung, rather than using SRMaster. They
    // stay without data until DataModuleChanged gives them the module's TAMaster.
    FRAnschrift = new TFRRechnungsanschrift(empfaenger);
    FRBetrag = new TFRRechnungsbetrag(empfaenger);
    el->addWidget(FRAnschrift, 1, 0, 1, 2);
    el->addWidget(FRBetrag, 1, 2);
    BtnEmail =
        new QPushButton(QStringLiteral("Zwischen Emailrechnung und Papierrechnung umschalten"), empfaenger);
    BtnEmail->setObjectName(QStringLiteral("BtnEmail"));
    el->addWidget(BtnEmail, 2, 0, 1, 3);
    seite->addWidget(empfaenger, 1, 0);

    auto* mahn = new QGroupBox(QStringLiteral("Mahnstufe "), TSAbrechnung);
    mahn->setToolTip(QStringLiteral("Die Mahnstufe kann hier verändert werden."));
    auto* ml = new QHBoxLayout(mahn);
    // Each pair is the caption and the value written to RECHNUNGART. The buttons get their object
    // names from the position, so RBMahnstufe1 stands for "1" and RBMahnstufe4 for "I"; a new
    // level belongs at the end if those names are to stay.
    const std::pair<const char*, const char*> stufen[] = {{"Rechnung", ""},    {"1. Mahnung", "1"},
                                                          {"2. Mahnung", "2"}, {"3. Mahnung", "3"},
                                                          {"Inkasso", "I"},    {"Nicht mahnen", "X"}};
    int i = 0;
    for (const auto& [text, wert] : stufen) {
        auto* rb = new TZPDBRadioButton(mahn);
        rb->setObjectName(QStringLiteral("RBMahnstufe%1").arg(i++));
        rb->setText(QString::fromUtf8(text));
        rb->SetAssignedValue(QString::fromLatin1(wert));
        rb->SetDataSource(SRMaster);
        rb->SetDataField(QStringLiteral("RECHNUNGART"));
        ml->addWidget(rb);
        RBMahnstufe << rb;
    }
    ml->addStretch(1);
    seite->addWidget(mahn, 2, 0, 1, 2);
    seite->setRowStretch(3, 1);
    seite->setColumnStretch(0, 1);
    seite->setColumnStretch(1, 1);
}

// Adds the order reference to the texts page. The three labels are left empty here, because
// RegionAnwenden fills them according to the country.
void TFORechnungSingle::buildBestellung()
{
    auto* box = new QGroupBox(QStringLiteral("Bestellreferenz / Bestelldatum:"), TSTexte);
    box->setObjectName(QStringLiteral("GBBestellung"));
    auto* l = new QGridLayout(box);
    LblBestellung1 = new QLabel(box);
    LblBestellung2 = new QLabel(box);
    LblBestellung3 = new QLabel(box);
    DBBestellung1 = rsEdit(box, SRMaster, "BESTELLUNG1", "DBBestellung1");
    DBBestellung2 = rsEdit(box, SRMaster, "BESTELLUNG2", "DBBestellung2");
    DBBestellung3 = rsEdit(box, SRMaster, "BESTELLUNG3", "DBBestellung3");
    DBBestelldatum = rsDatum(box, SRMaster, "BESTELLDATUM", "DBBestelldatum");
    DBBestelldatum->setToolTip(QStringLiteral("Bestelldatum"));
    l->addWidget(LblBestellung1, 0, 0);
    l->addWidget(DBBestellung1, 0, 1);
    l->addWidget(LblBestellung2, 0, 2);
    l->addWidget(DBBestellung2, 0, 3);
    l->addWidget(LblBestellung3, 0, 4);
    l->addWidget(DBBestellung3, 0, 5);
    l->addWidget(DBBestelldatum, 0, 6);
    // The page's layout comes from the base and may be a box or a grid. In a grid, rowCount() is
    // the first free row (with rows 0 to 2 it is 3), and the box spans all columns.
    if (auto* seite = qobject_cast<QBoxLayout*>(TSTexte->layout()))
        seite->addWidget(box);
    else if (auto* raster = qobject_cast<QGridLayout*>(TSTexte->layout()))
        raster->addWidget(box, raster->rowCount(), 0, 1, raster->columnCount());
}

// Adapts the order reference to the country. Land 0 uses three fields with captions; any other
// value uses an order number and a description and hides the third field. Both branches set the
// labels, the tooltips and the visibility of the third field, so the method can be called again
// after a change of country.
void TFORechnungSingle::RegionAnwenden(int Land)
{
    const QString bund = QStringLiteral("Die Bestellreferenz wird für Rechnungen an den Bund benötigt.");
    if (Land == 0) {
        LblBestellung1->setText(QStringLiteral("CIG:"));
        LblBestellung2->setText(QStringLiteral("Dokument:"));
        LblBestellung3->setText(QStringLiteral("Zeile:"));
        DBBestellung1->setToolTip(QStringLiteral("Codice Identificativo della Gara (zB:  Z6730E9A5A)"));
        DBBestellung2->setToolTip(
            QStringLiteral("Kennung des Bestelldokuments (Identificativo ordine di acquisto)"));
        DBBestellung3->setToolTip(QStringLiteral(
            "Nummer der Bestellung im Bestelldokument (Numero linea di fattura a cui si riferisce)"));
        DBBestellung3->show();
        LblBestellung3->show();
    } else {
        LblBestellung1->setText(QStringLiteral("Best-Nr:"));
        // The second field stays visible without a caption; only its tooltip tells what it is for.
        LblBestellung2->clear();
        LblBestellung3->clear();
        DBBestellung1->setToolTip(QStringLiteral("Bestellnummer (10-stellig:  zB: 4700000001)"));
        DBBestellung2->setToolTip(QStringLiteral("Bestellbeschreibung"));
        DBBestellung3->hide();
        LblBestellung3->hide();
    }
    LblBestellung1->parentWidget()->setToolTip(bund);
}

// The bookings grid is for reading and selecting: edit triggers are off, and BtnBuchungStorno
// takes the selected rows from it. SRBuchung gets its data set later, in DataModuleChanged.
void TFORechnungSingle::buildBuchungen()
{
    auto* l = new QVBoxLayout(TSBuchungen);
    l->setContentsMargins(2, 2, 2, 2);
    GridBuchung = new TZPXDBGrid(TSBuchungen);
    GridBuchung->setObjectName(QStringLiteral("GridBuchung"));
    GridBuchung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridBuchung->SetLayoutSection(QStringLiteral("RechBuchungen"));
    GridBuchung->SetColumns(rsSpalten({{"DATUM", "Datum"},
                                       {"BUCHUNGSART", "Art"},
                                       {"KUNDE", "Kunde"},
                                       {"TEXT", "Text"},
                                       {"BUCHUNGSTEXT", "BuchText"},
                                       {"SOLLNR", "Soll"},
                                       {"SOLLBEZ", "SollKto"},
                                       {"HABENNR", "Haben"},
                                       {"HABENBEZ", "HabenKto"},
                                       {"UST", "Ent. Ust"},
                                       {"BRUTTO", "Betrag"}}));
    GridBuchung->SetDataSource(SRBuchung);
    MenuBuchung = new QMenu(GridBuchung);
    QAction* kopieren = MenuBuchung->addAction(QStringLiteral("Text (IBAN) kopieren"));
    connect(kopieren, &QAction::triggered, this, [this] { BuchungstextKopieren(); });
    GridBuchung->setContextMenuPolicy(Qt::CustomContextMenu);
    // For scroll areas Qt reports the menu position in viewport coordinates, so it is mapped
    // through the viewport. Mapping through the grid would be off by the size of headers and
    // frame.
    connect(GridBuchung, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { MenuBuchung->popup(GridBuchung->viewport()->mapToGlobal(p)); });
    l->addWidget(GridBuchung, 1);
}

// The dunnings page is created here, and UpdatePage, DeleteLine and knoepfeNachSeite recognise it
// by comparing the current page with TSMahnungen.
void TFORechnungSingle::buildMahnungen()
{
    TSMahnungen = new QWidget(PageControl);
    TSMahnungen->setObjectName(QStringLiteral("TSMahnungen"));
    PageControl->addTab(TSMahnungen, QStringLiteral("Mahnungen"));
    auto* l = new QVBoxLayout(TSMahnungen);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(rsLabel("Erstellte Mahnungen", TSMahnungen));
    GridMahnung = new TZPXDBGrid(TSMahnungen);
    GridMahnung->setObjectName(QStringLiteral("GridMahnung"));
    GridMahnung->SetLayoutSection(QStringLiteral("Grids\\Mahnung"));
    QList<TZPGridColumn> spalten = rsSpalten({{"DATUM", "Datum"},
                                              {"KUNDE", "Kunde"},
                                              {"FIRMA", "Firma"},
                                              {"SALDO", "Saldo"},
                                              {"MAHNSTUFE", "Mahnstufe"},
                                              {"MAHNSPESEN", "Mahnspesen"},
                                              {"VERZUGSZINSEN", "Verzugszinsen"},
                                              {"GEDRUCKT", "Gedruckt"},
                                              {"DRUCKDATUM", "Druckdatum"},
                                              {"Offen", "Offen  "}});
    // The indexes count from 0 in the list above: 4 is MAHNSTUFE and 7 is GEDRUCKT. Inserting a
    // column before them means moving these numbers, and the pick lists must be set before
    // SetColumns takes the list.
    spalten[4].PickList = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("I")};
    spalten[7].PickList = {QStringLiteral("J"), QStringLiteral("N")};
    GridMahnung->SetColumns(spalten);
    GridMahnung->SetDataSource(SRMahnung);
    l->addWidget(GridMahnung, 1);
}

// Builds the line of read-only values that stays visible under all pages. DBReNr and DBSaldo are
// kept as members because SollGeaendert and RechnungGeaendert colour them.
void TFORechnungSingle::buildBottomLine()
{
    auto* zeile = new QWidget(this);
    zeile->setObjectName(QStringLiteral("PARechnungZeile"));
    auto* l = new QHBoxLayout(zeile);
    l->setContentsMargins(0, 0, 0, 0);
    // Hint may be null for fields that need no tooltip. The widget is returned so that the caller
    // can keep it or ignore it.
    auto feld = [&](const char* Feld, const char* Name, const char* Hint) {
        TZPDBText* t = rsText(zeile, SRMaster, Feld, Name);
        if (Hint) t->setToolTip(QString::fromUtf8(Hint));
        t->setMinimumWidth(60);
        l->addWidget(t);
        return t;
    };
    feld("EINGANG", "DBEingang", "Einzahlungsdatum der Rechnung");
    DBReNr = feld("RENR", "DBReNrZeile", "Rechnungsnummer (rot kennzeichnet nicht übernommene Rechnung)");
    feld("DATUM", "DBDatumZeile", nullptr);
    feld("VONMONAT", "DBVonMonat", "Abrechnungszeitraum");
    l->addWidget(rsLabel("-", zeile));
    feld("BISMONAT", "DBBisMonat", "Abrechnungszeitraum");
    feld("Spesen", "DBSpesen", nullptr);
    DBSoll = feld("SOLL", "DBSoll", nullptr);
    DBHaben = feld("HABEN", "DBHaben", nullptr);
    DBSaldo = feld("SALDO", "DBSaldo", "Momentaner Saldo");
    l->addStretch(1);
    // Below the totals of the lines.
    if (auto* rechts = qobject_cast<QVBoxLayout*>(PageControl->parentWidget()->layout()))
        rechts->addWidget(zeile);
}

// Each handler asks RechnungObjekt at the time of the click instead of capturing a module here, so
// the buttons go on working after the window is bound to another one.
void TFORechnungSingle::connectTools()
{
    connect(BtnMusterrechnung, &QPushButton::clicked, this, [this] {
        TDMRechnungObjekt* dm = RechnungObjekt();
        if (!dm) return;
        guard([dm] {
            // The cast gives null when there is no schema or when it does not offer
            // ISchemaAnwenden; in that case the click has no effect.
            if (auto* schema = dynamic_cast<ISchemaAnwenden*>(dm->GetSchema())) schema->SaveAsSchema(dm);
        });
    });
    connect(BtnSchemaHinzu, &QPushButton::clicked, this, [this] {
        TDMRechnungObjekt* dm = RechnungObjekt();
        // The state of BtnZeileLoeschen serves as the test for whether the invoice's lines may be
        // changed.
        if (!dm || !BtnZeileLoeschen->isEnabled()) return;
        guard([dm] {
            dm->CopySchemaToRechnung(NamedValue(dm->TAMaster, "RECHNUNG").toInt(),
                                     NamedText(dm->TAMaster, "OBJEKT"), Currency());
        });
    });
    // Connects a button to a module method without arguments. The inner lambda copies Schritt and
    // this, so it does not depend on the helper, which is gone when connectTools returns.
    const auto aktion = [this](QPushButton* Knopf, void (TDMRechnungObjekt::*Schritt)()) {
        connect(Knopf, &QPushButton::clicked, this, [this, Schritt] {
            if (TDMRechnungObjekt* dm = RechnungObjekt()) guard([dm, Schritt] { (dm->*Schritt)(); });
        });
    };
    aktion(BtnAdresse, &TDMRechnungObjekt::RefreshRechAdr);
    aktion(BtnAusbuchen, &TDMRechnungObjekt::AusbuchenRechnung);
    aktion(BtnMahnen, &TDMRechnungObjekt::CreateMahnungEinzeln);
    aktion(BtnBuchen, &TDMRechnungObjekt::BucheRechnung);
    aktion(BtnEmail, &TDMRechnungObjekt::SwitchEmailRechnung);
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] {
        if (TDMRechnungObjekt* dm = RechnungObjekt()) guard([dm] { dm->TakeOverRechnung(); });
    });
    connect(BtnStorno, &QPushButton::clicked, this, [this] {
        TDMRechnungObjekt* dm = RechnungObjekt();
        if (dm && dm->TAMaster->Active() && !dm->TAMaster->IsEmpty()) guard([dm] { dm->StornoRechnung(); });
    });
    connect(BtnBuchungStorno, &QPushButton::clicked, this, [this] {
        TDMRechnungObjekt* dm = RechnungObjekt();
        if (!dm) return;
        QVariantList ids;
        if (data::DataSet* ds = SRBuchung->DataSet(); ds && !GridBuchung->SelectedBookmarks().isEmpty()) {
            // Reading the IDs means moving the data set's cursor to each selected row, so the
            // position is saved first and restored afterwards. The IDs are complete before
            // DeleteBuchungen runs, which therefore does not depend on the cursor or the
            // selection.
            const quint64 zurueck = ds->GetBookmark();
            for (quint64 b : GridBuchung->SelectedBookmarks()) {
                ds->GotoBookmark(b);
                ids << NamedValue(ds, "ID");
            }
            ds->GotoBookmark(zurueck);
        }
        // With nothing selected, ids is empty and DeleteBuchungen is called all the same; what
        // happens then is up to the module.
        guard([dm, ids] { dm->DeleteBuchungen(ids); });
    });
    connect(BtnKunde, &QPushButton::clicked, this, [this] { KundeFreigeben(); });
    // The filter is a child of DBKunde and lives as long as it does. The test for the enabled
    // state matters because KundeVerlassen disables the field, which can itself take the focus
    // away; without it the edits would be posted twice.
    DBKunde->installEventFilter(new TRsVerlassen(DBKunde, [this] {
        if (DBKunde->isEnabled()) KundeVerlassen();
    }));
    connect(BtnBankeinzugStorno, &QPushButton::clicked, this, [this] { BankeinzugStornieren(); });
    connect(BtnDruckPlus, &QPushButton::clicked, this, [this] { DruckzaehlerAendern(1); });
    connect(BtnDruckMinus, &QPushButton::clicked, this, [this] { DruckzaehlerAendern(-1); });
    // A filter sees only the events delivered to the object it is installed on, so the text fields
    // inside the frame need it as well as the frame.
    for (TZPDBText* t : FRAnschrift->findChildren<TZPDBText*>())
        t->installEventFilter(this);
    FRAnschrift->installEventFilter(this);
}

// Shows exceptions derived from std::exception; others pass through. A throw skips the rest of
// Step, but the caller carries on after guard and is not told, so code behind a guard call must
// not assume that the step succeeded.
void TFORechnungSingle::guard(const std::function<void()>& Step)
{
    try {
        Step();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Gives null when no module is set or when it is of another type, so the result has to be checked
// before use.
TDMRechnungObjekt* TFORechnungSingle::RechnungObjekt() const
{
    return qobject_cast<TDMRechnungObjekt*>(GetDataModule());
}

// Also true when there is no open data set, no record or no SOLL field. "Not yet booked to SOLL"
// therefore does not mean that an invoice exists; callers that allow editing combine it with
// rechnungDa.
bool TFORechnungSingle::sollNull() const
{
    data::DataSet* ds = SRMaster->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return true;
    const data::Field* soll = ds->FindField(QStringLiteral("SOLL"));
    return !soll || soll->AsFloat() == 0;
}

bool TFORechnungSingle::rechnungDa() const
{
    data::DataSet* ds = SRMaster->DataSet();
    return ds && ds->Active() && !ds->IsEmpty();
}

// Widgets that may be used only while SOLL is zero. The line buttons and GridLeistAbr also depend
// on the page and are worked out again in knoepfeNachSeite; for a new control that follows SOLL
// alone, this list is enough.
QList<QWidget*> TFORechnungSingle::sollGesperrt() const
{
    return {BtnZeileNeu,    BtnZeileLoeschen, BtnTarifSuche, BtnExplorer, BtnNeuArtikel, BtnUebernehmen,
            BtnSchemaHinzu, BtnLoeschen,      GridLeistAbr,  DBDatum,     BtnKunde};
}

// Runs from the SOLL watcher and from DataModuleChanged. With SOLL at 0 and an invoice present the
// editing controls are on and BtnAusbuchen is off; with SOLL at 119.00 it is the other way round.
void TFORechnungSingle::SollGeaendert()
{
    const bool offen = sollNull();
    // Lines, templates and the customer belong to an invoice: without one there is nothing to edit.
    for (QWidget* w : sollGesperrt())
        w->setEnabled(offen && rechnungDa());
    BtnAusbuchen->setEnabled(!offen);
    SetTextRed(DBReNr, offen);
    // The line buttons also follow the page. A watcher opens no data source: it is called while its own
    // source opens, and opening the page's sources from there opened a data set again inside its first
    // opening, which the database engine did not survive.
    knoepfeNachSeite();
}

// Refreshes what depends on the current record. Without one, nothing is red, the e-mail button is
// hidden and the actions are off, while the label reads "Ungedruckt" because the counter is taken
// as 0.
void TFORechnungSingle::RechnungGeaendert()
{
    data::DataSet* ds = SRMaster->DataSet();
    const bool da = ds && ds->Active() && !ds->IsEmpty();
    // The balance turns red from one cent upwards. The small tolerance lets a double that lies
    // just under 0.01 count as a cent: 0.01 is red, 0.004 and a credit of -5.00 are not.
    SetTextRed(DBSaldo, da && NamedValue(ds, "SALDO").toDouble() >= 0.01 - 1e-9);
    SetTextRed(DBReNr, da && NamedText(ds, "UEBERNOMMEN") == QLatin1String("N"));
    const int druck = da ? NamedValue(ds, "DRUCKSTATUS").toInt() : 0;
    LblUngedruckt->setText(druck == 0 ? QStringLiteral("Ungedruckt") : QString());
    BtnEmail->setVisible(da && NamedText(ds, "KUNDEEMAIL").contains(u'@'));
    // The base leaves the invoice's own actions off until a window gives them one; this one does, for
    // every invoice it shows (the module refuses what the invoice's state does not allow).
    for (QWidget* w : {BtnAdresse, BtnMahnen, BtnStorno})
        w->setEnabled(da);
}

// Schritt is 1 or -1. The counter moves only between 0 and kRsDruckMax: at 0 minus is ignored, at
// 10 plus is ignored. The new value is left in the open edit and is not posted here.
void TFORechnungSingle::DruckzaehlerAendern(int Schritt)
{
    data::DataSet* ds = SRMaster->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    const int jetzt = NamedValue(ds, "DRUCKSTATUS").toInt();
    const bool erlaubt = Schritt > 0 ? jetzt <= kRsDruckMax - 1 : jetzt > 0;
    if (erlaubt)
        guard([ds, jetzt, Schritt] {
            // Edit is called only from browse state; a record already being edited or inserted
            // keeps its state and the user's other changes.
            if (ds->State() == data::DataSetState::Browse) ds->Edit();
            SetNamed(ds, "DRUCKSTATUS", jetzt + Schritt);
        });
    // The counter is read back from the record instead of using jetzt + Schritt, since the step
    // may have been refused by the limits or failed inside guard.
    LblUngedruckt->setText(NamedValue(ds, "DRUCKSTATUS").toInt() == 0 ? QStringLiteral("Ungedruckt")
                                                                      : QString());
}

// Copies from the current record of SRBuchung, whichever rows are selected, and leaves the
// clipboard as it is when there are no bookings.
void TFORechnungSingle::BuchungstextKopieren()
{
    data::DataSet* ds = SRBuchung->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    QApplication::clipboard()->setText(NamedText(ds, "BUCHUNGSTEXT"));
}

// Enabling comes before setFocus because a disabled widget cannot take the focus. The focus is
// needed: losing it is what normally triggers KundeVerlassen and locks the field again.
void TFORechnungSingle::KundeFreigeben()
{
    DBKunde->setEnabled(true);
    QPalette p = DBKunde->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Base));
    DBKunde->setPalette(p);
    DBKunde->setFocus();
}

// Locks the field, gives it the button colour to show that, and posts the pending edits. It is
// called when the focus leaves the field and, from UpdatePage, when the page is shown with the
// field still open.
void TFORechnungSingle::KundeVerlassen()
{
    DBKunde->setEnabled(false);
    QPalette p = DBKunde->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Button));
    DBKunde->setPalette(p);
    if (TDMRechnungObjekt* dm = RechnungObjekt()) guard([dm] { dm->PostEdits(); });
}

// Clears BANKEINZUG to null and posts at once, unlike the print counter. The Post also writes
// other changes pending in the same record.
void TFORechnungSingle::BankeinzugStornieren()
{
    data::DataSet* ds = SRMaster->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    guard([ds] {
        if (ds->State() == data::DataSetState::Browse) ds->Edit();
        SetNamed(ds, "BANKEINZUG", QVariant());
        ds->Post();
    });
}

// --- protocol

void TFORechnungSingle::DataModuleChanged()
{
    TFOBasisRechnung::DataModuleChanged();
    TDMRechnungObjekt* dm = RechnungObjekt();
    if (!dm) return;
    // These two sources only get their data set here; UpdatePage opens them when their page is
    // shown. The frames' sources below are on the first page and are activated straight away.
    SRBuchung->SetDataSet(dm->TABuchung);
    SRMahnung->SetDataSet(dm->TAMahnung);
    FRAnschrift->SRRechnung->SetDataSet(dm->TAMaster);
    FRBetrag->SRRechnung->SetDataSet(dm->TAMaster);
    FRAnschrift->SRRechnung->SetActive(true);
    FRBetrag->SRRechnung->SetActive(true);
    // Brings the controls in line with the new module. The order counts: both methods colour
    // DBReNr, so after this pair UEBERNOMMEN decides, not SOLL.
    SollGeaendert();
    RechnungGeaendert();
}

void TFORechnungSingle::NewRecord()
{
    TDMRechnungObjekt* dm = RechnungObjekt();
    if (!dm) return;
    guard([dm] { dm->CreateRechnungManuell(QString(), QVariant(), true); });
}

// Both steps share one guard: if StornoRechnung throws, DeleteRechnung is not reached, whereas a
// normal return goes on to it.
void TFORechnungSingle::DeleteRecord()
{
    TDMRechnungObjekt* dm = RechnungObjekt();
    if (!dm || !BtnZeileLoeschen->isEnabled()) return;
    guard([dm] {
        // A refused cancellation does not stop the question whether to delete.
        dm->StornoRechnung();
        dm->DeleteRechnung();
    });
}

// The button's state is the rule for the action too, so a call that does not come from the button
// still respects the page and SOLL.
void TFORechnungSingle::InsertLine()
{
    if (!BtnZeileNeu->isEnabled()) return;
    TFOBasisRechnung::InsertLine();
}

// On the dunnings page the current dunning is deleted and the base is not called; on other pages
// the base handles the line.
void TFORechnungSingle::DeleteLine()
{
    if (PageControl->currentWidget() == TSMahnungen) {
        TDMRechnungObjekt* dm = RechnungObjekt();
        if (dm && dm->TAMahnung->Active() && !dm->TAMahnung->IsEmpty())
            guard([dm] { DeleteCurrentRecord(dm->TAMahnung); });
        return;
    }
    TFOBasisRechnung::DeleteLine();
}

// Runs when a page is entered and when it is refreshed. The base goes first, then the bookings and
// dunnings are opened or closed to match the page, so a data set in the background is not kept
// active.
void TFORechnungSingle::UpdatePage()
{
    TFOBasisRechnung::UpdatePage();
    QWidget* seite = PageControl->currentWidget();
    const bool buchungen = seite == TSBuchungen;
    const bool mahnungen = seite == TSMahnungen;
    if (RechnungObjekt()) {
        guard([&] {
            SRBuchung->SetActive(buchungen);
            SRMahnung->SetActive(mahnungen);
        });
    }
    // Offered when the page is entered, not on every refresh of it.
    if (buchungen && m_letzteSeite != TSBuchungen)
        if (TDMHints* hints = TDMHints::instance()) hints->ShowTip(kRsTippIban, GridBuchung);
    // Stored only after the comparison above, which needs the previous page. Set earlier, the tip
    // would not appear.
    m_letzteSeite = seite;
    knoepfeNachSeite();
    if (seite == TSAbrechnung && DBKunde->isEnabled()) KundeVerlassen();
}

// Must start from SeitenKnoepfe, because the loop can only switch widgets off: it combines their
// present state with the invoice's. Without that reset, a button once turned off would stay off
// after moving to an invoice that can be edited.
void TFORechnungSingle::knoepfeNachSeite()
{
    const QList<QWidget*> zeilenKnoepfe{BtnZeileNeu, BtnZeileLoeschen, BtnTarifSuche,
                                        BtnExplorer, BtnNeuArtikel,    GridLeistAbr};
    SeitenKnoepfe();
    QWidget* seite = PageControl->currentWidget();
    const bool offen = sollNull() && rechnungDa();
    // The base enabled them by the page; SOLL and the invoice being there narrow that.
    for (QWidget* w : zeilenKnoepfe)
        w->setEnabled(w->isEnabled() && offen);
    // Comes after the loop on purpose: dunnings may be deleted even when SOLL is set, for example
    // with SOLL at 119.00, where the loop has just turned the button off.
    if (seite == TSMahnungen) BtnZeileLoeschen->setEnabled(true);
}

// Colours the edits of the grid's panel for the record being painted, with EXTRALEISTUNG "J"
// standing out. White is set explicitly for the other records, since the edits keep their palette
// and would otherwise carry the colour on to the next line.
void TFORechnungSingle::ZeileMalen(data::DataSet* DataSet)
{
    const bool extra = DataSet && DataSet->Active() && !DataSet->IsEmpty() &&
                       NamedText(DataSet, "EXTRALEISTUNG") == QLatin1String("J");
    const QColor farbe = extra ? palette().color(QPalette::Midlight) : QColor(Qt::white);
    for (QLineEdit* edit :
         GridLeistAbr->Panel()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, farbe);
        edit->setPalette(p);
    }
}

// Binding the same module again does nothing, so the window's sources are not set up anew without
// need.
void TFORechnungSingle::BindModule(TDMRechnungObjekt* Module)
{
    if (GetDataModule() != Module) SetDataModule(Module);
}

// The modality has to be set before the window is shown; Qt does not apply a change to a window
// that is already visible.
int TFORechnungSingle::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    return ShowAndWait();
}

// F2 is swallowed here and does not reach the base. Escape closes the window and returns at once,
// so the base does not act on a window that is closing.
void TFORechnungSingle::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // No save key in this window.
    if (Key == Qt::Key_F2) return;
    if (Key == Qt::Key_Escape) {
        close();
        return;
    }
    TFOBasisRechnung::FormKeyDown(Key, Shift);
}

// Handles Escape for key presses that arrive through Qt's own handler, with the same result as
// FormKeyDown. The event stays accepted, so it is not passed on to the parent.
void TFORechnungSingle::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TFOBasisRechnung::keyPressEvent(event);
}

// Has to be called before the factory can create this window by name. The string is the lookup key
// and must match what callers ask for; each request creates a new window for the given owner.
void RegisterRechnungSingle()
{
    RegisterWindowClass(QStringLiteral("TFORechnungSingle"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFORechnungSingle>(owner);
    });
}
