/*
 * Lets the user narrow down invoices on wizard pages and turns the settings into conditions on
 * FLTMaster. The constructor builds the controls, and AfterConstruction then ties them to the
 * lookup data. While the user works, the click handlers keep visible fields, lookup lists and hint
 * texts in step with the chosen selection kind. BuildFilter finally reads the controls, adds the
 * conditions, and leaves the company, the date choice and its dates in the shared
 * ReportSelection() record. The kind is the item index of RGAuswahl, and several methods branch on
 * that number.
 */
#include "shell/wizards/WizzardRechAuswahl.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/TDMWZBasis.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The position of an entry is the number BuildFilter compares with K.FORMULARART, so "Spezial"
// stands for 2 and "Parteienabrechnung" for 8. AfterConstruction fills the combo box from the same
// list. Reordering or inserting entries changes which customers a form choice finds; new ones
// belong at the end.
const QStringList& rechFormularItems()
{
    static const QStringList items{QStringLiteral("Erlagschein"),       QStringLiteral("Sammelrech"),
                                   QStringLiteral("Spezial"),           QStringLiteral("Vorschreibung"),
                                   QStringLiteral("Lastschriften"),     QStringLiteral("Einmalrechnung"),
                                   QStringLiteral("Emailrechnung"),     QStringLiteral("eRechnung"),
                                   QStringLiteral("Parteienabrechnung")};
    return items;
}

// The Qt parent owns the box and deletes it, so callers keep plain pointers.
QCheckBox* rechCheckBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new TZPCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

TZPDataSource* rechSource(const QString& name, QObject* owner)
{
    auto* source = new TZPDataSource(owner);
    source->setObjectName(name);
    return source;
}

} // namespace

