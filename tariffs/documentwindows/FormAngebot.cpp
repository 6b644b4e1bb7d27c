/*
 * Turns the invoice editing window into the window for offers: the constructor rewords inherited
 * captions, builds a page of data-bound controls and gives the tool bar its offer actions. The
 * controls read and write through the shared source SRMaster, while the tool bar goes through
 * angebotAktion() to the bound TDMAngebot. Status and print status are stored as short codes;
 * callbacks turn them into text for display, and the status back into its code. TFOAngebotDlg
 * offers the window through the module's interface; SetAngebotModule() has to bind a module before
 * ZeigenModal(), or the actions do nothing.
 */
#include "tariffs/documentwindows/FormAngebot.h"

#include "billing/windows/FrameRechnung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Variants.h"
#include "shell/windows/FormVater.h"
#include "tariffs/documents/DatenAngebot.h"
#include "tariffs/documents/DatenBasisSchema.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace {

// The position is the stored code: entry 0 stands for status 1, entry 5 for status 6.
// DBStatusGetValue() and DBStatusSetValue() both count on it, so reordering the texts would give
// stored offers another status.
const char* const kAngebotStatus[] = {"1 - Angebot erstellt",  "2 - Angebot verbessert",
                                      "3 - Auftrag erteilt",   "4 - Auftrag nicht erteilt",
                                      "5 - Auftrag storniert", "6 - Rechnung erstellt"};
// Shown for a stored value outside 1 to 6. It is not part of StatusTexte(), so it cannot be picked
// from the list.
const QString kUndefinierterStatus = QStringLiteral("Undefinierter Angebotsstatus");

// One line per printed document kind (offer, order, delivery note) for the bits 1, 2 and 4.
const char* const kDruckTexte[] = {"Angebot gedruckt", "Auftrag gedruckt", "Lieferschein gedruckt"};

} // namespace

