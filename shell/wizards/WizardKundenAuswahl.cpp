/*
 * Lets the user choose customers and turns the choice into conditions on FLTMaster. The
 * constructor builds the controls, InitControls fills two of the lists, and BuildFilter reads them
 * all back, mostly by comparing texts with fixed lists whose positions are the database codes.
 * CreateLookupModule supplies the module behind the customer number edits; it may be absent, so
 * the page and click handlers test for it. The firm is not filtered on but written to
 * ReportSelection().
 */
#include "shell/wizards/WizardKundenAuswahl.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/TDMWZBasis.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace {

const QStringList& kundenFormularItems()
{
    // The position is the code compared with K.FORMULARART, so "Spezial" stands for 2. The list
    // fills the combo box and is searched again in BuildFilter; a new order would change which
    // customers are found.
    static const QStringList items{QStringLiteral("Erlagschein"),   QStringLiteral("Sammelrech"),
                                   QStringLiteral("Spezial"),       QStringLiteral("Vorschreibung"),
                                   QStringLiteral("Lastschriften"), QStringLiteral("Einmalrechnung"),
                                   QStringLiteral("Emailrechnung"), QStringLiteral("eRechnung")};
    return items;
}

QCheckBox* kundenCheckBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new TZPCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

TWIZKundenAuswahl::TWIZKundenAuswahl(QWidget* owner, const QString& name) : TWIZAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Auswahl der Kunden"));
    BtnErstellen->setProperty("Tag", 1);
    BtnErstellen->hide();

    // Index 1 is the number range; RGAuswahlClick and BuildFilter both test for that number.
    RGAuswahl->SetItems({QStringLiteral("Alle Kunden"), QStringLiteral("Von Kundennummer bis Kundennummer")});
    RGAuswahl->SetItemIndex(0);
    // Attached after the start item is set, so that setting it cannot run the handler while the
    // controls are still being built.
    RGAuswahl->OnClick = [this](QObject*) { RGAuswahlClick(); };
    EDVon->SetLookupField(QStringLiteral("NUMMER"));
    EDBis->SetLookupField(QStringLiteral("NUMMER"));
    LblVon->setText(QStringLiteral("Kundennummer"));
    LblBis->setText(QStringLiteral("Kundennummer"));

    // Both sources must exist before EDBank and EDFirma take them as their lookup source below.
    SRFirma = new TZPDataSource(this);
    SRFirma->setObjectName(QStringLiteral("SRFirma"));
    SRBank = new TZPDataSource(this);
    SRBank->setObjectName(QStringLiteral("SRBank"));

    auto* page = new QGridLayout(Panel3);
    page->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Captures row by reference and moves it on, so the order of the calls is the order on the
    // page. The six calls fill rows 0 to 5, and the two check boxes after them go on with rows 6
    // and 7.
    auto addRow = [&](const QString& label, QWidget* edit, QCheckBox* negate) {
        page->addWidget(new QLabel(label, Panel3), row, 0);
        page->addWidget(edit, row, 1);
        if (negate) page->addWidget(negate, row, 2);
        ++row;
    };

    EDZahlungsart = new TZPComboBox(Panel3);
    EDZahlungsart->setObjectName(QStringLiteral("EDZahlungsart"));
    CBZahlungsart = kundenCheckBox(QStringLiteral("CBZahlungsart"), QStringLiteral("Nicht"), Panel3);
    addRow(QStringLiteral("Zahlungsart:"), EDZahlungsart, CBZahlungsart);
    EDBank = new TZPLookupEdit(Panel3);
    EDBank->setObjectName(QStringLiteral("EDBank"));
    EDBank->SetLookupSource(SRBank);
    EDBank->SetLookupField(QStringLiteral("StrBankkonto"));
    CBBank = kundenCheckBox(QStringLiteral("CBBank"), QStringLiteral("Nicht"), Panel3);
    addRow(QStringLiteral("Bankverbindung"), EDBank, CBBank);
    EDFirma = new TZPLookupEdit(Panel3);
    EDFirma->setObjectName(QStringLiteral("EDFirma"));
    EDFirma->SetLookupSource(SRFirma);
    EDFirma->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    addRow(QStringLiteral("Firma: "), EDFirma, nullptr);
    EDSuchCode = new TZPEdit(Panel3);
    EDSuchCode->setObjectName(QStringLiteral("EDSuchCode"));
    CBSuchcode = kundenCheckBox(QStringLiteral("CBSuchcode"), QStringLiteral("Nicht"), Panel3);
    addRow(QStringLiteral("Kundensuchcode: "), EDSuchCode, CBSuchcode);
    EDModus = new TZPComboBox(Panel3);
    EDModus->setObjectName(QStringLiteral("EDModus"));
    CBModus = kundenCheckBox(QStringLiteral("CBModus"), QStringLiteral("Nicht"), Panel3);
    addRow(QStringLiteral("Abrechnungsmodus: "), EDModus, CBModus);
    EDFormular = new TZPComboBox(Panel3);
    EDFormular->setObjectName(QStringLiteral("EDFormular"));
    EDFormular->SetItems(kundenFormularItems());
    CBFormular = kundenCheckBox(QStringLiteral("CBFormular"), QStringLiteral("Nicht"), Panel3);
    addRow(QStringLiteral("Formular:"), EDFormular, CBFormular);
    CBSammelKunden =
        kundenCheckBox(QStringLiteral("CBSammelKunden"), QStringLiteral("Nur Sammelkunden"), Panel3);
    CBSammelKunden->setToolTip(QStringLiteral("Listet nur Kunden, die mehr als eine Objekt haben"));
    page->addWidget(CBSammelKunden, row++, 1);
    CBEmailKunde = kundenCheckBox(QStringLiteral("CBEmailKunde"), QStringLiteral("Emailrechnungen"), Panel3);
    // The third state means that e-mail does not matter, and it is the start state, so an
    // untouched page does not filter on it.
    CBEmailKunde->setTristate(true);
    CBEmailKunde->setCheckState(Qt::PartiallyChecked);
    page->addWidget(CBEmailKunde, row++, 1);
    page->setRowStretch(row, 1);
    page->setColumnStretch(1, 1);

    for (QWidget* control : std::initializer_list<QWidget*>{
             EDZahlungsart, EDBank, EDFirma, EDSuchCode, EDModus, EDFormular, CBSammelKunden, CBEmailKunde})
        BindStrgMouseMove(control);
}

