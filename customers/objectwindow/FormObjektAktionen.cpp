// The actions behind the buttons, dialogs and answers of the property layer of the object window.
// Every action works on the property input module and its sub-modules; the record rules stay there.
#include "customers/objectwindow/FormObjekt.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objects/ObjektAktionen.h"
#include "customers/objects/ObjektEingabeSeams.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/objectwindow/FormLeistungsFilter.h"
#include "customers/objectwindow/MessageObjekt.h"
#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "customers/objectwindow/ObjektTabSeams.h"
#include "customers/persons/DatenPerson.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FrameWohnung.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/master/DatenMaster.h"
#include "foundation/master/DatenVaterMaster.h"
#include "foundation/modules/TDMFIBVater.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "shell/core/AddOnPrograms.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/windows/MessageEdit.h"
#include "shell/windows/MessageStatus.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The data set when it is open and has a current row.
data::DataSet* oaZeile(data::DataSet* DataSet)
{
    return DataSet && DataSet->Active() && !DataSet->IsEmpty() ? DataSet : nullptr;
}

// The data set of the window's source, or the module's own when the source is not bound (yet).
data::DataSet* oaQuelle(TZPDataSource* Source, data::DataSet* Ersatz)
{
    return Source && Source->DataSet() ? Source->DataSet() : Ersatz;
}

data::DataSet* oaListe(TDMModuleVater* Module)
{
    auto* vater = qobject_cast<TDMVaterMaster*>(Module);
    return vater ? vater->TAMaster : nullptr;
}

data::DataSet* oaDataSet(QObject* Module, const char* Name)
{
    return Module ? dynamic_cast<data::DataSet*>(FindModuleComponent(Module, QString::fromLatin1(Name))) : nullptr;
}

bool oaEditing(const data::DataSet* DataSet)
{
    return DataSet &&
           (DataSet->State() == data::DataSetState::Edit || DataSet->State() == data::DataSetState::Insert);
}

QVariant oaWert(data::DataSet* DataSet, const char* Name)
{
    return oaZeile(DataSet) ? NamedValue(DataSet, Name) : QVariant();
}

} // namespace

// ------------------------------------------------------------------------------------ persons

QVariant TFOObjekt::kopiePerson()
{
    QVariant person;
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return person;
    // The copy is taken from the object row, which the active tab may not have opened.
    if (!dm->TAObjekt->Active()) dm->TAObjekt->Open();
    dm->CreatePerson(true, person);
    return person;
}

TEINPersonPartei* TFOObjekt::GetParteiDialog()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!m_parteiDialog) {
        m_parteiDialog = new TEINPersonPartei(this);
        m_parteiDialog->OnRechnungsPerson = [this](TEINPersonPartei* Dialog) { Dialog->RechnungsPersonID = kopiePerson(); };
        m_parteiDialog->OnCheckKundennummer = [this](const QString& Nummer) {
            TDMObjektEingabe* module = GetInputModule();
            return module && !module->KundeExists(Nummer);
        };
    }
    if (dm) {
        if (auto* person = qobject_cast<TDMPerson*>(dm->PersonModule())) m_parteiDialog->SetPersonModule(person);
        m_parteiDialog->FRNummer->SRMaster->SetDataSet(dm->TAWohnung);
        m_parteiDialog->FRNummer->EDNummer->SetDataField(QStringLiteral("KUNDE"));
        if (m_parteiDialog->FRWohnung) m_parteiDialog->FRWohnung->SRPartei->SetDataSet(dm->TAWohnung);
    }
    return m_parteiDialog;
}