TFOBasisAngebot::TFOBasisAngebot(QWidget* owner, const QString& name) : TFOBasisRechnung(owner, name)
{
    setWindowTitle(QStringLiteral("Angebot"));
    GridAuswahl->SetDataSource(SRMaster);
    GridAuswahl->setToolTip(QStringLiteral("Angebote für Objekt"));
    GridAuswahl->SetLayoutSection(QStringLiteral("Grids\\Objektangebote"));
    QList<TZPGridColumn> spalten;
    // Titles are read as UTF-8 because some contain umlauts ("Gültig bis"); the field names are
    // plain ASCII.
    const auto spalte = [&spalten](const char* feld, const char* titel, int breite) {
        TZPGridColumn s;
        s.FieldName = QString::fromLatin1(feld);
        s.Title = QString::fromUtf8(titel);
        s.Width = breite;
        spalten << s;
    };
    spalte("ANNR", "AnbotNr", 90);
    spalte("DATUM", "Datum", 70);
    spalte("GUELTIGBIS", "Gültig bis", 70);
    spalte("KUNDE", "Kunde", 60);
    spalte("NETTO", "Netto", 70);
    spalte("UST", "Ust", 60);
    spalte("Brutto", "Brutto", 70);
    for (const char* feld :
         {"KUNDEANREDE", "KUNDETITEL", "KUNDEVORNAME", "KUNDENAME1", "KUNDENAME2", "KUNDENAME3",
          "KUNDESTRASSE", "KUNDEHNR", "KUNDEHNRTXT", "KUNDEPLZ", "KUNDEORT", "KUNDESTAAT", "KUNDEEMAIL",
          "KUNDEEMAILPERMISSION", "KUNDEUIDNR", "KUNDEBLZ", "KUNDEKTONR", "KUNDEIBAN"})
        spalte(feld, "", 80);
    spalte("DRUCKSTATUS", "Druckstatus", 120);
    GridAuswahl->SetColumns(spalten);

    // The index is looked up from the page itself, so the right tab is hit even if the base
    // changes the order of its pages.
    PageControl->setTabText(PageControl->indexOf(TSAbrechnung), QStringLiteral("Angebotsdaten"));
    PageControl->setTabVisible(PageControl->indexOf(TSBuchungen), false);
    // Also creates FRRechnungsanschrift, which DataModuleChanged() uses as soon as an offer module
    // is bound, and DBAnzDruckstatus, which the destructor needs.
    buildAngebotsdaten();
    // The texts page speaks of the offer.
    for (QLabel* label : TSTexte->findChildren<QLabel*>()) {
        // The labels are recognised by their inherited wording alone. If the base window changes
        // one of these captions, the label keeps its invoice text here until the comparison is
        // adapted.
        if (label->text() == QLatin1String("Text am Rechnungskopf"))
            label->setText(QStringLiteral("Text am Angebotskopf"));
        else if (label->text() == QLatin1String("Text am Rechnungsende"))
            label->setText(QStringLiteral("Text am Angebotsende"));
        else if (label->text() == QLatin1String("Begleitender Rechnungstext"))
            label->setText(QStringLiteral("Begleitender Angebotstext"));
    }
    // Gives each line a column of its own for the variant it belongs to, bound to VARIANTE.
    AddSpalte(QStringLiteral("Var"), QStringLiteral("Var"), QStringLiteral("Variante"),
              QStringLiteral("VARIANTE"), 30);

    // The tool bar: template, delete, address, order, invoice, cancel; no dunning.
    BtnNeu->show();
    BtnNeu->setToolTip(QStringLiteral("Angebot als Musterrechnung ablegen"));
    BtnBezeichnung->setToolTip(QStringLiteral("Preisschema zum Angebot hinzufügen"));
    BtnLoeschen->setToolTip(QStringLiteral("Angebot löschen"));
    BtnAdresse->setToolTip(QStringLiteral("Adresse aktualisieren"));
    BtnUebernehmen->setToolTip(QStringLiteral("Auftrag aus Angebot erstellen"));
    BtnAusbuchen->setToolTip(QStringLiteral("Auftrag verrechnen"));
    BtnStorno->setToolTip(QStringLiteral("Auftrag stornieren"));
    BtnMahnen->hide();
    for (TZPBitBtn* b : {BtnBezeichnung, BtnAdresse, BtnUebernehmen, BtnAusbuchen, BtnStorno})
        b->setEnabled(true);
    // The window is the context object of each connection, so Qt drops the connection together
    // with the window and no lambda runs on a dead pointer.
    connect(BtnNeu, &QPushButton::clicked, this, [this] { TBMstNeuClick(); });
    connect(BtnBezeichnung, &QPushButton::clicked, this, [this] { TBMstEditClick(); });
    connect(BtnAdresse, &QPushButton::clicked, this, [this] { TBRechAdrClick(); });
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] { TBUebernehmenClick(); });
    connect(BtnAusbuchen, &QPushButton::clicked, this, [this] { TBAusbuchenClick(); });
    connect(BtnStorno, &QPushButton::clicked, this, [this] { TBRechStornierenClick(); });
    resize(1330, 640);
}

TFOBasisAngebot::~TFOBasisAngebot()
{
    // The base frees the data sources before the texts; the print status then reads its text again,
    // which must not call back into this part any more.
    DBAnzDruckstatus->OnGetText = nullptr;
}