TWIZKundenAuswahl::~TWIZKundenAuswahl() = default;

// Nothing to set for this wizard; BuildFilter calls it before it adds its first condition.
void TWIZKundenAuswahl::SetPrintOptions() {}

void TWIZKundenAuswahl::InitControls()
{
    TWIZAuswahl::InitControls();
    // BuildFilter searches the chosen text in its own copy of this list. Texts and order must stay
    // the same in both, otherwise the condition is dropped or gets another code.
    EDZahlungsart->SetItems(
        {QStringLiteral("Erlagschein"), QStringLiteral("Bankeinzug"), QStringLiteral("Bar")});
    // The leading number is the value compared with O.Modus, the months between two billings.
    // BuildFilter cuts it from the text, so each item must start with it.
    EDModus->SetItems({QStringLiteral("1 - Monatlich"), QStringLiteral("2 - Alle 2 Monate"),
                       QStringLiteral("3 - Vierteljährlich"), QStringLiteral("4 - Alle 4 Monate"),
                       QStringLiteral("6 - Halbjährlich"), QStringLiteral("8 - Alle 8 Monate"),
                       QStringLiteral("12 - Jährlich")});
}

void TWIZKundenAuswahl::CreateLookupModule()
{
    // The module is created through the registry by its name. If no creator is registered under
    // it, LookupModule is left untouched.
    if (TLookupModuleCreator create = ClassRegistry<TLookupModuleCreator>::Find(QStringLiteral("TDMWZKunde")))
        LookupModule = create(this);
}

void TWIZKundenAuswahl::RGAuswahlClick()
{
    const int kind = RGAuswahl->ItemIndex();
    // The master is closed at every change of kind, also when going back to all customers; only
    // the range prepares it again.
    if (LookupModule && LookupModule->TAMaster) LookupModule->TAMaster->Close();
    GBAuswahl->setVisible(kind == 1);
    if (kind == 1 && LookupModule) LookupModule->PrepareMaster(1);
}

