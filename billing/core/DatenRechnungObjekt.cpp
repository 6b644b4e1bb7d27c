#include "billing/core/DatenRechnungObjekt.h"

#include "billing/core/DatenAusbuchen.h"
#include "billing/core/DatenExecRechnung.h"
#include "billing/core/DatenMahnung.h"
#include "foundation/Arbeitsdatum.h"
#include "foundation/MessageDlg.h"
#include "foundation/MessageIds.h"
#include "foundation/ModuleRegistry.h"
#include "foundation/NamedFields.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TZPMessageHandler.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
#include "foundation/ZPFields.h"
#include "foundation/ZPFilter.h"
#include "foundation/ZPQuery.h"
#include "foundation/ZPTransaction.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/engine/DatenPreise.h"

#include <QWidget>

namespace {

constexpr int kOptionRechSort = 37;
// The customer account: debits charge the customer, credits are payments and credit notes.
constexpr int kKundenkonto = 159;
// The e-mail permission bits that mark an e-mail invoice.
constexpr int kEmailRechnung = 0x01;
constexpr int kEmailRechnungAlt = 0x80;

const QString kNichtVerfuegbar = QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.");

// The columns of an invoice of the property; Konto is the alias the account columns are read from (the view
// carries them, the refresh reads the account table).
QString roSpalten(const QString& Konto)
{
    return QStringLiteral(
               "SELECT OA.OBJEKT, OA.RECHNUNG, OA.BETRAG, OA.ARBEITSGRUPPE, OA.UST AS OBJ_UST, OA.ANREDE, "
               "u_Str2Name(OA.Titel, OA.Vorname, OA.Name1) TitelName, OA.NAME2, OA.NAME3, "
               "u_Str2Adresse(OA.Strasse, OA.HNR, OA.HNRTxt) Adresse, OA.PLZ, OA.ORT, OA.STAAT, "
               "OA.BESTELLDATUM, "
               "OA.BESTELLUNG1, OA.BESTELLUNG2, OA.BESTELLUNG3, OA.BESTELLUNG4, R.ID, R.JAHR, R.FIRMA, "
               "R.RECHNR, "
               "R.ZAHLUNGSART, R.KUNDE, R.DATUM, R.RECHNUNGART, R.BANK, R.LIEFERDATUM, R.BANKEINZUG, "
               "R.NETTOBETRAG AS NETTO, R.UST, R.EKSUMME, R.RENR, R.EXTRARECHNUNG, R.SAMMELRECHNUNG, "
               "R.RECHNUNGSBETRAG, R.TEXT, R.VERZUGSZINSEN, R.MAHNSPESEN, R.STATUS, R.DRUCKSTATUS, "
               "R.FAELLIG, "
               "R.VONMONAT, R.OBJGEBMONAT, R.BISMONAT, R.UEBERNOMMEN, R.SAMMELNR, R.KUNDEANREDE, "
               "u_Str2Name(R.KUNDETitel, R.KUNDEVorname, R.KUNDEName1) KUNDETitelName, R.KUNDETITEL, "
               "R.KUNDEVORNAME, R.KUNDENAME1, R.KUNDENAME2, R.KUNDENAME3, R.KUNDEEMAIL, "
               "R.KUNDEEMAILPERMISSION, "
               "u_Str2Adresse(R.KUNDEStrasse, R.KUNDEHNR, R.KUNDEHNRTxt) KUNDEAdresse, "
               "u_Str2HausNr(R.KUNDEHNR, R.KUNDEHNRTxt) KUNDEHausNr, R.KUNDESTRASSE, R.KUNDEHNR, "
               "R.KUNDEHNRTXT, "
               "R.KUNDEPLZ, R.KUNDEORT, R.KUNDESTAAT, R.FUSSTEXT, R.BEITEXT, R.SKONTO, R.RUECKSTAND, "
               "R.MAHNUNGID, "
               "R.KUNDEBLZ, R.KUNDEKTONR, R.ERTRAGSGRUPPE, R.MANDATID, %1.ERLOES_SOLL, %1.UST_SOLL, "
               "%1.BERICHTIGUNG, %1.BERICHTIGUNGSBETRAG, %1.ERLOES_HABEN, %1.UST_HABEN, %1.Offen AS "
               "RK_OFFEN, "
               "%1.EINGANG, %1.INKASSO, %1.SOLL, %1.HABEN, %1.SALDO, %1.RK_UST AS RKUST, %1.RK_MAHNSPESEN, "
               "%1.RK_VERZUGSZINSEN, SP.DATUMUNTERSCHRIFT, SP.IBAN, SP.BIC, B.ID AS EZID, B.JAHR AS EZJAHR, "
               "B.LFDNR AS EZLFDNR, B.DATEINAME AS EZDATEI, B.DATUM AS EZDATUM ")
        .arg(Konto);
}

const QString kBuchungSpalten = QStringLiteral(
    "SELECT B.DATUM, B.TEXT, B.BELEGNR, B.FIRMA, B.BETRAG, B.UST, B.BRUTTO, K.Bezeichnung AS KONTONAME, "
    "K.Nummer AS KONTONR, K.UST_PROZ FROM Buchung B JOIN Kontoname K ON ");

TZPDataSet* roDataSet(QObject* owner, const char* name, const QString& sql)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    return ds;
}