void TFOObjekt::EditPartei()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    try {
        dm->PostEdits();
        data::DataSet* partei = oaZeile(dm->TAWohnung);
        if (!partei) return;
        QVariant person = NamedValue(partei, "PERSON");
        const QVariant kundePerson = NamedValue(partei, "KUNDEPERSON");
        if (person.isNull()) person = kopiePerson();

        TEINPersonPartei* dialog = GetParteiDialog();
        dialog->RechnungsPersonID = kundePerson;
        dialog->WohnungsPersonID = person;
        dialog->SetPerson(person, QStringLiteral("Nummer"), false);
        dialog->RBWohnung->setChecked(true);
        if (dialog->ShowModal() == mrOk) {
            TDMMaster* personen = dm->PersonModule();
            TZPDataSet* p = personen ? personen->TAMaster : nullptr;
            const QVariant gezeigt = p ? p->ParamByName(QStringLiteral("ID")).Value() : QVariant();
            if (p && gezeigt.toString() == person.toString()) {
                if (NamedValue(partei, "PERSON").toString() != person.toString()) dm->WriteParteiPerson(person);
                if (!oaEditing(partei)) partei->Edit();
                for (const char* feld : {"NAME1", "VORNAME", "TEL1"}) SetNamed(partei, feld, NamedValue(p, feld));
                partei->Post();
            }
            if (dialog->RechnungsPersonID.isNull()) dialog->RechnungsPersonID = person;
            dm->WriteKundePerson(NamedValue(partei, "KUNDE"), dialog->RechnungsPersonID);
        }
        // The name shown in the list is the person's as stored now.
        if (partei->Active() && !oaEditing(partei)) partei->Refresh();
        // The person was emptied in the dialog: the party goes without one.
        if (oaZeile(partei) && NamedText(partei, "TITELNAME").trimmed() == QLatin1String("?")) dm->WriteParteiPerson(QVariant());
        if (partei->Active()) partei->Refresh();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::EditKontakt()
{
    TDMObjektEingabe* dm = GetInputModule();
    TEINPersonBezeichnung* dialog = PersonDialog();
    if (!dm || !dialog) return;
    data::DataSet* kontakt = dm->TAKontakt;
    try {
        dm->PostEdits();
        if (!oaZeile(kontakt)) return;
        QVariant person = NamedValue(kontakt, "PERSONID");
        if (person.isNull()) person = kopiePerson();
        if (dialog->FRNummer) {
            dialog->FRNummer->SRMaster->SetDataSet(kontakt);
            dialog->FRNummer->EDNummer->SetDataField(QStringLiteral("KUNDE"));
        }
        dialog->SetPerson(person, QStringLiteral("KUNDE"), false);
        const int ergebnis = dialog->ShowModal();
        if (dialog->FRNummer) {
            dialog->FRNummer->SRMaster->SetDataSet(dm->TAObjekt);
            dialog->FRNummer->EDNummer->SetDataField(QStringLiteral("NUMMER"));
        }
        if (ergebnis == mrOk) {
            if (!oaEditing(kontakt)) kontakt->Edit();
            SetNamed(kontakt, "PERSONID", person);
            kontakt->Post();
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
    try {
        if (kontakt->Active()) kontakt->Refresh();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// ------------------------------------------------------------------------------------ party, owner

void TFOObjekt::BtnParteiAlsObjektClick()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    data::DataSet* partei = oaZeile(dm->TAWohnung);
    if (!partei || NamedIsNull(partei, "ID")) {
        ShowMessageDlg(QStringLiteral("Keine Partei angelegt"), TMsgDlgType::Error, mbOK);
        return;
    }
    TMSParteiAlsObjekt dialog(this);
    const QString vorschlag = NamedText(partei, "KUNDE").trimmed();
    dialog.EDObjekt->setText(vorschlag);
    dialog.EDObjekt->setReadOnly(!vorschlag.isEmpty());
    if (dialog.exec() != QDialog::Accepted) return;
    const QString nummer = dialog.EDObjekt->text().trimmed();
    if (nummer.isEmpty()) {
        ShowMessageDlg(QStringLiteral("Es muss eine neue Objektnummer angegeben werden!"), TMsgDlgType::Error, mbOK);
        return;
    }
    if (dm->ParteiAlsObjektAnlegen(nummer))
        ShowMessageDlg(QStringLiteral("Objekt wurde angelegt!\r\nObjektnummer erst nach Neustart der Objektverwaltung sichtbar!"),
                       TMsgDlgType::Information, mbOK);
    else
        ShowMessageDlg(QStringLiteral("Objekt konnte nicht angelegt werden.\r\nIst die Objektnummer oder Kundennumemr schon "
                                      "vorhanden?"),
                       TMsgDlgType::Error, mbOK);
}

void TFOObjekt::BtnChangeKundeClick()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm || !oaZeile(dm->TAMaster)) return;
    try {
        dm->PostEdits();
        if (NamedText(dm->TAMaster, "NUMMER").trimmed() != NamedText(dm->TAMaster, "KUNDE").trimmed() &&
            ShowMessageDlg(QStringLiteral("ACHTUNG: Die Kundennummer stimmt nicht mit der Objektnummer überein.\r\n"
                                          "Wenn es sich bei der Kundennummer um einen Sammelkunden handelt,\r\n"
                                          "wird die Kundennummer für alle verknüpften Objekte geändert!"),
                           TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
            return;
        const QString kunde = oaZeile(dm->TAKunde) ? NamedText(dm->TAKunde, "NUMMER") : NamedText(dm->TAMaster, "KUNDE");
        TMSBesitzerwechsel dialog(this);
        dialog.EDKennung->setMaxLength(10);
        dialog.EDKennung->setText(ObjektAktionen::BesitzerwechselVorschlag(kunde.trimmed()));
        if (dialog.exec() != QDialog::Accepted) return;
        const QString archiv = dialog.EDKennung->text().trimmed();
        if (archiv.isEmpty()) return;
        dm->ChangeKunde(archiv);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// ------------------------------------------------------------------------------------ invoices

QString TFOObjekt::filterKunde()
{
    auto* filter = findChild<TFOLeistungsFilter*>();
    if (!filter || !filter->CBEin || !filter->CBEin->isChecked() || !filter->RBKunde || !filter->RBKunde->isChecked())
        return {};
    return oaZeile(filter->TAKunde) ? NamedText(filter->TAKunde, "NUMMER").trimmed() : QString();
}

data::DataSet* TFOObjekt::aktuelleAufgabe()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return nullptr;
    if (auto* aufgaben = dynamic_cast<IEvidenzenObjekt*>(dm->GetEvidenzen())) return oaZeile(aufgaben->Aufgaben());
    return nullptr;
}

void TFOObjekt::rechnungAnAufgabe()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    auto* aufgaben = dynamic_cast<IEvidenzenObjekt*>(dm->GetEvidenzen());
    auto* rechnung = dynamic_cast<IRechnungAktionen*>(dm->RechnungModule());
    if (!aufgaben || !rechnung) return;
    data::DataSet* aufgabe = oaZeile(aufgaben->Aufgaben());
    const QVariant neu = rechnung->NeueRechnungID();
    if (aufgabe && !neu.isNull()) aufgaben->SetRechnung(NamedValue(aufgabe, "ERLEDIGTID"), neu);
    aufgaben->ReopenAufgaben();
}

void TFOObjekt::TBRechNeuClick(QObject* Sender)
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    try {
        dm->PostEdits();
        QWidget* tab = PageControl()->currentWidget();
        const bool sonder = tab == TSEvidenzen();
        QString kunde;
        QVariant person;
        bool zuRechnungen = false;
        if (tab == TSPartei()) {
            data::DataSet* partei = oaZeile(dm->TAWohnung);
            if (!partei) return;
            kunde = NamedText(partei, "KUNDE").trimmed();
            person = NamedValue(partei, "PERSON");
            zuRechnungen = true;
        } else if (tab == TSKontakt()) {
            data::DataSet* kontakt = oaZeile(dm->TAKontakt);
            if (!kontakt) return;
            kunde = NamedText(kontakt, "KUNDE").trimmed();
            person = NamedValue(kontakt, "PERSONID");
            zuRechnungen = true;
        } else if (sonder && Sender && Sender->objectName() == QLatin1String("TBParteirechnung")) {
            data::DataSet* aufgabe = aktuelleAufgabe();
            const QVariant parteiID = aufgabe ? NamedValue(aufgabe, "PARTEIID") : QVariant();
            data::DataSet* partei = parteiID.isNull() ? nullptr : LocatePartei(parteiID).value<data::DataSet*>();
            if (!partei) {
                kunde = NamedText(dm->TAMaster, "KUNDE").trimmed();
                person = NamedValue(dm->TAMaster, "PID");
            } else {
                kunde = NamedText(partei, "KUNDE").trimmed();
                person = NamedValue(partei, "PERSON");
                if (kunde.isEmpty()) {
                    ShowMessageDlg(QStringLiteral("Für diese Partei ist keine Kundennummer definiert!\r\nBitte weisen sie der "
                                                  "Partei eine Kundennummer zu, damit eine Rechnung erstellt werden kann!"),
                                   TMsgDlgType::Error, mbOK);
                    return;
                }
            }
        } else {
            kunde = filterKunde();
            if (kunde.isEmpty()) kunde = NamedText(dm->TAMaster, "KUNDE").trimmed();
            person = NamedValue(dm->TAMaster, "PID");
        }
        if (zuRechnungen) {
            PageControl()->setCurrentWidget(TSRechnung());
            SyncControls();
        }
        IRechnungObjekt* rechnung = dm->RechnungModule();
        if (!rechnung) {
            ShowNotAvailable();
            return;
        }
        rechnung->CreateRechnungManuell(kunde, person, false);
        if (sonder) rechnungAnAufgabe();
        dm->AutoSave();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::TBOffenAusgleichenClick()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    auto* rechnung = dynamic_cast<IRechnungAktionen*>(dm->RechnungModule());
    if (!rechnung || !oaZeile(oaListe(dynamic_cast<TDMModuleVater*>(dm->RechnungModule())))) return;
    try {
        QWidget* tab = PageControl()->currentWidget();
        QString kunde;
        if (tab == TSPartei()) kunde = NamedText(oaZeile(dm->TAWohnung), "KUNDE");
        else if (tab == TSKontakt()) kunde = NamedText(oaZeile(dm->TAKontakt), "KUNDE");
        else kunde = NamedText(dm->TAMaster, "KUNDE");
        rechnung->ResetOffen(kunde.trimmed());
        ShowMessageDlg(QStringLiteral("Offene Beträge wurden zurückgesetzt"), TMsgDlgType::Information, mbOK);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::SBObjektadresseClick()
{
    TDMObjektEingabe* dm = GetInputModule();
    // Only the party's address goes back: the property's own invoice recipient is reset by the master
    // tab's button, never as a side effect of the party button.
    if (!dm || PageControl()->currentWidget() != TSPartei()) return;
    try {
        dm->ResetParteiRechnungsperson();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::CopyRecord()
{
    TFOObjektLeistung::CopyRecord();
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm || PageControl()->currentWidget() != TSRechnung()) return;
    if (auto* rechnung = dynamic_cast<IRechnungAktionen*>(dm->RechnungModule())) rechnung->SaveSchemaTexte();
}

void TFOObjekt::PasteRecord()
{
    TFOObjektLeistung::PasteRecord();
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    auto* rechnung = dynamic_cast<IRechnungAktionen*>(dm->RechnungModule());
    if (!rechnung || dm->RechnungModule()->VorlageID().isNull()) return;
    try {
        QWidget* tab = PageControl()->currentWidget();
        if (tab == TSRechnung()) {
            rechnung->CreateFromVorlage(NamedText(dm->TAMaster, "KUNDE").trimmed());
        } else if (tab == TSPartei()) {
            if (data::DataSet* partei = oaZeile(dm->TAWohnung)) rechnung->CreateFromVorlage(NamedText(partei, "KUNDE").trimmed());
        } else if (tab == TSEvidenzen()) {
            rechnung->CreateFromVorlage(NamedText(dm->TAMaster, "KUNDE").trimmed());
            rechnungAnAufgabe();
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

QVariant TFOObjekt::LocatePartei(const QVariant& ParteiID)
{
    TDMObjektEingabe* dm = GetInputModule();
    auto* aufgaben = dm ? dynamic_cast<IEvidenzenObjekt*>(dm->GetEvidenzen()) : nullptr;
    if (!aufgaben) return TFOObjektLeistung::LocatePartei(ParteiID);
    data::DataSet* partei = aufgaben->LocatePartei(ParteiID);
    return partei ? QVariant::fromValue(partei) : QVariant();
}

void TFOObjekt::CallAladin(QAbstractButton* Button)
{
    // The launchers come from the appliance subsystem; without them there is nothing to start.
    if (!CreateFlueCalculationPrograms(*this)) {
        ShowNotAvailable();
        return;
    }
    TFOObjektLeistung::CallAladin(Button);
}

void TFOObjekt::CallEuroKAM(QAbstractButton* Button)
{
    if (!CreateFlueCalculationPrograms(*this)) {
        ShowNotAvailable();
        return;
    }
    TFOObjektLeistung::CallEuroKAM(Button);
}

// ------------------------------------------------------------------------------------ requests

void TFOObjekt::ProvideRecordData(int Kind, QObject* Requester)
{
    TFOObjektLeistung::ProvideRecordData(Kind, Requester);
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    QWidget* tab = PageControl()->currentWidget();
    ObjektAktionen::TFormularDaten daten;
    daten.Objektnummer = NamedText(dm->TAMaster, "NUMMER");
    TDMModuleVater* anlage = dm->GetAnlage();
    daten.Feuerstaette = oaWert(oaQuelle(SRFeuer(), oaDataSet(anlage, "TAFeuer")), "BEZEICHNUNG");
    daten.Messdatum = oaWert(oaDataSet(anlage, "TAEmission"), "DATUM");
    if (tab == TSPartei()) {
        data::DataSet* partei = oaZeile(oaQuelle(SRWohnung(), dm->TAWohnung));
        daten.Parteinummer = partei ? NamedText(partei, "LFDNR") : QString();
        daten.ParteiID = oaWert(partei, "ID");
    }
    if (tab == TSOLE()) daten.Schluessel = oaWert(oaQuelle(SROLE(), oaListe(dm->GetOLE())), "ID");
    else if (tab == TSBefund()) daten.Schluessel = oaWert(oaQuelle(SRBefund(), oaListe(dm->GetBefund())), "ID");
    const QVariantList antwort = ObjektAktionen::FormularContext(Kind, daten);
    if (antwort.isEmpty()) return;
    SendProgramMessageTo(MSG_FORMULAR_CONTEXT, antwort, Requester, this);
}

QString TFOObjekt::GetTextFallback()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return {};
    TDMModuleVater* anlage = dm->GetAnlage();
    data::DataSet* fang = oaQuelle(SRFang(), oaDataSet(anlage, "TAFang"));
    data::DataSet* feuer = oaQuelle(SRFeuer(), oaDataSet(anlage, "TAFeuer"));
    data::DataSet* mangel = SRMangel() ? SRMangel()->DataSet() : nullptr;
    data::DataSet* partei = oaQuelle(SRWohnung(), dm->TAWohnung);
    data::DataSet* erledigt = oaDataSet(dm->GetEvidenzen(), "TADurchgefuehrt");
    QWidget* tab = PageControl()->currentWidget();
    QVariant aktuell;
    if (tab == TSFang()) aktuell = oaWert(fang, "ID");
    else if (tab == TSPartei()) aktuell = oaWert(partei, "ID");
    else if (tab == TSFeuer()) aktuell = oaWert(feuer, "ID");
    else if (tab == TSMangel()) aktuell = oaWert(mangel, "ID");
    else if (tab == TSStamm()) aktuell = oaWert(dm->TAObjekt, "ID");
    else if (tab == TSEvidenzen()) aktuell = oaWert(Source(bitTermine) ? Source(bitTermine)->DataSet() : nullptr, "ID");
    return ObjektAktionen::TextFallback({NamedText(dm->TAMaster, "NUMMER"), oaWert(fang, "ID"), oaWert(feuer, "ID"),
                                         oaWert(oaDataSet(anlage, "TAEmission"), "ID"), oaWert(mangel, "ID"),
                                         oaWert(erledigt, "ERLEDIGTID"), oaWert(partei, "ID"), aktuell});
}

// ------------------------------------------------------------------------------------ documents

QString TFOObjekt::ChooseDocumentFile()
{
    QFileDialog* dialog = OpenDialog();
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setDirectory(ReadDocumentFolder());
    dialog->selectFile(QString());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    const QString name = dialog->selectedFiles().constFirst();
    if (!name.isEmpty() && !QFileInfo::exists(name)) CreateDocumentFile(name);
    return name;
}

void TFOObjekt::CreateDocumentFile(const QString& Name)
{
    ObjektAktionen::CreateDocumentFile(Name, ObjektAktionen::DokumentVorlage());
}

void TFOObjekt::OpenDocument(bool New)
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    data::DataSet* dokumente = dm->TADokument;
    try {
        const QString datei = New ? ChooseDocumentFile() : TDMObjektEingabe::DokumentDatei(NamedText(oaZeile(dokumente), "PFAD"));
        if (datei.isEmpty()) return;
        if (!dokumente->Active()) dokumente->Open();
        if (New) {
            dokumente->Append();
            QString titel = ObjektAktionen::DateiName(datei);
            if (InputQueryText(QStringLiteral("Titel"), titel)) SetNamed(dokumente, "TITEL", titel);
        }
        const QString pfad = ObjektAktionen::DokumentPfad(datei, ReadDocumentFolder());
        if (NamedText(dokumente, "PFAD") != pfad) {
            if (!oaEditing(dokumente)) dokumente->Edit();
            SetNamed(dokumente, "PFAD", pfad);
        }
        if (oaEditing(dokumente)) dokumente->Post();
        ShellOpen(datei);
    } catch (const std::exception& e) {
        if (oaEditing(dokumente)) dokumente->Cancel();
        ShowError(e);
    }
}

void TFOObjekt::GridDokumenteDropFile(const QStringList& Files)
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    data::DataSet* dokumente = dm->TADokument;
    try {
        if (!dokumente->Active()) dokumente->Open();
        for (const QString& datei : Files) {
            dokumente->Append();
            SetNamed(dokumente, "PFAD", ObjektAktionen::DokumentPfad(datei, ReadDocumentFolder()));
            SetNamed(dokumente, "TITEL", ObjektAktionen::DateiName(datei));
            dokumente->Post();
        }
    } catch (const std::exception& e) {
        if (oaEditing(dokumente)) dokumente->Cancel();
        ShowError(e);
    }
}

void TFOObjekt::GridBefundDropFile(const QStringList& Files)
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    try {
        // The dropped files stay where they are.
        for (const QString& datei : Files) dm->ImportDatei(datei, false);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::GridOLEDropFile(const QStringList& Files)
{
    TDMObjektEingabe* dm = GetInputModule();
    TDMModuleVater* ole = dm ? dm->GetOLE() : nullptr;
    if (!ole) {
        ShowNotAvailable();
        return;
    }
    auto* blob = dynamic_cast<IBlobdata*>(ole);
    data::DataSet* skizzen = oaListe(ole);
    try {
        for (const QString& datei : Files) {
            if (!skizzen) break;
            if (!skizzen->Active()) skizzen->Open();
            skizzen->Append();
            SetNamed(skizzen, "NAME", ObjektAktionen::DateiName(datei));
            skizzen->Post();
            if (blob) blob->SaveFileToBlob(datei);
        }
    } catch (const std::exception& e) {
        if (oaEditing(skizzen)) skizzen->Cancel();
        ShowError(e);
    }
}

void TFOObjekt::SPInsert1Click()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    try {
        dm->DokumentAlsBefund(false);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::SPInsertDeleteClick()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    try {
        // The file goes with the next committed save.
        dm->DokumentAlsBefund(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::SBCopy1Click()
{
    if (TDMObjektEingabe* dm = GetInputModule()) dm->CopyBefund();
}

void TFOObjekt::SBPaste1Click()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    try {
        dm->PasteBefund();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::BtnPfadClick()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    if (DetailKind() == dkDokument) {
        const QString datei = TDMObjektEingabe::DokumentDatei(NamedText(oaZeile(dm->TADokument), "PFAD"));
        if (!datei.isEmpty()) ShowFileInExplorer(datei);
    } else if (DetailKind() == dkBefund) {
        befundDateien([this](IBefundDateien& befund) {
            const QString datei = befund.BefundAlsDatei();
            if (!datei.isEmpty()) ShowFileInExplorer(datei);
        });
    }
}

void TFOObjekt::befundDateien(const std::function<void(IBefundDateien&)>& Aktion)
{
    TDMObjektEingabe* dm = GetInputModule();
    auto* befund = dm ? dynamic_cast<IBefundDateien*>(dm->GetBefund()) : nullptr;
    if (!befund) {
        // Findings on disk belong to the findings module of the inspections subsystem.
        ShowNotAvailable();
        return;
    }
    try {
        Aktion(*befund);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::BtnObjVerzClick()
{
    befundDateien([](IBefundDateien& befund) {
        const QString ordner = befund.BefundeAlsDateien(QString());
        if (!ordner.isEmpty()) ShowFolderInExplorer(ordner);
    });
}

void TFOObjekt::BtnFotoClick()
{
    befundDateien([](IBefundDateien& befund) {
        const QString ordner = befund.BefundeAlsDateien(QStringLiteral("FOTO"));
        if (!ordner.isEmpty()) ShowFolderInExplorer(ordner);
    });
}

void TFOObjekt::BtnRequestBefundClick()
{
    befundDateien([](IBefundDateien& befund) { befund.RequestBefund(); });
}

void TFOObjekt::BtnSketchClick()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    ObjektAktionen::StartSketchProgram(GetAppPath(apApplication), QCoreApplication::arguments(),
                                       NamedText(dm->TAMaster, "NUMMER"), GetConfigName());
}

void TFOObjekt::BtnFeuerbeschauClick()
{
    TDMObjektEingabe* dm = GetInputModule();
    TZPMessageHandler* bus = ProgramMessageHandler();
    if (!dm || !bus) return;
    TZPMessage m;
    m.Msg = MSG_OPEN_FEUERBESCHAU;
    m.Sender = this;
    m.Data = dm;
    bus->Dispatch(m);
}

// ------------------------------------------------------------------------------------ special work

void TFOObjekt::BtnEStatusClick()
{
    data::DataSet* aufgabe = aktuelleAufgabe();
    if (!aufgabe || !aufgabe->FindField(QStringLiteral("STATUSID")) || !aufgabe->FindField(QStringLiteral("ERLEDIGTID")))
        return;
    const QVariant erledigt = NamedValue(aufgabe, "ERLEDIGTID");
    if (erledigt.toInt() <= 0) {
        ShowMessageDlg(QStringLiteral("Aufgabe/Termin noch nicht durchgeführt!"), TMsgDlgType::Error, mbOK);
        return;
    }
    TMSStatus dialog(this);
    dialog.SetStatus(NamedValue(aufgabe, "STATUSID").toInt());
    if (dialog.exec() != QDialog::Accepted) return;
    const int status = dialog.GetStatus();
    if (status <= 0) return;
    try {
        auto* aufgaben = dynamic_cast<IEvidenzenObjekt*>(GetInputModule()->GetEvidenzen());
        aufgaben->SetStatus(erledigt, status);
        aufgaben->ReopenAufgaben();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::FRInputEvidenzDBDurchDatumDblClick()
{
    TDMObjektEingabe* dm = GetInputModule();
    data::DataSet* aufgabe = aktuelleAufgabe();
    if (!dm || !aufgabe) return;
    std::unique_ptr<ITerminErledigtDialog> dialog(
        CreateNeighbour<ITerminErledigtDialog>(QStringLiteral("TMSTerminErledigt"), this));
    if (!dialog) return;
    try {
        dialog->SetTermine(dynamic_cast<ITermine*>(dm->TermineModule()));
        dialog->SetObjekt(NamedText(dm->TAMaster, "NUMMER"), NamedValue(aufgabe, "ERLEDIGTID"));
        dialog->SetTerminStatus(NamedValue(aufgabe, "STATUSID"));
        dialog->SetUText(NamedText(aufgabe, "UTEXT"));
        dialog->ShowErledigung(aufgabe);
        if (dialog->Execute() == mrTerminRetry)
            if (auto* aufgaben = dynamic_cast<IEvidenzenObjekt*>(dm->GetEvidenzen())) aufgaben->ReopenAufgaben();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::FREvidenzenRBEAClick()
{
    if (PageControl()->currentWidget() != TSEvidenzen()) return;
    if (m_evidenzenFrame) m_evidenzenFrame->ShowCheckedList();
    if (SRDurchgefuehrteAufgaben()) SRDurchgefuehrteAufgaben()->SetActive(true);
    if (GridTermine() && SRDurchgefuehrteAufgaben()) GridTermine()->SetDataSource(SRDurchgefuehrteAufgaben());
}

// ------------------------------------------------------------------------------------ auxiliary windows

QWidget* TFOObjekt::hilfsfenster(QPointer<QWidget>& Slot, const char* ClassName, const char* Caption)
{
    if (Slot) return Slot;
    IObjektHilfsfenster* fenster = CreateNeighbour<IObjektHilfsfenster>(QString::fromLatin1(ClassName), this);
    if (!fenster) return nullptr;
    Slot = fenster->Fenster();
    Slot->setWindowTitle(QString::fromUtf8(Caption));
    TDMObjektEingabe* dm = GetInputModule();
    const QByteArray name(ClassName);
    if (name == "TFOObjektTermine") fenster->Binden(dm ? dm->GetTerminChange() : nullptr, nullptr);
    else if (name == "TFOObjektPreise") fenster->Binden(dm ? dm->GetObjektPreise() : nullptr, nullptr);
    else fenster->Binden(nullptr, dm ? dm->TAObjekt : nullptr);
    return Slot;
}

QWidget* TFOObjekt::GetTermineWindow()
{
    return hilfsfenster(m_termineWindow, "TFOObjektTermine", "Termine");
}

void TFOObjekt::ShowTermineWindow()
{
    if (QWidget* fenster = GetTermineWindow()) fenster->show();
}

bool TFOObjekt::IsTermineWindowVisible()
{
    return m_termineWindow && m_termineWindow->isVisible();
}

QWidget* TFOObjekt::GetPreiseWindow()
{
    return hilfsfenster(m_preiseWindow, "TFOObjektPreise", "Preise");
}

void TFOObjekt::ShowPreiseWindow()
{
    if (QWidget* fenster = GetPreiseWindow()) fenster->show();
}

QWidget* TFOObjekt::GetKehrplanTextWindow()
{
    return hilfsfenster(m_kehrplanTextWindow, "TFOKehrplanText", "Kehrplantexte");
}

void TFOObjekt::BtnKPTextVorhClick()
{
    if (QWidget* fenster = GetKehrplanTextWindow()) fenster->show();
}