void TWIZKundenAuswahl::PMPageEnter(QWidget* Page)
{
    TWIZAuswahl::PMPageEnter(Page);
    if (Page == TSFilter && LookupModule) {
        try {
            // Opened on entering the filter page, after the base class has done its part. A
            // failure is shown as a message and does not leave the handler, so the wizard stays
            // usable.
            LookupModule->OpenMaster();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
}

void TWIZKundenAuswahl::BuildFilter()
{
    SetPrintOptions();
    if (RGAuswahl->ItemIndex() == 1)
        FLTMaster->SetRangeCondition(QStringLiteral("K.Nummer"), EDVon->Text(), EDBis->Text());

    static const QStringList zahlungsarten{QStringLiteral("Erlagschein"), QStringLiteral("Bankeinzug"),
                                           QStringLiteral("Bar")};
    // An empty or unknown text gives -1 and sets no condition. "Bankeinzug" gives 1, written as a
    // range from 1 to 1; the last argument carries the "Nicht" box.
    if (const int art = zahlungsarten.indexOf(EDZahlungsart->Text().trimmed()); art >= 0)
        FLTMaster->SetRangeCondition(QStringLiteral("K.Zahlungsart"), QString::number(art),
                                     QString::number(art), CBZahlungsart->isChecked());

    // The edit holds the account as text while K.Bank is compared with an ID, so the text is
    // translated first. Null means no account was found, and no condition is set.
    const QVariant bank = LookupValue(QStringLiteral("TABankkonto"), QStringLiteral("StrBankkonto"),
                                      EDBank->Text(), QStringLiteral("ID"));
    if (!bank.isNull())
        FLTMaster->SetRangeCondition(QStringLiteral("K.Bank"), bank.toString(), bank.toString(),
                                     CBBank->isChecked());

    ReportSelection().Firma = EDFirma->Text().trimmed().toInt();

    switch (CBEmailKunde->checkState()) {
    case Qt::Checked:
        // 129 is 128 + 1, so a customer passes when at least one of these two bits is set: 3
        // passes, 2 does not.
        FLTMaster->AddNamedCondition(QStringLiteral("P.EMAILPERMISSION"),
                                     QStringLiteral("(bin_and(P.EMAILPERMISSION,129)>0)"));
        break;
    case Qt::Unchecked:
        // The exact opposite of the checked case. NULL is asked for separately because a
        // comparison with NULL is not true in SQL, and those customers would be missing from both
        // lists.
        FLTMaster->AddNamedCondition(
            QStringLiteral("P.EMAILPERMISSION"),
            QStringLiteral("((P.EMAILPERMISSION IS NULL) OR (bin_and(P.EMAILPERMISSION,129)=0))"));
        break;
    default:
        break;
    }

    ApplySuchcodeFilter(EDSuchCode->text(), CBSuchcode->isChecked());

    const QString modus = EDModus->Text().trimmed();
    if (!modus.isEmpty()) {
        // Two characters are enough for every item: "12 - Jährlich" gives "12", and "3 -
        // Vierteljährlich" gives "3 ", trimmed to "3".
        const QString m = modus.left(2).trimmed();
        // The number becomes part of the SQL text, so it must first pass CheckFilterInteger. With
        // "Nicht" the customers without any object in this mode remain, including those that have
        // no object at all.
        if (CheckFilterInteger(m))
            FLTMaster->AddNamedCondition(
                QStringLiteral("Modus"),
                (CBModus->isChecked() ? QStringLiteral("NOT ") : QString()) +
                    QStringLiteral("EXISTS (SELECT * FROM Objekt O WHERE O.Kunde=K.Nummer AND O.Modus=") + m +
                    QStringLiteral(")"));
    } else {
        // Takes away the condition that an earlier build with a chosen mode left in the filter.
        FLTMaster->RemoveCondition(QStringLiteral("Modus"));
    }

    // Counts the customer's objects: with one object the customer drops out, with two it stays.
    if (CBSammelKunden->isChecked())
        FLTMaster->AddNamedCondition(
            QStringLiteral("Sammelkunden"),
            QStringLiteral("((SELECT COUNT(*) FROM Objekt OS WHERE OS.Kunde=K.Nummer)>1)"));

    // An empty text gives -1 and adds nothing. Code 0 needs its own branch because customers with
    // no form entered count as "Erlagschein" too; the other codes are compared directly.
    const int form = kundenFormularItems().indexOf(EDFormular->Text().trimmed());
    if (form == 0)
        FLTMaster->AddCondition(QStringLiteral("K.FORMULARART=0 OR K.Formularart IS NULL"));
    else if (form > 0)
        FLTMaster->SetEqualCondition(QStringLiteral("K.FORMULARART"), QString::number(form),
                                     CBFormular->isChecked());
}
