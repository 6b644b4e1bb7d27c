/*
 * Extends the customer selection wizard by a choice of invoices and the shared print settings.
 * BuildFilter turns the invoice page into named conditions on the report module's invoice filter,
 * next to the customer filter of the base class. SetPrintOptions sends the arrears and credit
 * parameters and limits the customer list. The bank account is checked in PMCheckNextPage, and
 * entering the list page writes text, detail mode and account into the shared print parameters.
 */
#include "billing/printwizards/WizardKundenRechnung.h"

#include "billing/printwizards/FrameDruckeinstellungen.h"
#include "billing/printwizards/FrameMaximal.h"
#include "billing/printwizards/WizardRechnungsListe.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/ProgramMessages.h"
#include "reports/modules/DatenFRKunden.h"
#include "reports/modules/DatenFRRechnungVarianten.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QCheckBox* kr_box(const char* name, const char* text, QWidget* parent)
{
    auto* box = new TZPCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

TWIZKundenRechnung::TWIZKundenRechnung(QWidget* owner, const QString& name) : TWIZKundenAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Kundenauswahl Rechnungsdruck"));
    FRMaximal = new TFRMaximal(QStringLiteral("Kunden zum Druck laden"), 200, TSBereich);
    auto* bereich = static_cast<QVBoxLayout*>(TSBereich->layout());
    // Inserted before the layout's last item, which thereby stays at the bottom.
    bereich->insertWidget(bereich->count() - 1, FRMaximal);
    // The names are the object names set in TFRMaximal; renaming them there would break the
    // storing. The list is extended, not replaced, so that the properties stored by the base class
    // remain.
    if (FormStorage())
        FormStorage()->SetStoredProps(
            FormStorage()->StoredProps() +
            QStringList{QStringLiteral("CBMaximal.checked"), QStringLiteral("EDMaximal.value")});

    TSRechnung =
        EigeneSeite(this, TSListe, QStringLiteral("TSRechnung"), QStringLiteral("Rechnungsauswahl "));
    auto* inhalt = new QWidget(TSRechnung);
    TSRechnung->layout()->addWidget(inhalt);
    static_cast<QVBoxLayout*>(TSRechnung->layout())->addStretch(1);
    auto* page = new QGridLayout(inhalt);
    page->setContentsMargins(0, 0, 0, 0);
    // The date frame comes from a registry and can be absent. The page is then built without it,
    // and BuildFilter treats the selection as 0, without a date condition.
    if (TDatumFrameCreator create =
            ClassRegistry<TDatumFrameCreator>::Find(QStringLiteral("TFRDatumAuswahl")))
        FRDatumAuswahl = create(inhalt);
    if (FRDatumAuswahl) {
        FRDatumAuswahl->FrameWidget()->setObjectName(QStringLiteral("FRDatumAuswahl"));
        page->addWidget(FRDatumAuswahl->FrameWidget(), 0, 0, 3, 1);
    }
    RBExtra = new TZPRadioBox(inhalt);
    RBExtra->setObjectName(QStringLiteral("RBExtra"));
    RBExtra->setTitle(QStringLiteral("Rechnungsauswahl "));
    // The order is fixed: BuildFilter uses the item index to pick its SQL condition from a table
    // in the same order.
    RBExtra->SetItems({QStringLiteral("Alle Rechnungen"), QStringLiteral("Nur Extrarechnungen"),
                       QStringLiteral("Keine Extrarechnungen"), QStringLiteral("Nur Sammelrechnungen"),
                       QStringLiteral("Keine Sammelrechnungen")});
    RBExtra->SetItemIndex(0);
    page->addWidget(RBExtra, 0, 1, 3, 1);
    CBUebernommen = kr_box("CBUebernommen", "Mit übernommenen Rechnungen", inhalt);
    CBGedruckt = kr_box("CBGedruckt", "Gedruckte Rechnungen", inhalt);
    page->addWidget(CBUebernommen, 3, 0);
    page->addWidget(CBGedruckt, 4, 0);
    GBEmail = new QGroupBox(QStringLiteral("EMailrechnungen "), inhalt);
    GBEmail->setObjectName(QStringLiteral("GBEmail"));
    auto* mail = new QVBoxLayout(GBEmail);
    CBEmail = kr_box("CBEmail", "Emailrechnungen", GBEmail);
    // Three states are needed: ticked for mail invoices only, unticked for none, and the half
    // state, set at the start, for no restriction.
    CBEmail->setTristate(true);
    CBEmail->setCheckState(Qt::PartiallyChecked);
    CBEmailKopie = kr_box("CBEmailKopie", "Bereits erstellte Emails nochmal", GBEmail);
    LbEmailInfo = new QLabel(GBEmail);
    LbEmailInfo->setObjectName(QStringLiteral("LbEmailInfo"));
    mail->addWidget(CBEmail);
    mail->addWidget(CBEmailKopie);
    mail->addWidget(LbEmailInfo);
    page->addWidget(GBEmail, 3, 1, 2, 1);
    // Both boxes share one handler because the info text depends on the two together.
    for (QCheckBox* box : {CBEmail, CBEmailKopie})
        connect(box, &QCheckBox::clicked, this, [this] { CBEmailClick(); });

    TSDruck = EigeneSeite(this, TSListe, QStringLiteral("TSDruck"), QStringLiteral("Druckeinstellungen"));
    FRDruck = new TFRDruckeinstellungen(SRBank, TSDruck);
    TSDruck->layout()->addWidget(FRDruck);
    // no date correction and no sort for customers
    FRDruck->GBDatum->hide();
    PM->OnCheckNextPage = [this](QWidget* p, bool& accept) { PMCheckNextPage(p, accept); };
}