// Build order matters here: the handlers connected along the way use controls that are created
// further down. Data is not touched yet; that waits for AfterConstruction.
TWIZRechAuswahl::TWIZRechAuswahl(QWidget* owner, const QString& name) : TWIZAuswahl(owner, name)
{
    BtnErstellen->setProperty("Tag", 1);
    BtnErstellen->hide();

    RGAuswahl->setTitle(QStringLiteral("Rechnungen "));
    // The index of each entry is the selection kind tested in RGAuswahlClick, SetPrintedFilter,
    // PMNextPage and BuildFilter. A new entry in the middle would shift the numbers in all four.
    RGAuswahl->SetItems({QStringLiteral("Alle Rechnungen"), QStringLiteral("Nicht übernommene Rechnungen"),
                         QStringLiteral("Mahnungen"), QStringLiteral("Auswahl nach Rechnungsnummer"),
                         QStringLiteral("Auswahl nach Kundennummer"), QStringLiteral("Auswahl nach Name"),
                         QStringLiteral("Auswahl nach Strasse"), QStringLiteral("Auswahl nach Ort")});
    RGAuswahl->SetItemIndex(1);
    // Set after SetItemIndex, so that choosing the start entry cannot run RGAuswahlClick while
    // PARAuswahl and CBGedruckt do not exist yet.
    RGAuswahl->OnClick = [this](QObject*) { RGAuswahlClick(); };

    PARAuswahl = new QFrame(GBAuswahl);
    PARAuswahl->setObjectName(QStringLiteral("PARAuswahl"));
    auto* numbers = new QGridLayout(PARAuswahl);
    numbers->addWidget(new QLabel(QStringLiteral("Von Rech.Nr:"), PARAuswahl), 0, 0);
    numbers->addWidget(new QLabel(QStringLiteral("Bis Rech.Nr:"), PARAuswahl), 1, 0);
    // The number frames come from a creator registered by name. If none is registered, both
    // pointers stay null and the wizard works without them. Both are created together, so the rest
    // of the class tests FRRechNrVon alone before it uses either.
    if (TRechNrFrameCreator create =
            ClassRegistry<TRechNrFrameCreator>::Find(QStringLiteral("TFRRechNrAuswahl"))) {
        FRRechNrVon = create(PARAuswahl);
        FRRechNrBis = create(PARAuswahl);
    }
    if (FRRechNrVon) {
        FRRechNrVon->FrameWidget()->setObjectName(QStringLiteral("FRRechNrVon"));
        FRRechNrBis->FrameWidget()->setObjectName(QStringLiteral("FRRechNrBis"));
        numbers->addWidget(FRRechNrVon->FrameWidget(), 0, 1);
        numbers->addWidget(FRRechNrBis->FrameWidget(), 1, 1);
    }
    // The cast is unchecked and needs GBAuswahl to have a QGridLayout already. The panel stays
    // hidden until kind 3 is chosen, when RGAuswahlClick shows it in place of the ordinary from/to
    // edits.
    static_cast<QGridLayout*>(GBAuswahl->layout())->addWidget(PARAuswahl, 2, 0, 1, 3);
    PARAuswahl->hide();

    LblFilterTitle->setText(QStringLiteral("Rechnungsfilter"));
    LblFilterText->setText(QStringLiteral(
        "Durch Eingabe des Kundensuchcodes werden nur Kunden mit ähnlichen Kundensuchcode gedruckt."));

    SRFirma = rechSource(QStringLiteral("SRFirma"), this);
    SRErtragsgruppe = rechSource(QStringLiteral("SRErtragsgruppe"), this);
    SRBankeinzug = rechSource(QStringLiteral("SRBankeinzug"), this);

    auto* page = new QGridLayout(Panel3);
    page->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // The date frame is optional too. Without it BuildFilter takes the date choice as 0, and the
    // handlers that need its year skip that part.
    if (TDatumFrameCreator create =
            ClassRegistry<TDatumFrameCreator>::Find(QStringLiteral("TFRDatumAuswahl")))
        FRDatumAuswahl = create(Panel3);
    if (FRDatumAuswahl) {
        FRDatumAuswahl->FrameWidget()->setObjectName(QStringLiteral("FRDatumAuswahl"));
        FRDatumAuswahl->SetOnChange([this] { EDJahrChange(); });
        page->addWidget(FRDatumAuswahl->FrameWidget(), row, 0, 3, 2);
    }
    RBExtra = new TZPRadioBox(Panel3);
    RBExtra->setObjectName(QStringLiteral("RBExtra"));
    RBExtra->setTitle(QStringLiteral("Rechnungsauswahl "));
    RBExtra->SetItems({QStringLiteral("Alle Rechnungen"), QStringLiteral("Nur Extrarechnungen"),
                       QStringLiteral("Keine Extrarechnungen"), QStringLiteral("Nur Sammelrechnungen"),
                       QStringLiteral("Keine Sammelrechnungen")});
    RBExtra->SetItemIndex(0);
    page->addWidget(RBExtra, row, 2, 3, 2);
    // The date frame and the radio box each span three rows side by side, so the next control
    // starts three rows down. From here on, the last control placed in a row advances the counter.
    row += 3;

    CBGedruckt = rechCheckBox(QStringLiteral("CBGedruckt"), QStringLiteral("Gedruckte Rechnungen"), Panel3);
    CBGedruckt->setToolTip(QStringLiteral("Bereits gedruckte Rechnungen auswählen (nochmal drucken)"));
    CBDruckRechnung = rechCheckBox(QStringLiteral("CBDruckRechnung"),
                                   QStringLiteral("Nicht zu druckende Rechnungen"), Panel3);
    page->addWidget(CBGedruckt, row, 0, 1, 2);
    page->addWidget(CBDruckRechnung, row++, 2, 1, 2);

    CBBankeinzug = rechCheckBox(QStringLiteral("CBBankeinzug"), QStringLiteral("Nur Bankeinzüge"), Panel3);
    LblListeNr = new QLabel(QStringLiteral("Liste Nr: "), Panel3);
    LblListeNr->setObjectName(QStringLiteral("LblListeNr"));
    EDListeNr = new TZPLookupEdit(Panel3);
    EDListeNr->setObjectName(QStringLiteral("EDListeNr"));
    EDListeNr->SetLookupSource(SRBankeinzug);
    EDListeNr->SetLookupField(QStringLiteral("Auswahl"));
    // "Auswahl" is a calculated column, filled by TABankeinzugCalcFields with the list number and
    // date.
    EDListeNr->SetColumnStrings({QStringLiteral("Auswahl;180")});
    LblListeNr->hide();
    EDListeNr->hide();
    page->addWidget(CBBankeinzug, row, 0, 1, 2);
    page->addWidget(LblListeNr, row, 2);
    page->addWidget(EDListeNr, row++, 3);

    EDRFirma = new TZPLookupEdit(Panel3);
    EDRFirma->setObjectName(QStringLiteral("EDRFirma"));
    EDRFirma->SetLookupSource(SRFirma);
    EDRFirma->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    page->addWidget(new QLabel(QStringLiteral("Firma: "), Panel3), row, 0);
    page->addWidget(EDRFirma, row, 1);
    EDFormular = new TZPComboBox(Panel3);
    EDFormular->setObjectName(QStringLiteral("EDFormular"));
    page->addWidget(new QLabel(QStringLiteral("Formular"), Panel3), row, 2);
    page->addWidget(EDFormular, row++, 3);

    EDErtragsgruppe = new TZPLookupEdit(Panel3);
    EDErtragsgruppe->setObjectName(QStringLiteral("EDErtragsgruppe"));
    EDErtragsgruppe->SetLookupSource(SRErtragsgruppe);
    EDErtragsgruppe->SetLookupField(QStringLiteral("NAME"));
    CBErtragNicht = rechCheckBox(QStringLiteral("CBErtragNicht"), QStringLiteral("Nicht"), Panel3);
    page->addWidget(new QLabel(QStringLiteral("Ertragsgruppe:"), Panel3), row, 0);
    page->addWidget(EDErtragsgruppe, row, 1);
    page->addWidget(CBErtragNicht, row++, 2);

    EDSuchCode = new TZPEdit(Panel3);
    EDSuchCode->setObjectName(QStringLiteral("EDSuchCode"));
    CBSuchcode = rechCheckBox(QStringLiteral("CBSuchcode"), QStringLiteral("Nicht"), Panel3);
    page->addWidget(new QLabel(QStringLiteral("Kundensuchcode: "), Panel3), row, 0);
    page->addWidget(EDSuchCode, row, 1);
    page->addWidget(CBSuchcode, row++, 2);

    GBEmail = new QGroupBox(QStringLiteral("EMailrechnungen "), Panel3);
    GBEmail->setObjectName(QStringLiteral("GBEmail"));
    auto* mail = new QVBoxLayout(GBEmail);
    CBEmail = rechCheckBox(QStringLiteral("CBEmail"), QStringLiteral("Emailrechnungen"), GBEmail);
    // Three states: checked selects only e-mail invoices, unchecked excludes them, partially
    // checked adds no condition. The box starts unchecked, which matches the initial text of
    // LbEmailInfo.
    CBEmail->setTristate(true);
    CBEmailKopie = rechCheckBox(QStringLiteral("CBEmailKopie"),
                                QStringLiteral("Bereits erstellte Emails nochmal"), GBEmail);
    LbEmailInfo = new QLabel(QStringLiteral("Es werden keine Emailrechnungen geladen."), GBEmail);
    LbEmailInfo->setObjectName(QStringLiteral("LbEmailInfo"));
    mail->addWidget(CBEmail);
    mail->addWidget(CBEmailKopie);
    mail->addWidget(LbEmailInfo);
    page->addWidget(GBEmail, row, 0, 1, 3);
    CBErechnung = rechCheckBox(QStringLiteral("CBErechnung"), QStringLiteral("E-Rechnungen"), Panel3);
    CBErechnung->setTristate(true);
    // Starts in the middle state, in which BuildFilter adds no condition on K.ERECHNUNG. Left
    // unchecked, it would restrict the selection to customers with 'N'.
    CBErechnung->setCheckState(Qt::PartiallyChecked);
    CBErechnung->setToolTip(QStringLiteral("NUR elekronische Rechnungen (Bund)"));
    page->addWidget(CBErechnung, row++, 3);
    page->setRowStretch(row, 1);
    page->setColumnStretch(1, 1);
    page->setColumnStretch(3, 1);

    connect(CBBankeinzug, &QCheckBox::clicked, this, [this] { CBBankeinzugClick(); });
    // The clicked signal comes from user clicks and not from setChecked(), so code that changes
    // these boxes has to call CBEmailClick itself if the hint text is to follow.
    for (QCheckBox* box : {CBEmail, CBEmailKopie, CBErechnung})
        connect(box, &QCheckBox::clicked, this, [this] { CBEmailClick(); });
    PM->OnNextPage = [this](QWidget* page) { PMNextPage(page); };
    for (QWidget* control :
         std::initializer_list<QWidget*>{EDRFirma, EDFormular, EDErtragsgruppe, EDSuchCode, CBGedruckt,
                                         CBDruckRechnung, CBBankeinzug, RBExtra})
        BindStrgMouseMove(control);
    m_selection = 0;
}