TZPDataSource* roDetailSource(QObject* owner, const char* name, data::DataSet* master)
{
    auto* source = new TZPDataSource(owner);
    source->setObjectName(QString::fromLatin1(name));
    source->SetDataSet(master);
    // The invoice window switches on the source of the page it shows.
    source->SetActive(false);
    return source;
}

TZPQuery* roQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* query = new TZPQuery(owner);
    query->setObjectName(QString::fromLatin1(name));
    query->SetSQL(sql);
    return query;
}

double roZahl(const data::DataSet* ds, const char* name)
{
    const data::Field* f = NamedField(ds, name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

bool roBearbeitet(const data::DataSet* ds)
{
    return ds->Active() &&
           (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

} // namespace

TDMRechnungObjekt::TDMRechnungObjekt(QObject* owner) : TDMRechnungErstellen(owner)
{
    setObjectName(QStringLiteral("DMRechnungObjekt"));

    TAMaster->SetSelectSQL(
        roSpalten(QStringLiteral("R")) +
        QStringLiteral("FROM Objektabrechnung OA LEFT JOIN VW_Rechnung R ON OA.Rechnung=R.ID "
                       "LEFT JOIN Bankeinzug B ON R.Bankeinzug=B.ID LEFT JOIN SEPAMandat SP ON "
                       "R.MandatID=SP.ID WHERE OA.Objekt=:Nummer AND R.ID IS NOT NULL "
                       "ORDER BY R.ID DESC"));
    // From the tables: a row changed by a procedure is read as it is now, without the view.
    TAMaster->SetRefreshSQL(
        roSpalten(QStringLiteral("RK")) +
        QStringLiteral("FROM Objektabrechnung OA JOIN Rechnung R ON OA.Rechnung=R.ID LEFT JOIN "
                       "Rechnungskonto RK ON R.ID=RK.ID LEFT JOIN Bankeinzug B ON "
                       "R.Bankeinzug=B.ID LEFT JOIN SEPAMandat SP ON R.MandatID=SP.ID "
                       "WHERE OA.Objekt=:OLD_OBJEKT AND OA.Rechnung=:OLD_RECHNUNG"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE RECHNUNG SET KUNDE = :KUNDE, DATUM = :DATUM, RECHNUNGART = :RECHNUNGART, BANK = :BANK, "
        "LIEFERDATUM = :LIEFERDATUM, BANKEINZUG = :BANKEINZUG, ZAHLUNGSART = :ZAHLUNGSART, TEXT = :TEXT, "
        "ERTRAGSGRUPPE = :ERTRAGSGRUPPE, FAELLIG = :FAELLIG, VONMONAT = :VONMONAT, BISMONAT = :BISMONAT, "
        "STATUS = :STATUS, DRUCKSTATUS = :DRUCKSTATUS, KUNDEANREDE = :KUNDEANREDE, KUNDETITEL = :KUNDETITEL, "
        "KUNDEVORNAME = :KUNDEVORNAME, KUNDENAME1 = :KUNDENAME1, KUNDENAME2 = :KUNDENAME2, KUNDENAME3 = "
        ":KUNDENAME3, KUNDESTRASSE = :KUNDESTRASSE, KUNDEHNR = :KUNDEHNR, KUNDEHNRTXT = :KUNDEHNRTXT, "
        "KUNDEPLZ = "
        ":KUNDEPLZ, KUNDEORT = :KUNDEORT, KUNDESTAAT = :KUNDESTAAT, KUNDEEMAIL = :KUNDEEMAIL, FUSSTEXT = "
        ":FUSSTEXT, KUNDEEMAILPERMISSION = :KUNDEEMAILPERMISSION, BEITEXT = :BEITEXT, SAMMELNR = :SAMMELNR, "
        "SKONTO = :SKONTO WHERE ID = :OLD_ID"));
    TAMaster->AddField<data::StringField>(QStringLiteral("StrArt"), data::FieldKind::Calculated)->SetSize(20);
    TAMaster->AddField<TZPCurrencyField>(QStringLiteral("ObjBetrag"), data::FieldKind::Calculated);
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    TALeistAbr->AfterInsert = [this](data::DataSet& ds) { TALeistAbrAfterInsert(ds); };

    SMBuchung = roDetailSource(this, "SMBuchung", TAMaster);
    TABuchung =
        roDataSet(this, "TABuchung",
                  QStringLiteral("SELECT B.ID, B.DATUM, B.FIRMA, B.BUCHUNGSART, B.BELEGNR, B.TEXT, B.KUNDE, "
                                 "B.SOLLNR, B.SOLLBEZ, B.HABENNR, B.HABENBEZ, B.BETRAG, B.UST, B.BRUTTO, "
                                 "B.RECHNUNG, B.BUCHUNGSTEXT FROM Buchungsjournal B WHERE Rechnung=:Rechnung "
                                 "ORDER BY B.Datum, B.ID"));
    TABuchung->SetDeleteSQL(QStringLiteral("DELETE FROM BUCHUNG WHERE ID = :OLD_ID"));
    TABuchung->SetDataSource(SMBuchung);
    TABuchung->AfterOpen = [this](data::DataSet&) {
        if (data::Field* betrag = NamedField(TABuchung, "BETRAG")) betrag->SetTag(1);
    };

    SMSollHaben = roDetailSource(this, "SMSollHaben", TAMaster);
    TASollbuchung = roDataSet(this, "TASollbuchung",
                              kBuchungSpalten + QStringLiteral("K.ID=B.HabenKto WHERE Rechnung=:Rechnung AND "
                                                               "B.SollKto=%1 ORDER BY B.DATUM, B.ID")
                                                    .arg(kKundenkonto));
    TAHabenbuchung = roDataSet(this, "TAHabenbuchung",
                               kBuchungSpalten + QStringLiteral("K.ID=B.SollKto WHERE Rechnung=:Rechnung AND "
                                                                "B.HabenKto=%1 ORDER BY B.DATUM, B.ID")
                                                     .arg(kKundenkonto));
    for (TZPDataSet* ds : {TASollbuchung, TAHabenbuchung}) {
        ds->SetDataSource(SMSollHaben);
        ds->AddField<data::StringField>(QStringLiteral("Konto"), data::FieldKind::Calculated)->SetSize(50);
        ds->OnCalcFields = [this](data::DataSet& d) { TASollbuchungCalcFields(d); };
    }

    SRMahnung = roDetailSource(this, "SRMahnung", TAMaster);
    TAMahnung =
        roDataSet(this, "TAMahnung",
                  QStringLiteral("SELECT MR.MAHNUNGID, MR.RECHNUNGID, MR.SALDO, MR.MAHNSPESEN, MR.MAHNSTUFE, "
                                 "MR.VERZUGSZINSEN, M.KUNDE, M.DATUM, M.DRUCKDATUM, MR.GEDRUCKT, M.FIRMA "
                                 "FROM Mahnung_Rechnung MR JOIN Mahnung M ON MR.MahnungID=M.ID "
                                 "WHERE MR.RechnungID=:Rechnung ORDER BY M.Datum"));
    TAMahnung->SetRefreshSQL(QStringLiteral(
        "SELECT MR.MAHNUNGID, MR.RECHNUNGID, MR.SALDO, MR.MAHNSPESEN, MR.MAHNSTUFE, MR.VERZUGSZINSEN, "
        "M.KUNDE, "
        "M.DATUM, M.DRUCKDATUM, MR.GEDRUCKT, M.FIRMA FROM Mahnung_Rechnung MR JOIN Mahnung M ON "
        "MR.MahnungID=M.ID WHERE MR.MahnungID=:OLD_MAHNUNGID AND MR.RechnungID=:OLD_RECHNUNGID"));
    TAMahnung->SetUpdateSQL(QStringLiteral(
        "UPDATE MAHNUNG_RECHNUNG SET GEDRUCKT = :GEDRUCKT, MAHNSPESEN = :MAHNSPESEN, MAHNSTUFE = :MAHNSTUFE, "
        "VERZUGSZINSEN = :VERZUGSZINSEN WHERE MAHNUNGID = :OLD_MAHNUNGID AND RECHNUNGID = :OLD_RECHNUNGID"));
    TAMahnung->SetDeleteSQL(QStringLiteral(
        "DELETE FROM MAHNUNG_RECHNUNG WHERE MAHNUNGID = :OLD_MAHNUNGID AND RECHNUNGID = :OLD_RECHNUNGID"));
    TAMahnung->SetDataSource(SRMahnung);
    TAMahnung->AddField<TZPCurrencyField>(QStringLiteral("Offen"), data::FieldKind::Calculated);
    TAMahnung->OnCalcFields = [this](data::DataSet& ds) { TAMahnungCalcFields(ds); };
    TAMahnung->AfterOpen = [this](data::DataSet&) {
        if (data::Field* gedruckt = NamedField(TAMahnung, "GEDRUCKT"))
            gedruckt->SetDefaultExpression(QStringLiteral("'N'"));
    };
    // The invoice's balance follows its dunnings.
    TAMahnung->AfterPost = [this](data::DataSet&) { refreshRow(); };
    TAMahnung->AfterDelete = [this](data::DataSet&) { refreshRow(); };

    for (TZPDataSet* ds : {TABuchung, TAMahnung}) {
        ds->OnPostError = [this](data::DataSet& d, const std::exception& e, data::DataAction& a) {
            OnPostError(d, e, a);
        };
        ds->OnDeleteError = [this](data::DataSet& d, const std::exception& e, data::DataAction& a) {
            OnDeleteError(d, e, a);
        };
    }
    for (TZPDataSet* ds : {TAMaster, TABuchung, TAMahnung, TASollbuchung, TAHabenbuchung})
        ds->OnChange = [this](QObject* sender) {
            StateChange(sender);
            SendCaption();
        };

    SPGetSchuld = roQuery(
        this, "SPGetSchuld",
        QStringLiteral("SELECT SALDO FROM Get_FaelligesSaldo(:Kunde, 'NOW', :Firma, :SammelNr, 'N')"));
    SPBestellung = roQuery(this, "SPBestellung",
                           QStringLiteral("UPDATE Objektabrechnung SET Bestellung1=:Bestellung1, "
                                          "Bestellung2=:Bestellung2, Bestellung3=:Bestellung3, "
                                          "Bestellung4=:Bestellung4, BestellDatum=:BestellDatum "
                                          "WHERE Objekt=:Objekt AND Rechnung=:RECHNUNG"));
    SPBestellung->SetAutoStartTransaction(true);
    SPKundenRabatt =
        roQuery(this, "SPKundenRabatt", QStringLiteral("SELECT RABATT FROM KUNDE WHERE NUMMER=:Kunde"));
    SPKundenRabatt->SetAutoStartTransaction(true);

    FLTRechnung = new TZPFilter(this);
    FLTRechnung->setObjectName(QStringLiteral("FLTRechnung"));
    // Its own group: its conditions add to those of FLTMaster (the customer filter).
    FLTRechnung->SetGroupIndex(1);
    FLTRechnung->SetDataSet(TAMaster);
    FLTRechnung->SetActive(true);
    ORDRechnung = new TZPOrder(this);
    ORDRechnung->setObjectName(QStringLiteral("ORDRechnung"));
    ORDRechnung->SetDataSet(TAMaster);
    ORDRechnung->SetUseLocalSorting(false);

    ManuellDatum = ProgramNow().date();
    ManuellRechnungskreis = GetRechnungskreis(false);

    ApplyTransaction(Transaction());
    if (ReadTransaction()) ApplyReadTransaction(ReadTransaction());
}

TDMRechnungObjekt::~TDMRechnungObjekt()
{
    m_storno = nullptr;
    m_stornoWindow.reset();
    m_rechnungFenster = nullptr;
    m_rechnungWindow.reset();
    delete m_mahnung;
    m_mahnung = nullptr;
    delete m_schema;
    m_schema = nullptr;
    delete m_ausbuchen;
    m_ausbuchen = nullptr;
}

void TDMRechnungObjekt::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMRechnungErstellen::ApplyTransaction(Transaction);
    if (!TABuchung) return; // during the base's construction
    if (m_schema) m_schema->SetTransaction(Transaction);
    if (m_mahnung) m_mahnung->SetTransaction(Transaction);
    if (m_ausbuchen) m_ausbuchen->SetTransaction(Transaction);
    for (TZPQuery* query : {SPGetSchuld, SPBestellung, SPKundenRabatt})
        query->SetTransaction(Transaction);
    for (TZPDataSet* ds : {TABuchung, TAMahnung, TASollbuchung, TAHabenbuchung})
        ds->SetTransaction(Transaction);
}

void TDMRechnungObjekt::OptionChanged(int Number, const QVariant& Value)
{
    TDMRechnungErstellen::OptionChanged(Number, Value);
    if (Number == kOptionRechSort) SetRechnungOrder(Value.toString() == QLatin1String("J"));
}

void TDMRechnungObjekt::PostEdits()
{
    TDMRechnungErstellen::PostEdits();
    if (roBearbeitet(TALeistAbr)) TALeistAbr->Post();
    if (roBearbeitet(TAMaster)) TAMaster->Post();
}

void TDMRechnungObjekt::KontenChanged() {}

void TDMRechnungObjekt::SetRechnungOrder(bool ByDate)
{
    ORDRechnung->BeginUpdate();
    try {
        ORDRechnung->ClearOrder();
        if (ByDate) ORDRechnung->AddOrderField(QStringLiteral("R.DATUM"), false);
        ORDRechnung->AddOrderField(QStringLiteral("R.ID"), false);
        ORDRechnung->SetActive(true);
        ORDRechnung->EndUpdate();
    } catch (...) {
        // The list keeps the order of its own statement.
        ORDRechnung->EndUpdate();
        ORDRechnung->SetActive(false);
    }
}

// ---- operations

void TDMRechnungObjekt::ShowRechnung()
{
    OpenLines();
    if (!m_rechnungWindow) {
        m_rechnungWindow.reset(CreateWindowOfClass(QStringLiteral("TFORechnungSingle"), nullptr));
        m_rechnungFenster = dynamic_cast<IRechnungSingleFenster*>(m_rechnungWindow.get());
        if (!m_rechnungFenster) m_rechnungWindow.reset();
    }
    if (!m_rechnungFenster) {
        MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
        return;
    }
    m_rechnungFenster->BindModule(this);
    if (listeLeer()) return;
    OpenLines();
    m_rechnungFenster->ShowModal();
    if (TAMaster->Active()) TAMaster->Refresh();
}

bool TDMRechnungObjekt::StornoRechnung()
{
    if (listeLeer()) return false;
    if (roZahl(TAMaster, "HABEN") != 0) {
        MessageDlg(QStringLiteral("Rechnungen mit Habenbuchung können NICHT mehr storniert werden.\n"
                                  "Abhilfe: Führen Sie eine manuelle Buchung durch."),
                   TMsgDlgType::Error, mbOK);
        return false;
    }
    IStornoDialog* dialog = stornoDialog();
    if (!dialog) {
        MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
        return false;
    }
    dialog->Vorbereiten(ProgramNow().date());
    if (!dialog->Execute()) return false;
    const QDate datum = dialog->Datum();
    if (!datum.isValid()) {
        MessageDlg(
            QStringLiteral("Das Stornodatum ist kein gültiges Datum. Die Rechnung wurde nicht storniert."),
            TMsgDlgType::Error, mbOK);
        return false;
    }
    PostEdits();
    if (!Transaction()->Active()) Transaction()->StartTransaction();
    DMExecRechnung->ExecRechnungStornieren(NamedValue(TAMaster, "RECHNUNG").toInt(), dialog->Grund(),
                                           QDateTime(datum, QTime(0, 0)));
    SetModified(true);
    refreshRow();
    SendCaption();
    return true;
}

void TDMRechnungObjekt::CreateMahnungEinzeln()
{
    if (listeLeer()) return;
    const data::Field* faellig = NamedField(TAMaster, "FAELLIG");
    const QDate faelligAm = faellig && !faellig->IsNull() ? faellig->AsDateTime().date() : QDate();
    if (faelligAm.isValid() && ProgramNow().date() < faelligAm) {
        MessageDlg(QStringLiteral("Rechnung ist noch nicht fällig !"), TMsgDlgType::Error, mbOK);
        return;
    }
    const Currency saldo = Currency::fromDouble(roZahl(TAMaster, "SALDO"));
    if (saldo < Currency::fromDouble(0.01)) {
        MessageDlg(QStringLiteral("Rechnung bereits ausgebucht, kein Saldo offen "), TMsgDlgType::Error,
                   mbOK);
        return;
    }
    PostEdits();
    mahnung()->CreateMahnung(NamedValue(TAMaster, "ID").toInt(), NamedValue(TAMaster, "FIRMA").toInt(), true,
                             true, saldo, NamedText(TAMaster, "RECHNUNGART"), faelligAm);
    SendCaption();
    refreshRow();
    TAMahnung->Close();
}

void TDMRechnungObjekt::AusbuchenRechnung()
{
    if (listeLeer()) return;
    PostEdits();
    ausbuchen()->AusbuchenMitDialog(NamedValue(TAMaster, "JAHR").toInt(),
                                    NamedValue(TAMaster, "FIRMA").toInt(),
                                    NamedValue(TAMaster, "RECHNR").toInt());
    if (TABuchung->Active()) ReopenDataSet(TABuchung);
    SetModified(true);
    refreshRow();
    SendCaption();
}

void TDMRechnungObjekt::RefreshRechAdr()
{
    if (listeLeer()) return;
    PostEdits();
    DMExecRechnung->ExecRechAdrAktualisieren(NamedValue(TAMaster, "ID").toInt());
    SendCaption();
    refreshRow();
}

void TDMRechnungObjekt::AusgleichenRechnungen(int VonID, int NachID, int NachFirma, int VonFirma)
{
    PostEdits();
    DMExecRechnung->ExecRechnungenAusgleichen(VonID, NachID, VonFirma, NachFirma);
    SendCaption();
    reopenList();
}

void TDMRechnungObjekt::ResetOffen(const QString& Kunde)
{
    PostEdits();
    DMExecRechnung->ExecResetOffen(Kunde);
    reopenList();
}

void TDMRechnungObjekt::SwitchEmailRechnung()
{
    if (listeLeer() || !NamedText(TAMaster, "KUNDEEMAIL").contains(QLatin1Char('@'))) return;
    const int erlaubnis = NamedValue(TAMaster, "KUNDEEMAILPERMISSION").toInt();
    if (!roBearbeitet(TAMaster)) TAMaster->Edit();
    SetNamed(TAMaster, "KUNDEEMAILPERMISSION", (erlaubnis & (kEmailRechnung | kEmailRechnungAlt)) ? 0 : 1);
    TAMaster->Post();
}

TDMModuleVater* TDMRechnungObjekt::GetSchema()
{
    if (!m_schema) {
        m_schema = CreateModuleOfClass(QStringLiteral("TDMSchema"), this);
        if (m_schema) {
            m_schema->SetTransaction(Transaction());
            if (ReadTransaction()) m_schema->SetReadTransaction(ReadTransaction());
        }
    }
    if (!m_schema) MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
    return m_schema;
}

void TDMRechnungObjekt::SetZahlungsart(int RechID, int Zahlungsart)
{
    TDMRechnungErstellen::SetZahlungsart(RechID, Zahlungsart);
    refreshRow();
}

void TDMRechnungObjekt::SendCaption()
{
    if (listeLeer()) return;
    SendProgramMessage(MSG_CAPTION, NamedText(TAMaster, "OBJEKT") + u' ' + NamedText(TAMaster, "TITELNAME"),
                       this);
}

// ---- the object window's seams

IPreisEngine* TDMRechnungObjekt::GetPreise()
{
    return Preise;
}

bool TDMRechnungObjekt::CreateRechnungEinzeln(data::DataSet* Listenzeile, int Art)
{
    Q_UNUSED(Listenzeile);
    Q_UNUSED(Art);
    return false;
}

bool TDMRechnungObjekt::RechnungenErstellt() const
{
    return TDMRechnung::RechnungenErstellt;
}

QVariant TDMRechnungObjekt::AktuelleRechnungID()
{
    if (listeLeer()) return {};
    return NamedValue(TAMaster, "ID");
}

QVariantList TDMRechnungObjekt::MahnungIDs()
{
    QVariantList ids;
    if (listeLeer()) return ids;
    const bool an = SRMahnung->Active();
    SRMahnung->SetActive(true);
    ReopenDataSet(TAMahnung);
    for (TAMahnung->First(); !TAMahnung->Eof(); TAMahnung->Next())
        ids << NamedValue(TAMahnung, "MAHNUNGID");
    TAMahnung->First();
    SRMahnung->SetActive(an);
    return ids;
}

void TDMRechnungObjekt::SetExtraRechnung(bool Ein)
{
    ExtraRechnung = Ein;
}

void TDMRechnungObjekt::RechnungUebernehmen()
{
    TakeOverRechnung();
    SendCaption();
}

void TDMRechnungObjekt::RechnungAusbuchen()
{
    AusbuchenRechnung();
}

bool TDMRechnungObjekt::RechnungStornieren()
{
    return StornoRechnung();
}

void TDMRechnungObjekt::RechnungMahnen()
{
    CreateMahnungEinzeln();
}

void TDMRechnungObjekt::DeleteRechnung()
{
    TDMRechnungErstellen::DeleteRechnung();
    SendCaption();
}

void TDMRechnungObjekt::RechnungsadresseAktualisieren()
{
    RefreshRechAdr();
}

void TDMRechnungObjekt::EmailPapierUmschalten()
{
    SwitchEmailRechnung();
}

void TDMRechnungObjekt::OffenVerrechnen(const QVariant& VonID, const QVariant& NachID,
                                        const QVariant& NachFirma, const QVariant& VonFirma)
{
    AusgleichenRechnungen(VonID.toInt(), NachID.toInt(), NachFirma.toInt(), VonFirma.toInt());
}

QVariant TDMRechnungObjekt::VorlageID() const
{
    return TDMBasisRechnung::VorlageID;
}

QVariant TDMRechnungObjekt::NeueRechnungID() const
{
    // Set by the manual creation and the copy from a template, which are not built yet.
    return {};
}

void TDMRechnungObjekt::SaveSchemaTexte()
{
    TDMBasisRechnung::SaveSchemaTexte();
}

void TDMRechnungObjekt::RechnungAusVorlage(const QString& Kunde)
{
    TDMBasisRechnung* basis = this;
    basis->CreateFromVorlage(Kunde);
}

// ---- handlers

void TDMRechnungObjekt::TAMasterCalcFields(data::DataSet& DataSet)
{
    TDMRechnungErstellen::TAMasterCalcFields(DataSet);
    SetNamed(
        DataSet, "ObjBetrag",
        (Currency::fromDouble(roZahl(&DataSet, "BETRAG")) + Currency::fromDouble(roZahl(&DataSet, "OBJ_UST")))
            .toDouble());
    SetNamed(DataSet, "Spesen",
             (Currency::fromDouble(roZahl(&DataSet, "MAHNSPESEN")) +
              Currency::fromDouble(roZahl(&DataSet, "VERZUGSZINSEN")))
                 .toDouble());
    SetNamed(DataSet, "StrArt",
             ArtText(NamedText(DataSet, "EXTRARECHNUNG"), NamedText(DataSet, "SAMMELRECHNUNG"),
                     NamedText(DataSet, "SAMMELNR")));
    SetNamed(DataSet, "StrMahnung", MahnungText(NamedText(DataSet, "RECHNUNGART")));
    const data::Field* datum = NamedField(DataSet, "EZDATUM");
    QString kurz, lang;
    BankeinzugTexte(NamedValue(DataSet, "EZID"), NamedValue(DataSet, "ZAHLUNGSART").toInt(),
                    NamedValue(DataSet, "EZLFDNR"), NamedValue(DataSet, "EZJAHR"),
                    datum && !datum->IsNull() ? datum->AsDateTime().date() : QDate(), kurz, lang);
    SetNamed(DataSet, "StrBankeinzugKurz", kurz);
    SetNamed(DataSet, "StrBankeinzugLang", lang);
}

QString TDMRechnungObjekt::ArtText(const QString& Extrarechnung, const QString& Sammelrechnung,
                                   const QString& SammelNr)
{
    if (Extrarechnung == QLatin1String("J")) return QStringLiteral("Extra");
    if (Extrarechnung == QLatin1String("X")) return QStringLiteral("Teil");
    if (Sammelrechnung == QLatin1String("J")) return QStringLiteral("SNr: ") + SammelNr;
    return {};
}

QString TDMRechnungObjekt::MahnungText(const QString& Rechnungsart)
{
    if (Rechnungsart == QLatin1String("1")) return QStringLiteral("1. Mahnung");
    if (Rechnungsart == QLatin1String("2")) return QStringLiteral("2. Mahnung");
    if (Rechnungsart == QLatin1String("3")) return QStringLiteral("3. Mahnung");
    if (Rechnungsart == QLatin1String("I")) return QStringLiteral("Inkasso");
    return {};
}

void TDMRechnungObjekt::BankeinzugTexte(const QVariant& EZID, int Zahlungsart, const QVariant& LfdNr,
                                        const QVariant& Jahr, const QDate& Datum, QString& Kurz,
                                        QString& Lang)
{
    Kurz.clear();
    Lang.clear();
    if (EZID.isNull()) {
        if (Zahlungsart == 1) {
            Kurz = QStringLiteral("Einzug nicht erstellt");
            Lang = QStringLiteral("Bankeinzug wurde noch nicht erstellt");
        }
        return;
    }
    const QString datum = Datum.toString(QStringLiteral("dd.MM.yyyy"));
    Kurz = LfdNr.toString() + u'-' + datum;
    Lang =
        QStringLiteral("Bankeinzug Nr %1-%2 vom %3 in Datei").arg(LfdNr.toString(), Jahr.toString(), datum);
}

void TDMRechnungObjekt::TAMasterBeforePost(data::DataSet& DataSet)
{
    bool geaendert = false;
    for (const char* name : {"BESTELLUNG1", "BESTELLUNG2", "BESTELLUNG3", "BESTELLUNG4", "BESTELLDATUM"}) {
        const data::Field* f = NamedField(DataSet, name);
        if (f && f->Value() != f->OldValue()) geaendert = true;
    }
    if (!geaendert) return;
    for (const char* name : {"BESTELLUNG1", "BESTELLUNG2", "BESTELLUNG3", "BESTELLUNG4", "BESTELLDATUM"})
        SPBestellung->ParamByName(QString::fromLatin1(name)).SetValue(NamedValue(DataSet, name));
    SPBestellung->ParamByName(QStringLiteral("Objekt")).SetValue(NamedValue(DataSet, "OBJEKT"));
    SPBestellung->ParamByName(QStringLiteral("RECHNUNG")).SetValue(NamedValue(DataSet, "RECHNUNG"));
    SPBestellung->ExecQuery();
    SetModified(true);
}

void TDMRechnungObjekt::TALeistAbrAfterInsert(data::DataSet& DataSet)
{
    TDMRechnung::TALeistAbrAfterInsert(DataSet);
    if (!parent() || !parent()->inherits("TDMObjekt")) return;
    SPKundenRabatt->ParamByName(QStringLiteral("Kunde")).SetValue(NamedText(TAMaster, "KUNDE"));
    SPKundenRabatt->ExecQuery();
    const double rabatt = SPKundenRabatt->Eof()
                              ? 0.0
                              : SPKundenRabatt->FieldByName(QStringLiteral("RABATT")).Value().toDouble();
    SPKundenRabatt->Close();
    if (rabatt != 0) SetNamed(DataSet, "ZUSCHLAG", rabatt);
}

void TDMRechnungObjekt::TASollbuchungCalcFields(data::DataSet& DataSet)
{
    SetNamed(DataSet, "Konto", NamedText(DataSet, "KONTONR") + u' ' + NamedText(DataSet, "KONTONAME"));
}

void TDMRechnungObjekt::TAMahnungCalcFields(data::DataSet& DataSet)
{
    SetNamed(DataSet, "Offen",
             (Currency::fromDouble(roZahl(&DataSet, "SALDO")) +
              Currency::fromDouble(roZahl(&DataSet, "MAHNSPESEN")) +
              Currency::fromDouble(roZahl(&DataSet, "VERZUGSZINSEN")))
                 .toDouble());
}

void TDMRechnungObjekt::OnPostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action)
{
    if (roBearbeitet(&DataSet)) DataSet.Cancel();
    TDMBasis::OnPostError(DataSet, E, Action);
}

void TDMRechnungObjekt::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMRechnungErstellen::ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_LEISTUNG_FILTER) return;
    const QVariantList args = Mess.Value.toList();
    FLTMaster->BeginUpdate();
    try {
        FLTMaster->RemoveCondition(QStringLiteral("R.KUNDE"));
        if (args.value(0).toString() == QLatin1String("KUNDE"))
            FLTMaster->SetEqualCondition(QStringLiteral("R.KUNDE"), args.value(1).toString());
        FLTMaster->SetActive(true);
    } catch (...) {
        FLTMaster->EndUpdate();
        throw;
    }
    FLTMaster->EndUpdate();
}