TWIZKundenRechnung::~TWIZKundenRechnung() = default;

void TWIZKundenRechnung::AfterConstruction()
{
    TWIZKundenAuswahl::AfterConstruction();
    // The parameters are shared, so a detail mode from an earlier run is reset before this wizard
    // uses them.
    ParaRechDruck().Detailliert = 0;
    EDFormular->SetItems({QStringLiteral("Erlagschein"), QStringLiteral("Sammelrech"),
                          QStringLiteral("Spezial"), QStringLiteral("Vorschreibung"),
                          QStringLiteral("Lastschriften"), QStringLiteral("Einmalrechnung"),
                          QStringLiteral("Emailrechnung"), QStringLiteral("eRechnung")});
    // The counterpart to UebernehmeParameter, which stores the text under the same category and
    // title, so the last text used appears again.
    FRDruck->MERechText->SetText(
        LoadStoredText(TFRDruckeinstellungen::TextKategorie(), TFRDruckeinstellungen::TextTitel()));
}

void TWIZKundenRechnung::BuildFilter()
{
    TWIZKundenAuswahl::BuildFilter();
    auto* modul = dynamic_cast<TDMFRKundeRechnung*>(GetDataModule());
    // Without a customer invoice module there is no invoice filter to set; the conditions of the
    // base class stand by themselves.
    if (!modul || !modul->Rechnung()) return;
    TZPFilter* filter = modul->Rechnung()->FLTMaster;
    // The name is the key of a condition. Switching off removes it, so going back and changing a
    // box leaves no condition from the previous pass behind.
    auto setze = [filter](const QString& name, const QString& text, bool on) {
        if (on)
            filter->SetCondition(name, text, true);
        else
            filter->RemoveCondition(name);
    };
    // These two boxes widen the selection: unticked, each adds a restriction. With both off, only
    // invoices that are neither taken over nor printed remain.
    setze(QStringLiteral("UEBERNOMMEN"), QStringLiteral("(R.Uebernommen='N')"), !CBUebernommen->isChecked());
    setze(QStringLiteral("GEDRUCKT"), QStringLiteral("(R.Druckstatus=0)"), !CBGedruckt->isChecked());

    TReportSelection& auswahl = ReportSelection();
    const int wahl = FRDatumAuswahl ? FRDatumAuswahl->Auswahl() : 0;
    // The choice is also kept in the shared report selection. 1 means a year, 2 and above a date
    // range, and anything else no restriction.
    auswahl.Auswahltyp = wahl;
    if (wahl == 1) {
        auswahl.Jahr = qint16(FRDatumAuswahl->Jahr());
        // The year is filed under the same key as the date range, so one replaces the other: 2025
        // gives "(R.Jahr=2025)" and an earlier range is gone.
        setze(QStringLiteral("R.Datum"), QStringLiteral("(R.Jahr=%1)").arg(FRDatumAuswahl->Jahr()), true);
    } else if (wahl >= 2) {
        auswahl.VonDatum = FRDatumAuswahl->VonDatum();
        auswahl.BisDatum = FRDatumAuswahl->BisDatum();
        auto text = [](const QDate& d) {
            return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        };
        // Either end may be missing and is then passed as empty text. Only when both are invalid
        // is the condition dropped altogether.
        setze(QStringLiteral("R.Datum"),
              TZPFilter::RangeConditionText(QStringLiteral("R.Datum"), text(auswahl.VonDatum),
                                            text(auswahl.BisDatum), false),
              auswahl.VonDatum.isValid() || auswahl.BisDatum.isValid());
    } else {
        setze(QStringLiteral("R.Datum"), QString(), false);
    }

    // Indexed by the item of RBExtra. Entry 0, all invoices, is null and must not be converted to
    // text; the range test on art sees to that and also covers an index of -1 when nothing is
    // chosen.
    static const char* const extra[] = {nullptr, "(Extrarechnung='J')", "(Extrarechnung<>'J')",
                                        "(Sammelrechnung='J')", "(Sammelrechnung='N')"};
    const int art = RBExtra->ItemIndex();
    setze(QStringLiteral("EXTRA"), art > 0 && art < 5 ? QString::fromLatin1(extra[art]) : QString(),
          art > 0 && art < 5);

    const QString email = QStringLiteral("R.KUNDEEMAILPERMISSION");
    switch (CBEmail->checkState()) {
    case Qt::Checked:
        // The mask 129 is 128 + 1, so either of these two bits is enough. A value of 1 passes both
        // variants; 16385, which is 16384 + 1, passes the mask but not the upper bound, and so
        // appears only when mails already created are wanted again.
        setze(
            email,
            CBEmailKopie->isChecked()
                ? QStringLiteral("(bin_and(R.KUNDEEMAILPERMISSION,129)>0)")
                : QStringLiteral("(bin_and(R.KUNDEEMAILPERMISSION,129)>0 AND R.KUNDEEMAILPERMISSION<16384)"),
            true);
        break;
    case Qt::Unchecked:
        // Here the test is for NULL and not for cleared bits: an invoice with any value in this
        // column, even 0, is left out.
        setze(email, QStringLiteral("(R.KUNDEEMAILPERMISSION IS NULL)"), true);
        break;
    default:
        setze(email, QString(), false);
        break;
    }
    modul->SetRechnungFilter(FLTMaster);
}