TWIZRechAuswahl::~TWIZRechAuswahl() = default;

// Holds the steps that need the lookup data, after the base class has done its own part. A
// TABankeinzug data set that cannot be found is tolerated; the list column then simply gets no
// handler.
void TWIZRechAuswahl::AfterConstruction()
{
    TWIZAuswahl::AfterConstruction();
    if (FRRechNrVon) {
        FRRechNrVon->SetListSource(SRMaster);
        FRRechNrBis->SetListSource(SRMaster);
    }
    EDFormular->SetItems(rechFormularItems());
    if (TZPDataSet* lists = LookupDataSet(QStringLiteral("TABankeinzug")))
        lists->OnCalcFields = [this](data::DataSet& ds) { TABankeinzugCalcFields(ds); };
}

// If no "TDMWZRechnung" creator is registered, LookupModule is not set here, which is why
// RGAuswahlClick tests it before each use.
void TWIZRechAuswahl::CreateLookupModule()
{
    if (TLookupModuleCreator create =
            ClassRegistry<TLookupModuleCreator>::Find(QStringLiteral("TDMWZRechnung")))
        LookupModule = create(this);
}

// Kind 1 selects by R.Uebernommen, whatever the print state, so the box is ticked to keep
// BuildFilter from adding R.DruckStatus=0. Other kinds leave the tick as it is, including one set
// by an earlier switch to kind 1.
void TWIZRechAuswahl::SetPrintedFilter(int Kind)
{
    if (Kind == 1) CBGedruckt->setChecked(true);
}

