/*
 * Turns invoices paid by bank collection into a numbered run and a file for the bank, either SEPA
 * XML or EDIFACT. The common wizard holds the whole sequence and reads the differences from a
 * TBankdateiArt, while the two derived classes create the report module, fill its store and start
 * its writer. Leaving the filter page checks the firm and passes the mode, the date page brings
 * the run number and the bank account, and BtnErstellenClick passes the detail settings and has
 * the file written. The store returned by Exec() collects these values, so they must be there
 * before Erstelle runs.
 */
#include "billing/printwizards/WizardRechnungBankdatei.h"

#include "billing/core/DatenWZRechnungDruck.h"
#include "billing/printwizards/FrameDruckeinstellungen.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "reports/modules/DatenExecFRBankeinzug.h"
#include "reports/modules/DatenExecFRSepaLastschrift.h"
#include "reports/modules/DatenFRBankeinzug.h"
#include "reports/modules/DatenFRLastschrift.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/FrameDatumAuswahl.h"
#include "shell/wizards/ReportSelection.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A missing dataset, an unknown column and a NULL value all come back as an empty string, so
// callers need a single isEmpty() test for "not filled in".
QString bd_text(const data::DataSet* ds, const char* name)
{
    const data::Field* f = ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

// "Text|*.ext|..." as the file dialog's filters.
QString bd_filter(const QString& Filter)
{
    // Entries are taken in pairs of text and pattern: "SEPA-XML-Datei|*.xml" becomes
    // "SEPA-XML-Datei (*.xml)", and several pairs are joined with ";;" as Qt expects. A last text
    // without a pattern is dropped.
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

} // namespace

// One function object serves both wizards, so assigning another one changes the dialog for the
// whole process.
std::function<QString(QWidget*, const QString&, const QString&, const QString&)>
    TWIZRechnungBankdatei::DateiDialog =
        [](QWidget* parent, const QString& title, const QString& path, const QString& filter) {
            // The filter is converted here and not by the caller, so a replacement function
            // receives it in the form with the bars.
            return QFileDialog::getSaveFileName(parent, title, path, bd_filter(filter));
        };

// The values are assigned by position and must follow the field order of TBankdateiArt; two
// swapped flags would still compile. The wizard keeps a reference to this object, which is why it
// has static lifetime. Column name and file extension are read as Latin-1, the other texts as
// UTF-8, so umlauts belong in the latter.
const TBankdateiArt TWIZRechnungLastschrift::Sepa = {
    "SEPA Lastschriften erstellen",
    ".xml",
    "XML-Datei erstellen",
    "CREDITORID",
    "Keine Creditor-ID angegeben\n\rBitte tragen Sie im Firmenstamm eine Creditor-ID ein.\n\rHinweis: Die "
    "Creditor-ID können Sie bei Ihrer Bank beantragen!",
    true,
    false,
    "Kundennummer auf Beleg drucken",
    true,
    true,
};

// Here the detail boxes are shown, and the customer number counts only together with "Keine",
// because KundennrImmer is false. The automatic takeover flag is passed on when the date page is
// entered.
const TBankdateiArt TWIZRechnungBankeinzug::Edifact = {
    "Bankeinzüge erstellen",
    ".bez",
    "EDIFACT-Datei erstellen",
    "DVRNR",
    "Keine DVR-Nr. im Firmenstamm angegeben",
    false,
    true,
    "Kundennummer anstatt Rechnungsnummer drucken",
    false,
    false,
};

// Reshapes the pages the base constructor has built: controls of the invoice list wizard are
// hidden, relabelled or extended instead of being created again. The frame FRDruck therefore still
// belongs to the base, and its logic keeps working on the hidden controls.
TWIZRechnungBankdatei::TWIZRechnungBankdatei(const TBankdateiArt& AArt, QWidget* owner, const QString& name)
    : TWIZRechnungsListe(owner, name), Art(AArt)
{
    setWindowTitle(QString::fromUtf8(Art.Caption));
    ReportPresetList() = QVariantList{QVariant()};

    // the filter page: the processing mode; the run lookup of the invoice selection lists the runs
    RGWiederholung = new TZPRadioBox(Panel3);
    RGWiederholung->setObjectName(QStringLiteral("RGWiederholung"));
    RGWiederholung->setTitle(QStringLiteral("Bearbeitung "));
    // The position of an entry is the mode number that Bearbeitung() returns, so a reordered list
    // would change what BuildFilter and the store do.
    RGWiederholung->SetItems({QStringLiteral("Neue Liste erstellen"),
                              QStringLiteral("Erstellte Liste neu ausdrucken"),
                              QStringLiteral("Alte Liste neu erstellen")});
    RGWiederholung->SetItemIndex(0);
    RGWiederholung->setToolTip(QStringLiteral(
        "\"Alte Liste neu erstellen\": Es wird die Liste der bereits erstellten Bankeinzüge neu "
        "erstellt. (Eventuell bereits erfolgte Eingänge werden dabei berücksichtigt.)"));
    RGWiederholung->OnClick = [this](QObject*) { RGWiederholungClick(); };
    // The cast is unchecked and relies on Panel3 having a grid layout. Adding at rowCount() puts
    // the box on a new row below the existing ones.
    auto* grid = static_cast<QGridLayout*>(Panel3->layout());
    grid->addWidget(RGWiederholung, grid->rowCount(), 0, 1, 4);
    CBBankeinzug->hide();
    CBGedruckt->setChecked(true);
    CBDruckRechnung->setChecked(true);

    // the date page: the settings page with the execution date and the creditor's bank account
    TFRDruckeinstellungen* d = FRDruck;
    for (QWidget* w : std::initializer_list<QWidget*>{d->CBDatumNeu, d->LblRechDat, d->EDRechDat,
                                                      d->CBSortKunde, d->GBRueckstand, d->CBBankFirma})
        w->hide();
    d->CBRestschuld->setChecked(true);
    // setChecked() emits no clicked signal, so the handler is called by hand to bring the controls
    // that depend on the box into line.
    d->CBRestschuldClick();
    d->LblFaelligDat->setText(QStringLiteral("Durchführungsdatum:"));
    d->LblFaelligDat->show();
    d->EDFaelligDat->show();
    LblDurchfuehrung =
        new QLabel(QStringLiteral("Geben Sie hier das Abbuchungsdatum ein. Mit diesem Datum werden "
                                  "die Beträge auf Ihr Konto gutgeschrieben."),
                   d->GBDatum);
    LblDurchfuehrung->setWordWrap(true);
    static_cast<QGridLayout*>(d->GBDatum->layout())->addWidget(LblDurchfuehrung, 4, 0, 1, 3);
    d->LblBank->setText(QStringLiteral("Einzüge werden auf folgendes Bankkonto durchgeführt:"));
    d->LblBank->show();
    d->EDBank->show();
    d->EDBank->setToolTip(QStringLiteral("Hier das zu verwendete Bankkontro eingeben"));
    d->LblRechText->setText(QStringLiteral("Alternativer Belegzeilentext (anstatt der Rechnung)"));
    CBUebernehmen = new TZPCheckBox(QStringLiteral("Rechnungen automatisch übernehmen"), d->GBBank);
    CBUebernehmen->setObjectName(QStringLiteral("CBUebernehmen"));
    CBUebernehmen->setToolTip(QStringLiteral("Rechnungen werden automatisch ins Soll übernommen"));
    CBUebernehmen->setChecked(true);
    CBBelegKundennr = new TZPCheckBox(QString::fromUtf8(Art.KundennrText), d->GBBank);
    CBBelegKundennr->setObjectName(QStringLiteral("CBBelegKundennr"));
    d->GBBank->layout()->addWidget(CBUebernehmen);
    d->GBBank->layout()->addWidget(CBBelegKundennr);
    d->GBDetail->setVisible(Art.DetailBoxen);
    // The tick is remembered between sessions just for the kind where it applies independently of
    // the detail boxes. The entry refers to the object name set above, so the two must be changed
    // together.
    if (Art.KundennrImmer && FormStorage())
        FormStorage()->SetStoredProps(FormStorage()->StoredProps() +
                                      QStringList{QStringLiteral("CBBelegKundennr.checked")});
    // The connection is to clicked, which fires for user actions and not for setChecked(), so a
    // state set by code does not wipe the alternative text.
    for (QCheckBox* box : {d->CBAlle, d->CBKeine})
        connect(box, &QCheckBox::clicked, this, [this, box] {
            // ticking "Keine" starts the alternative text empty
            if (box == FRDruck->CBKeine && box->isChecked()) FRDruck->MERechText->SetText(QString());
            CBAlleDetailliertClick();
        });
    // Sets the initial visibility, since no click has happened yet.
    CBAlleDetailliertClick();

    // the list page: "Erstellen" writes the file; nothing is printed
    BtnErstellen->setProperty("Tag", 0);
    BtnErstellen->show();
    BtnErstellen->setToolTip(QString::fromUtf8(Art.ErstellenHint));
    for (TZPBitBtn* b : {BtnVoransicht, BtnDruck}) {
        b->setProperty("Tag", 1);
        b->hide();
    }
}

TWIZRechnungBankdatei::~TWIZRechnungBankdatei() = default;

// Proposes an end date in the future, counted from today. With option 92 at 5, the calculation on
// 10 March gives 10 + 5 + 1, that is 16 March. The mode handler runs last so that it sees the
// finished date frame when it enables or disables the selection.
void TWIZRechnungBankdatei::AfterConstruction()
{
    TWIZRechnungsListe::AfterConstruction();
    if (auto* datum = dynamic_cast<TFRDatumAuswahl*>(FRDatumAuswahl)) {
        datum->RGDatum->SetItemIndex(3);
        datum->EDBisDatum->SetDate(ProgramNow().date().addDays(GetOptionInt(92) + 1));
    }
    RGWiederholungClick();
}

// Looks up the store of the current report module anew on each call and returns null if the module
// or its store has another type. Callers have to test the result.
TDMExecFRBankdatei* TWIZRechnungBankdatei::Exec() const
{
    auto* modul = dynamic_cast<TDMFRRechnung*>(GetDataModule());
    return modul ? qobject_cast<TDMExecFRBankdatei*>(modul->Store()) : nullptr;
}

int TWIZRechnungBankdatei::Bearbeitung() const
{
    return RGWiederholung->ItemIndex();
}

QVariant TWIZRechnungBankdatei::GewaehlterLauf(const QString& Feld) const
{
    // A new run has no row to look up, so text left in the hidden run field is ignored. In the
    // other modes the row is found by comparing that text with the AUSWAHL column.
    if (Bearbeitung() == 0) return {};
    return LookupValue(QStringLiteral("TABankeinzug"), QStringLiteral("AUSWAHL"), EDListeNr->Text().trimmed(),
                       Feld);
}

// Switches the page between choosing invoices by criteria and choosing an existing run. In the
// repeat modes the run itself determines the invoices, so the firm, date and other selection
// controls are disabled.
void TWIZRechnungBankdatei::RGWiederholungClick()
{
    const int mode = Bearbeitung();
    const bool wiederholung = mode != 0;
    LblListeNr->setVisible(wiederholung);
    EDListeNr->setVisible(wiederholung);
    QList<QWidget*> auswahl{EDRFirma, CBGedruckt, RBExtra, RGAuswahl};
    if (FRDatumAuswahl) auswahl << FRDatumAuswahl->FrameWidget();
    for (QWidget* w : auswahl)
        w->setEnabled(!wiederholung);
    if (wiederholung) {
        if (TZPDataSet* laeufe = LookupDataSet(QStringLiteral("TABankeinzug"))) {
            try {
                // The query is closed first so that reopening it reads the runs of the year in
                // option 1. A failure is shown and the wizard stays usable.
                laeufe->Close();
                if (auto* jahr = laeufe->FindParam(QStringLiteral("JAHR")))
                    jahr->SetAsInteger(GetOptionInt(1));
                laeufe->Open();
            } catch (const std::exception& e) {
                ShowError(e);
            }
        }
        EDListeNr->RefreshText();
    }
    // Reprinting marks the date page with Tag 1, as TWIZRechnungsProtokoll does with its page; a
    // new or rebuilt run sets it back to 0.
    TSDruck->SetTag(mode == 1 ? 1 : 0);
    // Drops the number of a run chosen earlier, so that it cannot be used for a new one. Entering
    // the date page fetches the next free number.
    if (mode == 0) LfdNr.clear();
}

// A new run takes the inherited conditions and adds invoices with payment type 1 that belong to no
// run yet. A repeated run skips the inherited conditions and selects by the run's ID, because its
// invoices already carry one and "IS NULL" would exclude them.
void TWIZRechnungBankdatei::BuildFilter()
{
    const int bank = GewaehltesBankkonto();
    // Customers without a bank of their own are included with the chosen account: for ID 7 the
    // condition reads "(K.Bank=7 OR K.Bank IS NULL)". With 0, meaning no account found, it is left
    // out.
    const QString bankBedingung =
        QStringLiteral("(K.Bank=") + QString::number(bank) + QStringLiteral(" OR K.Bank IS NULL)");
    TZPDataSet* liste = GetReportModule() ? GetReportModule()->ReportMaster() : nullptr;
    if (Bearbeitung() == 0) {
        TWIZRechnungsListe::BuildFilter();
        FLTMaster->AddCondition(QStringLiteral("(R.Bankeinzug IS NULL)"));
        FLTMaster->AddCondition(QStringLiteral("(R.Zahlungsart=1)"));
        if (bank > 0) FLTMaster->AddCondition(bankBedingung);
        if (liste) liste->SetFiltered(true);
        return;
    }
    // This branch does not go through the inherited BuildFilter, so the arrears and credit
    // parameters are sent explicitly for SEPA.
    if (Art.Sepa) SetPrintOptions();
    if (bank > 0) FLTMaster->AddCondition(bankBedingung);
    // without a chosen run nothing is listed
    const QVariant lauf = GewaehlterLauf(QStringLiteral("ID"));
    FLTMaster->SetEqualCondition(QStringLiteral("R.Bankeinzug"),
                                 QString::number(lauf.isNull() ? 0 : lauf.toInt()));
    // The dataset's own filter is switched off so that it cannot hide invoices of the stored run;
    // a new run switches it on again.
    if (liste) liste->SetFiltered(false);
}

// Checks run in a fixed order and stop at the first gap: the column named in Art, for SEPA the
// form of the creditor ID, then firm name and telephone. TAFirma is left standing on the examined
// row, and PMCheckNextPage later reads the firm number from there. Opening the table can throw,
// which the caller handles.
QString TWIZRechnungBankdatei::fehlendeFirmendaten()
{
    TDMWZRechnungDruck* wz = WZModul();
    if (!wz) return {};
    if (!wz->TAFirma->Active()) wz->TAFirma->Open();
    const QString firma = EDRFirma->Text().trimmed();
    bool gefunden = !wz->TAFirma->IsEmpty();
    // A firm number in the field selects that row, so "2" looks for BEZEICHNUNG 2, and an empty
    // field takes the first firm. If nothing is found, row stays null and the first check below
    // reports the empty column.
    if (gefunden && !firma.isEmpty())
        gefunden = wz->TAFirma->Locate(QStringLiteral("BEZEICHNUNG"), firma.toInt());
    else if (gefunden)
        wz->TAFirma->First();
    const data::DataSet* row = gefunden ? wz->TAFirma : nullptr;
    if (bd_text(row, Art.FirmaFeld).isEmpty()) return QString::fromUtf8(Art.FirmaFehlt);
    if (Art.Sepa && !CheckCreditorId(bd_text(row, Art.FirmaFeld)))
        return QStringLiteral("Die Creditor-ID \"%1\" ist ungültig\n\r").arg(bd_text(row, Art.FirmaFeld)) +
               CreditorIdForm() + QStringLiteral("\n\rBitte prüfen Sie die Creditor-ID im Firmenstamm.");
    if (bd_text(row, "TITELNAME").isEmpty())
        return QStringLiteral(
            "Kein Firmenname angegeben\n\rBitte tragen Sie im Firmenstamm einen korrekten Firmennamen ein");
    if (bd_text(row, "TEL1").isEmpty())
        return QStringLiteral(
            "Keine Telefonnummer angegeben\n\rBitte geben Sie im Firmenstamm eine Telefonnummer an");
    return {};
}

// Runs through the callback the base constructor installed and replaces the base check instead of
// calling it.
void TWIZRechnungBankdatei::PMCheckNextPage(QWidget* Page, bool& Accept)
{
    TDMExecFRBankdatei* exec = Exec();
    if (Page == TSFilter) {
        QString fehlt;
        try {
            fehlt = fehlendeFirmendaten();
        } catch (const std::exception& e) {
            ShowError(e);
            // The dash stands for "already reported": it blocks the page like a missing value but
            // suppresses a second message.
            fehlt = QStringLiteral("-");
        }
        if (!fehlt.isEmpty()) {
            if (fehlt != u"-") MessageDlg(fehlt, TMsgDlgType::Information, mbOK);
            Accept = false;
            StopFinish = true;
            PM->SetActivePage(TSBereich);
            return;
        }
        if (exec) exec->Bearbeitung = Bearbeitung();
    }
    if (Page == TSDruck) {
        const int id = GewaehltesBankkonto();
        TDMWZRechnungDruck* wz = WZModul();
        // LocateBankkonto must come first, because it moves TABankkonto to the row from which the
        // four values are then read.
        if (id > 0 && wz && wz->LocateBankkonto(id))
            UebergibBank(id, bd_text(wz->TABankkonto, "BLZ"), bd_text(wz->TABankkonto, "KTONR"),
                         bd_text(wz->TABankkonto, "IBAN"), bd_text(wz->TABankkonto, "SWIFT"));
        else
            TFRDruckeinstellungen::WarneBank();
    }
    // Uses the row fehlendeFirmendaten left current, so the run is booked under the same firm that
    // was checked.
    if (exec && WZModul() && WZModul()->TAFirma->Active() && !WZModul()->TAFirma->IsEmpty())
        exec->Firma = WZModul()->TAFirma->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsInteger();
}

// Fills the date page before the base handles the page entry. Errors are shown and do not prevent
// the page from opening; LfdNr then keeps its previous value.
void TWIZRechnungBankdatei::PMPageEnter(QWidget* Page)
{
    TDMExecFRBankdatei* exec = Exec();
    if (exec && Art.UebernehmenJedeSeite) exec->Uebernehmen = CBUebernehmen->isChecked();
    if (Page == TSDruck && exec) {
        try {
            if (TDMWZRechnungDruck* wz = WZModul(); wz && wz->LocateFirmaBankkonto())
                FRDruck->EDBank->SetText(bd_text(wz->TABankkonto, "StrBankkonto"));
            const QVariant lauf = GewaehlterLauf(QStringLiteral("LFDNR"));
            // A repeated run keeps its own number, and without a chosen run the text stays empty,
            // which BtnErstellenClick rejects. A new run gets its number from the store.
            LfdNr = Bearbeitung() != 0 ? (lauf.isNull() ? QString() : QString::number(lauf.toInt()))
                                       : QString::number(exec->GetNextLfdNr());
        } catch (const std::exception& e) {
            ShowError(e);
        }
        if (!Art.UebernehmenJedeSeite) exec->Uebernehmen = CBUebernehmen->isChecked();
    }
    TWIZRechnungsListe::PMPageEnter(Page);
}

// The alternative text is visible just with "Keine". The customer-number box follows it where
// detail boxes exist and is otherwise permanently shown.
void TWIZRechnungBankdatei::CBAlleDetailliertClick()
{
    const bool keine = Art.DetailBoxen && FRDruck->CBKeine->isChecked();
    FRDruck->LblRechText->setVisible(keine);
    FRDruck->MERechText->setVisible(keine);
    CBBelegKundennr->setVisible(!Art.DetailBoxen || keine);
}

// Puts a second copy into the configured folder; without a setting or with a missing folder
// nothing happens. A file of the same name already there is kept.
void TWIZRechnungBankdatei::kopiereDatei(const QString& FileName)
{
    const QString ordner = GetProgramSettingStr(QStringLiteral("BANKDATEI_KOPIE")).trimmed();
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) return;
    const QString ziel = QDir(ordner).filePath(QFileInfo(FileName).fileName());
    if (QFileInfo::exists(ziel)) return;
    // Copying to a temporary name and renaming afterwards means the final name does not appear
    // until the content is complete. A leftover temporary file is removed first, since QFile::copy
    // does not overwrite.
    const QString temp = ziel + QStringLiteral(".tmp~");
    QFile::remove(temp);
    if (!QFile::copy(FileName, temp) || !QFile::rename(temp, ziel)) {
        QFile::remove(temp);
        MessageDlg(QStringLiteral("Die Bankdatei konnte nicht nach ") + ordner +
                       QStringLiteral(" kopiert werden."),
                   TMsgDlgType::Warning, mbOK);
    }
}