// ---- helpers

bool TDMRechnungObjekt::listeLeer() const
{
    return !TAMaster->Active() || TAMaster->IsEmpty();
}

void TDMRechnungObjekt::refreshRow()
{
    if (!listeLeer()) TAMaster->Refresh();
}

void TDMRechnungObjekt::reopenList()
{
    if (TAMaster->Active()) ReopenDataSet(TAMaster);
}

TDMMahnung* TDMRechnungObjekt::mahnung()
{
    if (!m_mahnung) {
        m_mahnung = CreateDataModule<TDMMahnung>(this);
        m_mahnung->SetTransaction(Transaction());
    }
    return m_mahnung;
}

TDMAusbuchenBasis* TDMRechnungObjekt::ausbuchen()
{
    if (!m_ausbuchen) {
        m_ausbuchen = CreateDataModule<TDMAusbuchenBasis>(this);
        m_ausbuchen->SetTransaction(Transaction());
        if (ReadTransaction()) m_ausbuchen->SetReadTransaction(ReadTransaction());
    }
    return m_ausbuchen;
}

IStornoDialog* TDMRechnungObjekt::stornoDialog()
{
    if (!m_stornoWindow) {
        m_stornoWindow.reset(CreateWindowOfClass(QStringLiteral("TMSStorno"), nullptr));
        m_storno = dynamic_cast<IStornoDialog*>(m_stornoWindow.get());
        if (!m_storno) m_stornoWindow.reset();
    }
    return m_storno;
}