// Lays the page out as a grid: captions in column 0, controls in columns 1 and 2, the recipient
// group in column 3 beside rows 0 to 6. The editable fields and the display texts share SRMaster,
// so they follow the same current offer.
void TFOBasisAngebot::buildAngebotsdaten()
{
    auto* seite = new QVBoxLayout(TSAbrechnung);
    PAAngebot = new QWidget(TSAbrechnung);
    PAAngebot->setObjectName(QStringLiteral("PAAngebot"));
    seite->addWidget(PAAngebot);
    // The stretch takes the surplus height and keeps the panel at the top of the page.
    seite->addStretch(1);
    auto* raster = new QGridLayout(PAAngebot);
    const auto text = [this](const char* name, const char* feld) {
        auto* t = new TZPDBText(PAAngebot);
        t->setObjectName(QString::fromLatin1(name));
        t->SetDataSource(SRMaster);
        t->SetDataField(QString::fromLatin1(feld));
        return t;
    };
    const auto label = [this](const char* caption) {
        return new QLabel(QString::fromUtf8(caption), PAAngebot);
    };

    DBStatus = new TZPDBComboBox(PAAngebot);
    DBStatus->setObjectName(QStringLiteral("DBStatus"));
    DBStatus->SetItems(StatusTexte());
    // Only the six statuses are an offer's status: they are chosen from the list, and letters typed over
    // the status change nothing (a typed text would be stored as an undefined status).
    DBStatus->SetMustFind(true);
    DBStatus->InnerEdit()->setReadOnly(true);
    DBStatus->SetDataSource(SRMaster);
    DBStatus->SetDataField(QStringLiteral("STATUS"));
    // The field holds a digit while the list holds whole texts, so the value is translated in both
    // directions; without the first callback a stored "3" would match no entry.
    DBStatus->OnGetValue = [this](QObject* s, QVariant& v) { DBStatusGetValue(s, v); };
    DBStatus->OnSetValue = [this](QObject* s, QVariant& v) { DBStatusSetValue(s, v); };
    raster->addWidget(label("Angebotsstatus:"), 0, 0);
    raster->addWidget(DBStatus, 0, 1, 1, 2);

    DBVariante = new TZPDBEdit(PAAngebot);
    DBVariante->setObjectName(QStringLiteral("DBVariante"));
    DBVariante->SetDataSource(SRMaster);
    DBVariante->SetDataField(QStringLiteral("VARIANTE"));
    DBVariante->setMaximumWidth(60);
    raster->addWidget(label("Favorisierte Variante:"), 1, 0);
    raster->addWidget(DBVariante, 1, 1);
    auto* hinweis = label("Hinweis: Der Gesamtbetrag wird anhand der hier eingestellten Variante berechnet.");
    hinweis->setWordWrap(true);
    raster->addWidget(hinweis, 1, 2);

    DBTermindatum = text("DBTermindatum", "TERMINDATUM");
    raster->addWidget(label("Durchführungsdatum"), 2, 0);
    raster->addWidget(DBTermindatum, 2, 1, 1, 2);
    DBReNr = text("DBReNr", "RENR");
    DBRechDatum = text("DBRechDatum", "RECHDATUM");
    auto* rechnung = new QHBoxLayout;
    rechnung->addWidget(DBReNr);
    rechnung->addWidget(DBRechDatum, 1);
    raster->addWidget(label("Rechnung:"), 3, 0);
    raster->addLayout(rechnung, 3, 1, 1, 2);

    GBEmpfaenger = new QGroupBox(QStringLiteral("Angebot ergeht an "), PAAngebot);
    GBEmpfaenger->setObjectName(QStringLiteral("GBEmpfaenger"));
    auto* empfaenger = new QVBoxLayout(GBEmpfaenger);
    FRRechnungsanschrift = new TFRRechnungsanschrift(GBEmpfaenger);
    empfaenger->addWidget(FRRechnungsanschrift);
    // Each text of the address frame reports its events to this window and is remembered in
    // m_anschrift, by which eventFilter() tells these texts from other watched objects. The list
    // does not own them.
    for (TZPDBText* t : FRRechnungsanschrift->findChildren<TZPDBText*>()) {
        t->setToolTip(QStringLiteral("Doppelklick zum Ändern"));
        t->installEventFilter(this);
        m_anschrift << t;
    }
    raster->addWidget(GBEmpfaenger, 0, 3, 7, 1);

    DBDatum = new TZPDBDateEdit(PAAngebot);
    DBDatum->setObjectName(QStringLiteral("DBDatum"));
    DBDatum->SetDataSource(SRMaster);
    DBDatum->SetDataField(QStringLiteral("DATUM"));
    raster->addWidget(label("Angebotsdatum"), 4, 0);
    raster->addWidget(DBDatum, 4, 1, 1, 2, Qt::AlignLeft);
    DBGueltigBis = new TZPDBDateEdit(PAAngebot);
    DBGueltigBis->setObjectName(QStringLiteral("DBGueltigBis"));
    DBGueltigBis->SetDataSource(SRMaster);
    DBGueltigBis->SetDataField(QStringLiteral("GUELTIGBIS"));
    raster->addWidget(label("Gültig bis"), 5, 0);
    raster->addWidget(DBGueltigBis, 5, 1, 1, 2, Qt::AlignLeft);

    DBKunde = new TZPDBEdit(PAAngebot);
    DBKunde->setObjectName(QStringLiteral("DBKunde"));
    DBKunde->SetDataSource(SRMaster);
    DBKunde->SetDataField(QStringLiteral("KUNDE"));
    // Shown but locked until BtnKundennrClick() opens it for input.
    DBKunde->setEnabled(false);
    DBKunde->setMaximumWidth(100);
    BtnKundennr = ThemeGlyphButton("BtnKundennr", "Empfänger ändern", "document-edit", PAAngebot);
    connect(BtnKundennr, &QPushButton::clicked, this, [this] { BtnKundennrClick(); });
    auto* kunde = new QHBoxLayout;
    kunde->addWidget(DBKunde);
    kunde->addWidget(BtnKundennr);
    kunde->addStretch(1);
    raster->addWidget(label("Kundennummer"), 6, 0);
    raster->addLayout(kunde, 6, 1, 1, 2);

    DBSkonto = new TZPDBEdit(PAAngebot);
    DBSkonto->setObjectName(QStringLiteral("DBSkonto"));
    DBSkonto->SetDataSource(SRMaster);
    DBSkonto->SetDataField(QStringLiteral("SKONTO"));
    DBSkonto->setMaximumWidth(60);
    raster->addWidget(label("Skonto [%]:"), 7, 0);
    raster->addWidget(DBSkonto, 7, 1);

    DBAnzDruckstatus = text("DBAnzDruckstatus", "DRUCKSTATUS");
    // The callback can return up to three lines, hence the alignment to the top.
    DBAnzDruckstatus->OnGetText = [this](QObject* s, QString& t) { DBAnzDruckstatusGetText(s, t); };
    DBAnzDruckstatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    raster->addWidget(label("Druckstatus:"), 8, 0, Qt::AlignTop);
    raster->addWidget(DBAnzDruckstatus, 8, 1, 1, 3);
    // Columns 2 and 3 share extra width equally, so the recipient group grows with the window.
    raster->setColumnStretch(2, 1);
    raster->setColumnStretch(3, 1);
}