void TWIZRechnungBankdatei::BtnErstellenClick()
{
    TDMExecFRBankdatei* exec = Exec();
    if (!exec) return;
    // The number is read again because the chosen run may have changed since the date page was
    // entered, or that page may not have been visited.
    if (Bearbeitung() != 0) {
        const QVariant lauf = GewaehlterLauf(QStringLiteral("LFDNR"));
        LfdNr = lauf.isNull() ? QString() : QString::number(lauf.toInt());
    }
    bool ok = false;
    const int nr = LfdNr.toInt(&ok);
    if (!ok || nr <= 0) {
        MessageDlg(QStringLiteral("Keine Liste ausgewählt"), TMsgDlgType::Warning, mbOK);
        return;
    }
    // Run 12 is proposed as "EZ-12.xml" for SEPA and "EZ-12.bez" for EDIFACT.
    const QString vorschlag = QDir(GetProgramSettingStr(QStringLiteral("BANKDATEIEN")))
                                  .filePath(QStringLiteral("EZ-") + LfdNr + QString::fromLatin1(Art.Endung));
    const QString datei = DateiDialog(
        this, QStringLiteral("Abspeichern der Bankdatei  - Bitte überprüfen Sie den Speicherort"), vorschlag,
        Art.Sepa ? QStringLiteral("SEPA-XML-Datei|*.xml") : QStringLiteral("EDIFACT-Datei|*.bez"));
    if (datei.isEmpty()) return;

    // Mode 2 follows the customer's setting, 1 is "Alle" and 0 is "Keine". "Keine" is tested last
    // and would win if both were ticked.
    int detail = 2;
    QString text;
    if (Art.DetailBoxen && FRDruck->CBAlle->isChecked()) detail = 1;
    if (Art.DetailBoxen && FRDruck->CBKeine->isChecked()) {
        detail = 0;
        text = FRDruck->MERechText->toPlainText();
    }
    const bool kundennr = CBBelegKundennr->isChecked() &&
                          (Art.KundennrImmer || (Art.DetailBoxen && FRDruck->CBKeine->isChecked()));
    UebergibDetails(detail, text, kundennr);

    // Remembers whether the target existed and when it was changed, so that the error branch can
    // tell a file of this attempt from an older one. A file that still has its old time stamp is
    // not deleted.
    const QFileInfo vorher(datei);
    const bool gab = vorher.exists();
    const QDateTime zeit = gab ? vorher.lastModified() : QDateTime();
    try {
        Erstelle(datei, nr);
        // The writer can return without having produced a file, so the copy and the clipboard
        // depend on the file being there.
        if (QFileInfo::exists(datei)) {
            kopiereDatei(datei);
            if (Art.Sepa) QApplication::clipboard()->setText(datei);
        }
    } catch (const std::exception& e) {
        // the writer rolled its marks back: a file it wrote before failing must not pass for the run's
        const QFileInfo nachher(datei);
        if (nachher.exists() && (!gab || nachher.lastModified() != zeit)) QFile::remove(datei);
        ShowError(e);
    }
    // Has its own try block and runs after a failed creation too, so a commit error is reported
    // separately and the wizard still returns to the filter page.
    try {
        exec->CommitOwn();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    PM->SetActivePage(TSFilter);
}

// Asks about unsaved changes once the base has agreed to close. Yes and No both end the
// transaction, with true for saving and false for discarding; Cancel or a dismissed message keeps
// the window open.
void TWIZRechnungBankdatei::FormCloseQuery(bool& CanClose)
{
    TWIZRechnungsListe::FormCloseQuery(CanClose);
    TDMExecFRBankdatei* exec = Exec();
    if (!CanClose || !exec || !exec->UpdatesPending()) return;
    switch (
        MessageDlg(QStringLiteral("Daten müssen vorher gespeichert werden.\n\rWollen Sie jetzt speichern?"),
                   TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel)) {
    case mrYes:
        exec->EndTransaction(true, false);
        break;
    case mrNo:
        exec->EndTransaction(false, false);
        break;
    default:
        CanClose = false;
        break;
    }
}

void TWIZRechnungBankdatei::FormClose(TCloseAction& Action)
{
    // The alternative text shares its storage with the invoice text that the base loads in
    // AfterConstruction. Clearing both the stored and the in-memory copy keeps it from turning up
    // as invoice text in the next wizard.
    if (Art.DetailBoxen && FRDruck->CBKeine->isChecked()) {
        StoreText(TFRDruckeinstellungen::TextKategorie(), TFRDruckeinstellungen::TextTitel(), QString());
        ParaRechDruck().RechText.clear();
    }
    TWIZRechnungsListe::FormClose(Action);
}

// ---------------------------------------------------------------------------------------------------------

TWIZRechnungLastschrift::TWIZRechnungLastschrift(QWidget* owner, const QString& name)
    : TWIZRechnungBankdatei(Sepa, owner, name)
{
    // The module type must match the casts in Erstelle and UebergibBank; with another type they
    // would do nothing.
    SetDataModule(::CreateDataModule<TDMFRLastschrift>(nullptr));
}

TWIZRechnungLastschrift::~TWIZRechnungLastschrift() = default;

void TWIZRechnungLastschrift::Erstelle(const QString& FileName, int Nr)
{
    if (auto* modul = dynamic_cast<TDMFRLastschrift*>(GetDataModule()))
        modul->CreateLastschrift(FileName, Nr, false);
}

// The SEPA store identifies the account by IBAN and BIC, with the SWIFT column supplying the BIC,
// so bank code and account number are ignored.
void TWIZRechnungLastschrift::UebergibBank(int ID, const QString& /*BLZ*/, const QString& /*KtoNr*/,
                                           const QString& IBAN, const QString& SWIFT)
{
    auto* exec = qobject_cast<TDMExecFRSepaLastschrift*>(Exec());
    if (!exec) return;
    exec->Bankkonto = ID;
    exec->IBAN = IBAN;
    exec->BIC = SWIFT;
}

// Detail mode and text are dropped because this kind shows no detail boxes and the caller passes 2
// and an empty text.
void TWIZRechnungLastschrift::UebergibDetails(int /*Detailliert*/, const QString& /*Text*/, bool Kundennr)
{
    if (TDMExecFRBankdatei* exec = Exec()) exec->KundennrDrucken = Kundennr;
}

// ---------------------------------------------------------------------------------------------------------

TWIZRechnungBankeinzug::TWIZRechnungBankeinzug(QWidget* owner, const QString& name)
    : TWIZRechnungBankdatei(Edifact, owner, name)
{
    SetDataModule(::CreateDataModule<TDMFRBankeinzug>(nullptr));
}

TWIZRechnungBankeinzug::~TWIZRechnungBankeinzug() = default;

void TWIZRechnungBankeinzug::Erstelle(const QString& FileName, int Nr)
{
    if (auto* modul = dynamic_cast<TDMFRBankeinzug*>(GetDataModule()))
        modul->CreateBankeinzug(FileName, Nr, false);
}

// The EDIFACT store needs the national bank code and account number, so IBAN and SWIFT are ignored
// here.
void TWIZRechnungBankeinzug::UebergibBank(int ID, const QString& BLZ, const QString& KtoNr,
                                          const QString& /*IBAN*/, const QString& /*SWIFT*/)
{
    auto* exec = qobject_cast<TDMExecFRBankeinzug*>(Exec());
    if (!exec) return;
    exec->Bankkonto = ID;
    exec->BLZ = BLZ;
    exec->KtoNr = KtoNr;
}

// Text is filled just for mode 0; in the other modes the caller passes an empty string, which also
// overwrites the text of an earlier attempt.
void TWIZRechnungBankeinzug::UebergibDetails(int Detailliert, const QString& Text, bool Kundennr)
{
    auto* exec = qobject_cast<TDMExecFRBankeinzug*>(Exec());
    if (!exec) return;
    exec->Detailliert = Detailliert;
    exec->Belegtext = Text;
    exec->KundennrDrucken = Kundennr;
}