// Empty in this class. BuildFilter calls it before it reads any control.
void TWIZRechAuswahl::SetPrintOptions() {}

// Adapts the range box to the chosen kind: 0 to 2 need no range and hide it, 3 shows the number
// frames, 4 to 7 show the from/to edits with a lookup field of their own.
void TWIZRechAuswahl::RGAuswahlClick()
{
    const int kind = RGAuswahl->ItemIndex();
    // The master lookup is closed first, before the lookup fields change and PrepareMaster sets it
    // up for the new kind.
    if (LookupModule && LookupModule->TAMaster) LookupModule->TAMaster->Close();
    GBAuswahl->setVisible(kind > 2);
    SetPrintedFilter(kind);
    PARAuswahl->setVisible(kind == 3);
    for (QWidget* w : std::initializer_list<QWidget*>{LblVon, LblBis, EDVon, EDBis})
        w->setVisible(kind != 3);
    struct KindLookup
    {
        const char* field;
        const char* label;
    };
    // Indexed by kind - 4, in the order of the radio entries: kind 6 gives lookups[2], the STRASSE
    // field with the label "Adresse". The guard on 4 to 7 below keeps the index within the four
    // rows.
    static const KindLookup lookups[] = {
        {"KUNDE", "Kundennummer"}, {"NAME1", "Name"}, {"STRASSE", "Adresse"}, {"ORT", "Ort"}};
    if (kind >= 4 && kind <= 7) {
        EDVon->SetLookupField(QString::fromLatin1(lookups[kind - 4].field));
        LblVon->setText(QString::fromUtf8(lookups[kind - 4].label));
    }
    if (kind > 2) {
        // The upper bound copies label and lookup field from the lower one, so both ends of the
        // range refer to the same column.
        LblBis->setText(LblVon->text());
        EDBis->SetLookupField(EDVon->LookupField());
        if (LookupModule) LookupModule->PrepareMaster(kind);
        if (FRRechNrVon) {
            // The number frames' sources are active for kind 3 only; both are switched off again
            // when the user moves to kinds 4 to 7.
            FRRechNrVon->SetSourceActive(kind == 3);
            FRRechNrBis->SetSourceActive(kind == 3);
        }
        // Old bounds belong to the previous column. Without clearing them, a town typed for kind 7
        // would become the name range after a switch to kind 5.
        EDVon->SetText(QString());
        EDBis->SetText(QString());
    }
}

// For a selection by invoice number, carries the year of the lower bound over to the date frame.
// Text that is not a whole number, such as an empty year, leaves the date frame unchanged. The
// year of the upper bound plays no part.
void TWIZRechAuswahl::PMNextPage(QWidget* /*Page*/)
{
    if (RGAuswahl->ItemIndex() != 3 || !FRRechNrVon || !FRDatumAuswahl) return;
    bool ok = false;
    const int year = FRRechNrVon->Jahr().trimmed().toInt(&ok);
    if (ok) FRDatumAuswahl->SetJahr(year);
}