TDMAngebot* TFOBasisAngebot::GetAngebotModule() const
{
    // The cast yields nullptr for a missing module as well as for a module of another kind, so
    // callers need just one check.
    return qobject_cast<TDMAngebot*>(Rechnung());
}

void TFOBasisAngebot::DataModuleChanged()
{
    // The base runs first for the window's own sources. The address frame has a separate source,
    // which has to be pointed at the offer's master data here.
    TFOBasisRechnung::DataModuleChanged();
    if (TDMAngebot* dm = GetAngebotModule()) FRRechnungsanschrift->SRRechnung->SetDataSet(dm->TAMaster);
}

// Looks the module up anew at each call, so an action meets the module bound at that moment.
// Exceptions derived from std::exception end here as a message and do not travel on into Qt's
// event handling.
void TFOBasisAngebot::angebotAktion(const std::function<void(TDMAngebot*)>& Step)
{
    TDMAngebot* dm = GetAngebotModule();
    if (!dm) return;
    try {
        Step(dm);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// ---- status and print status

QStringList TFOBasisAngebot::StatusTexte()
{
    // Supplies both the entries of the status combo and the list DBStatusSetValue() searches, so
    // the two cannot drift apart.
    QStringList texte;
    for (const char* t : kAngebotStatus)
        texte << QString::fromUtf8(t);
    return texte;
}

void TFOBasisAngebot::DBStatusGetValue(QObject*, QVariant& Value)
{
    // A null value stays null and is not reported as an undefined status.
    if (data::IsNullValue(Value)) return;
    bool ok = false;
    const int status = Value.toString().trimmed().toInt(&ok);
    // A stored "3" becomes entry 2, "3 - Auftrag erteilt"; "9" or a letter becomes the text for an
    // undefined status. The range test also protects the array access.
    Value = ok && status >= 1 && status <= 6 ? QString::fromUtf8(kAngebotStatus[status - 1])
                                             : kUndefinierterStatus;
}

// Reverses DBStatusGetValue(): "3 - Auftrag erteilt" is found at index 2 and stored as "3". A text
// outside the list gives "0", which is displayed as undefined.
void TFOBasisAngebot::DBStatusSetValue(QObject*, QVariant& Value)
{
    const int index = StatusTexte().indexOf(Value.toString());
    Value = QString::number(index < 0 ? 0 : index + 1);
}

// Reads the digit as three bits, one per document kind. 5 = 1 + 4 gives "Angebot gedruckt", an
// empty line and "Lieferschein gedruckt"; 2 gives an empty line followed by "Auftrag gedruckt", so
// the line position shows the kind.
QString TFOBasisAngebot::DruckstatusText(const QString& Druckstatus)
{
    bool ok = false;
    const int bits = Druckstatus.toInt(&ok);
    // A single digit from 0 to 7 counts as a bit mask; empty text, letters or "12" pass through
    // unchanged. The length test also excludes forms such as "07", which toInt() would accept.
    if (!ok || Druckstatus.size() != 1 || bits < 0 || bits > 7) return Druckstatus;
    if (bits == 0) return QStringLiteral("Ungedruckt");
    // A line per kind up to the last printed one, empty where that kind was not printed.
    QStringList zeilen;
    // Index of the highest set bit, where the output ends: 1 gives one line, 4 gives three. Zero
    // has already returned above, so at least one bit is set here.
    int letzte = 0;
    for (int i = 0; i < 3; ++i)
        if (bits & (1 << i)) letzte = i;
    for (int i = 0; i <= letzte; ++i)
        zeilen << (bits & (1 << i) ? QString::fromUtf8(kDruckTexte[i]) : QString());
    return zeilen.join(QStringLiteral("\n\r"));
}

void TFOBasisAngebot::DBAnzDruckstatusGetText(QObject*, QString& Text)
{
    // Text arrives with the stored value and leaves with the text to display.
    Text = DruckstatusText(Text);
}

// ---- tool bar and recipient

void TFOBasisAngebot::BtnKundennrClick()
{
    // The edit has to be enabled before setFocus(), because a disabled widget does not accept the
    // focus.
    DBKunde->setEnabled(true);
    QPalette farben = DBKunde->palette();
    farben.setColor(QPalette::Base, palette().color(QPalette::Window));
    DBKunde->setPalette(farben);
    DBKunde->setFocus();
}

void TFOBasisAngebot::TBRechAdrClick()
{
    angebotAktion([](TDMAngebot* dm) { dm->RefreshAdresse(); });
}

void TFOBasisAngebot::TBMstEditClick()
{
    // Adding a template's lines is a change of the lines: only while they may be deleted.
    if (!BtnZeileLoeschen->isEnabled()) return;
    // The schema is applied to the offer by its ID, so a current offer must exist before that
    // field is read.
    angebotAktion([](TDMAngebot* dm) {
        if (dm->HatAngebot())
            dm->ApplySchemaToAngebot(dm->TAMaster->FieldByName(QStringLiteral("ID"))->Value());
    });
}

void TFOBasisAngebot::TBMstNeuClick()
{
    angebotAktion([](TDMAngebot* dm) { dm->GetSchema()->SaveAsSchema(dm); });
}

void TFOBasisAngebot::TBAusbuchenClick()
{
    // The inherited button name does not tell its job: here BtnAusbuchen bills the order, while
    // BtnUebernehmen below creates the order from the offer.
    angebotAktion([](TDMAngebot* dm) { dm->CreateRechnung(); });
}

void TFOBasisAngebot::TBUebernehmenClick()
{
    angebotAktion([](TDMAngebot* dm) { dm->CreateAuftrag(); });
}

void TFOBasisAngebot::TBRechStornierenClick()
{
    angebotAktion([](TDMAngebot* dm) { dm->StornoAuftrag(); });
}

void TFOBasisAngebot::FRRechnungsanschriftDBLPLZDblClick()
{
    // Common target of a double click on any text of the address frame, whichever one was hit.
    EditRechnungsPerson();
}

bool TFOBasisAngebot::eventFilter(QObject* Watched, QEvent* Event)
{
    // An object that is no widget casts to nullptr, which m_anschrift does not contain. Returning
    // true consumes the double click; other events go on to the base window, which may watch
    // objects of its own.
    if (Event->type() == QEvent::MouseButtonDblClick &&
        m_anschrift.contains(qobject_cast<QWidget*>(Watched))) {
        FRRechnungsanschriftDBLPLZDblClick();
        return true;
    }
    return TFOBasisRechnung::eventFilter(Watched, Event);
}

// ---- "Angebotsdetails"

TFOAngebotDlg::TFOAngebotDlg(QWidget* owner) : TFOBasisAngebot(owner, QStringLiteral("FOAngebotDlg"))
{
    setWindowTitle(QStringLiteral("Angebotsdetails"));
}

void TFOAngebotDlg::SetAngebotModule(TDMAngebot* Module)
{
    SetDataModule(Module);
}

void TFOAngebotDlg::ZeigenModal()
{
    // Has to precede the showing: Qt does not apply a change of modality to a window that is
    // already visible.
    setWindowModality(Qt::ApplicationModal);
    // Clears the result of an earlier showing, so that it is not taken for the answer of this one.
    SetModalResult(0);
    ShowAndWait();
}