void TWIZKundenRechnung::SetPrintOptions()
{
    TWIZKundenAuswahl::SetPrintOptions();
    // Once the click handler has run, at most one of the two is "J", because ticked arrears hide
    // the credit box.
    SendeLaufparameter(this, PARA_RUECKSTAND, FRDruck->Rueckstand());
    SendeLaufparameter(this, PARA_GUTHABEN, FRDruck->Guthaben());
    BegrenzeListe(GetReportModule(), FRMaximal);
}

void TWIZKundenRechnung::PMCheckNextPage(QWidget* Page, bool& Accept)
{
    // The test applies to the print settings page alone; for other pages Accept stays as it came
    // in. PruefeBank shows the warning itself.
    if (Page != TSDruck || FRDruck->PruefeBank()) return;
    Accept = false;
    StopFinish = true;
}

bool TWIZKundenRechnung::setzeDruckParameter()
{
    // The field holds the account's display text, so the ID is looked up by it. Without a tick or
    // a text the lookup is skipped, and a text that is not found gives null. Both end as 0, which
    // UebernehmeParameter accepts only when the box is unticked.
    const QVariant id = FRDruck->CBBankFirma->isChecked() && !FRDruck->BankFehlt()
                            ? LookupValue(QStringLiteral("TABank"), QStringLiteral("StrBankkonto"),
                                          FRDruck->EDBank->Text().trimmed(), QStringLiteral("ID"))
                            : QVariant();
    return FRDruck->UebernehmeParameter(this, id.isNull() ? 0 : id.toInt());
}

void TWIZKundenRechnung::PMPageEnter(QWidget* Page)
{
    // The parameters are written before the base class handles the page, so that its work on the
    // list already finds them set.
    if (Page == TSListe) setzeDruckParameter();
    TWIZKundenAuswahl::PMPageEnter(Page);
}

void TWIZKundenRechnung::CBEmailClick()
{
    // Ticking the printed box makes BuildFilter drop its "Druckstatus=0" condition, which would
    // otherwise keep printed invoices out of the repeated mails. Unticking the copy box later does
    // not take this tick back.
    if (CBEmailKopie->isChecked()) CBGedruckt->setChecked(true);
    // Follows the same three states as the switch in BuildFilter; a change to one needs the other
    // changed too, or the text would announce a different selection. The copy box matters only in
    // the ticked state.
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