// Reloads the direct debit lists for the year of the date frame, then shows or hides the list
// choice. The reload happens on ticking and unticking alike.
void TWIZRechAuswahl::CBBankeinzugClick()
{
    if (TZPDataSet* lists = LookupDataSet(QStringLiteral("TABankeinzug")); lists && FRDatumAuswahl) {
        // JAHR is set while the data set is closed, so that Open runs the query with the new year.
        lists->Close();
        if (auto* jahr = lists->FindParam(QStringLiteral("JAHR"))) jahr->SetAsInteger(FRDatumAuswahl->Jahr());
        lists->Open();
    }
    const bool on = CBBankeinzug->isChecked();
    LblListeNr->setVisible(on);
    EDListeNr->setVisible(on);
    EDListeNr->RefreshText();
}

// Runs on each change in the date frame. It closes the direct debit lists and stores the new year
// without reopening them; CBBankeinzugClick is the handler that opens them.
void TWIZRechAuswahl::EDJahrChange()
{
    TZPDataSet* lists = LookupDataSet(QStringLiteral("TABankeinzug"));
    if (!lists || !FRDatumAuswahl) return;
    lists->Close();
    if (auto* jahr = lists->FindParam(QStringLiteral("JAHR"))) jahr->SetAsInteger(FRDatumAuswahl->Jahr());
}

// Keeps the hint text in line with the e-mail condition BuildFilter will write, and couples the
// repeat option to the printed invoices.
void TWIZRechAuswahl::CBEmailClick()
{
    // Repeating e-mails needs invoices that are already printed; otherwise BuildFilter would still
    // demand R.DruckStatus=0 and drop them. Unticking the repeat option does not take this tick
    // back.
    if (CBEmailKopie->isChecked()) CBGedruckt->setChecked(true);
    switch (CBEmail->checkState()) {
    case Qt::Checked:
        LbEmailInfo->setText(
            CBEmailKopie->isChecked()
                ? QStringLiteral("AUSSCHLIESSLICH Emailrechnungen inklusive bereits erstellten")
                : QStringLiteral("AUSSCHLIESSLICH neue Emailrechnungen"));
        break;
    case Qt::Unchecked:
        LbEmailInfo->setText(QStringLiteral("KEINE Emailrechnungen"));
        break;
    default:
        LbEmailInfo->clear();
        break;
    }
}

// Composes the text shown in EDListeNr, for example "12 - 31.01.2024" for number 12. BuildFilter
// looks up the list's ID by this same text, so the format serves as a key as well as a caption.
void TWIZRechAuswahl::TABankeinzugCalcFields(data::DataSet& DataSet)
{
    data::Field* auswahl = DataSet.FindField(QStringLiteral("Auswahl"));
    data::Field* lfdnr = DataSet.FindField(QStringLiteral("LFDNR"));
    data::Field* datum = DataSet.FindField(QStringLiteral("DATUM"));
    // Writes only if the column really is a calculated one, so a stored field of the same name is
    // never overwritten.
    if (!auswahl || !auswahl->Calculated() || !lfdnr || !datum) return;
    auswahl->SetAsString(lfdnr->AsString() + QStringLiteral(" - ") +
                         datum->AsDateTime().date().toString(QStringLiteral("dd.MM.yyyy")));
}

// Translates the controls into conditions on FLTMaster, one group after another. Controls in a
// neutral state add nothing, so the start settings decide what is excluded by default.
void TWIZRechAuswahl::BuildFilter()
{
    SetPrintOptions();
    const int kind = RGAuswahl->ItemIndex();
    const int dateChoice = FRDatumAuswahl ? FRDatumAuswahl->Auswahl() : 0;

    // A choice other than 0 can only come from an existing frame, so FRDatumAuswahl needs no null
    // test here or in the date block further down.
    if (dateChoice == 1)
        FLTMaster->SetEqualCondition(QStringLiteral("R.Jahr"), QString::number(FRDatumAuswahl->Jahr()));

    // Kind 0 adds no condition. Kinds 4 to 7 take their bounds from the shared from/to edits,
    // whose meaning RGAuswahlClick has set, so the column here must match the lookup field chosen
    // there.
    switch (kind) {
    case 1:
        FLTMaster->SetEqualCondition(QStringLiteral("R.Uebernommen"), QStringLiteral("N"));
        break;
    case 2:
        FLTMaster->AddCondition(QStringLiteral("(R.Rechnungart IS NOT NULL)"));
        break;
    case 3:
        if (FRRechNrVon) {
            FLTMaster->SetRangeCondition(QStringLiteral("JAHR"), FRRechNrVon->Jahr(), FRRechNrBis->Jahr());
            FLTMaster->SetRangeCondition(QStringLiteral("FIRMA"), FRRechNrVon->Firma(), FRRechNrBis->Firma());
            FLTMaster->SetRangeCondition(QStringLiteral("RECHNR"), FRRechNrVon->RechNr(),
                                         FRRechNrBis->RechNr());
        }
        break;
    case 4:
        FLTMaster->SetRangeCondition(QStringLiteral("Kunde"), EDVon->Text(), EDBis->Text());
        break;
    case 5:
        FLTMaster->SetRangeCondition(QStringLiteral("R.KundeName1"), EDVon->Text(), EDBis->Text());
        break;
    case 6:
        FLTMaster->SetRangeCondition(QStringLiteral("R.KundeStrasse"), EDVon->Text(), EDBis->Text());
        break;
    case 7:
        FLTMaster->SetRangeCondition(QStringLiteral("R.KundeOrt"), EDVon->Text(), EDBis->Text());
        break;
    default:
        break;
    }

    // The cases follow the entry order of RBExtra: 1 and 2 are with and without extra invoices, 3
    // and 4 with and without collective ones. Entry 0 adds nothing.
    switch (RBExtra->ItemIndex()) {
    case 1:
        FLTMaster->AddCondition(QStringLiteral("(Extrarechnung='J')"));
        break;
    case 2:
        FLTMaster->AddCondition(QStringLiteral("(Extrarechnung<>'J')"));
        break;
    case 3:
        FLTMaster->AddCondition(QStringLiteral("(Sammelrechnung='J')"));
        break;
    case 4:
        FLTMaster->AddCondition(QStringLiteral("(Sammelrechnung='N')"));
        break;
    default:
        break;
    }

    const QString firma = EDRFirma->Text().trimmed();
    FLTMaster->SetEqualCondition(QStringLiteral("R.Firma"), firma);
    // toInt() gives 0 for empty or non-numeric text, so 0 in the shared record means that no
    // company number was entered.
    ReportSelection().Firma = firma.toInt();

    // The date choice is recorded on every run, the two dates only for choices 2 and 3. Code that
    // reads the dates has to look at Auswahltyp first.
    ReportSelection().Auswahltyp = dateChoice;
    if (dateChoice == 2 || dateChoice == 3) {
        const QDate von = FRDatumAuswahl->VonDatum();
        const QDate bis = FRDatumAuswahl->BisDatum();
        const QString vonText = von.isValid() ? von.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        // Choice 2 filters by invoice date with a time in the upper bound: 85536 seconds are
        // 23:45:36, so an end date of 31.01.2024 becomes "31.01.2024 23:45:36". Choice 3 filters
        // by due date and passes the plain date. An invalid date becomes an empty bound in both.
        if (dateChoice == 2) {
            // "Bis" + 0.99 day: the whole last day of the range.
            const QString bisText = bis.isValid() ? QDateTime(bis, QTime(0, 0))
                                                        .addSecs(85536)
                                                        .toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                                  : QString();
            FLTMaster->SetRangeCondition(QStringLiteral("R.Datum"), vonText, bisText);
        } else {
            FLTMaster->SetRangeCondition(QStringLiteral("R.Faellig"), vonText,
                                         bis.isValid() ? bis.toString(QStringLiteral("dd.MM.yyyy"))
                                                       : QString());
        }
        ReportSelection().VonDatum = von;
        ReportSelection().BisDatum = bis;
    }

    // Ticking the box widens the selection by dropping this condition; it does not limit it to
    // printed invoices. For kind 2, invoices with status 8 pass even if their DruckStatus is not
    // 0.
    if (!CBGedruckt->isChecked())
        FLTMaster->AddCondition(kind == 2 ? QStringLiteral("(R.DruckStatus=0) OR (R.Status=8)")
                                          : QStringLiteral("(R.DruckStatus=0)"));
    // This box widens as well: unticked, only customers with DruckRechnung 'J' remain; ticked, the
    // flag is ignored.
    if (!CBDruckRechnung->isChecked())
        FLTMaster->SetEqualCondition(QStringLiteral("K.DruckRechnung"), QStringLiteral("J"));

    // The index in the list is the stored form number. Entry 0 also takes customers with no form
    // set, since NULL would not match "=0". Empty or unknown text gives -1 and adds no condition.
    const int form = rechFormularItems().indexOf(EDFormular->Text().trimmed());
    if (form == 0)
        FLTMaster->AddCondition(QStringLiteral("K.FORMULARART=0 OR K.Formularart IS NULL"));
    else if (form > 0)
        FLTMaster->SetEqualCondition(QStringLiteral("K.FORMULARART"), QString::number(form));

    const QVariant gruppe = LookupValue(QStringLiteral("TAErtragsgruppe"), QStringLiteral("NAME"),
                                        EDErtragsgruppe->Text(), QStringLiteral("TYPWERT"));
    // The value is joined unquoted into the SQL text below, so it has to pass the whole number
    // check first. A null result, meaning no group was resolved, adds no condition.
    if (!gruppe.isNull() && CheckFilterInteger(gruppe.toString())) {
        const QString value = gruppe.toString().trimmed();
        // SQL's <> is not true for NULL, so the negated form names NULL explicitly; otherwise
        // invoices without a group would vanish from "everything but this group".
        if (CBErtragNicht->isChecked())
            FLTMaster->AddNamedCondition(QStringLiteral("R.ERTRAGSGRUPPE"),
                                         QStringLiteral("(R.ERTRAGSGRUPPE IS NULL OR R.ERTRAGSGRUPPE<>") +
                                             value + QStringLiteral(")"));
        else
            FLTMaster->SetEqualCondition(QStringLiteral("R.ERTRAGSGRUPPE"), value);
    }

    ApplySuchcodeFilter(EDSuchCode->text(), CBSuchcode->isChecked());

    if (CBBankeinzug->isChecked()) {
        const QString liste = EDListeNr->Text().trimmed();
        // With a list chosen, its ID decides which invoices are taken. With none, all invoices of
        // Zahlungsart 1 are taken, whichever list they belong to.
        if (!liste.isEmpty()) {
            const QVariant id = LookupValue(QStringLiteral("TABankeinzug"), QStringLiteral("AUSWAHL"), liste,
                                            QStringLiteral("ID"));
            if (!id.isNull() && CheckFilterInteger(id.toString()))
                FLTMaster->SetEqualCondition(QStringLiteral("R.Bankeinzug"), id.toString().trimmed());
        } else {
            FLTMaster->SetEqualCondition(QStringLiteral("R.Zahlungsart"), QStringLiteral("1"));
        }
    }

    // isHidden() asks whether the group itself was hidden. isVisible() would also be false while
    // another wizard page is in front, and the e-mail condition would be lost.
    if (!GBEmail->isHidden()) {
        switch (CBEmail->checkState()) {
        case Qt::Checked:
            // 129 is 128 + 1, so the test passes if either bit is set: 1, 128 and 129 do, 2 does
            // not. Without the repeat option the value must also be below 16384, so 16385 is left
            // out. A hidden repeat box counts as ticked.
            FLTMaster->AddNamedCondition(
                QStringLiteral("R.KUNDEEMAILPERMISSION"),
                CBEmailKopie->isChecked() || CBEmailKopie->isHidden()
                    ? QStringLiteral("(bin_and(R.KUNDEEMAILPERMISSION,129)>0)")
                    : QStringLiteral(
                          "(bin_and(R.KUNDEEMAILPERMISSION,129)>0 AND R.KUNDEEMAILPERMISSION<16384)"));
            break;
        case Qt::Unchecked:
            // NULL is named separately because bin_and of NULL yields NULL, which never equals 0.
            FLTMaster->AddNamedCondition(
                QStringLiteral("R.KUNDEEMAILPERMISSION"),
                QStringLiteral(
                    "((R.KUNDEEMAILPERMISSION IS NULL) OR (bin_and(R.KundeEmailPermission,129)=0))"));
            break;
        default:
            break;
        }
    }

    // The middle state matches neither branch and leaves K.ERECHNUNG unrestricted.
    if (CBErechnung->checkState() == Qt::Checked)
        FLTMaster->SetEqualCondition(QStringLiteral("K.ERECHNUNG"), QStringLiteral("J"));
    else if (CBErechnung->checkState() == Qt::Unchecked)
        FLTMaster->SetEqualCondition(QStringLiteral("K.ERECHNUNG"), QStringLiteral("N"));
}
