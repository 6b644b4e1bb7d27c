#include "inspections/records/DatenEvidenzen.h"

#include "foundation/IErrorHandler.h"
#include "foundation/MessageDlg.h"
#include "foundation/MessageIds.h"
#include "foundation/ModuleRegistry.h"
#include "foundation/NamedComponents.h"
#include "foundation/NamedFields.h"
#include "foundation/ProgramValues.h"
#include "foundation/SqlClauses.h"
#include "foundation/TZPMessageHandler.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
#include "foundation/ZPFilter.h"
#include "foundation/ZPQuery.h"
#include "foundation/ZPTransaction.h"
#include "planning/appointments/DatenExecLeistungZuEvidenz.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"

namespace {

const QString kAufgabenSelect = QStringLiteral(
    "SELECT T.ID, T.OBJEKT, COALESCE(T.DATUM, T.FaelligBis) DATUM, T.MITARBEITER, T.BASISDATUM, "
    "T.BEZEICHNUNG, "
    "T.TEXT, T.PERIODE, T.TERMINTYP, T.PARTEIID, T.REFERENZID, T.REFERENZ, T.FAELLIGBIS, T.PFLICHTTERMIN, "
    "T.TERMINMITARBEITER, T.ZEIT, T.VONZEIT, T.BISZEIT, T.TERMINID, T.ERLEDIGTID, T.DATUMDURCHFUEHRUNG, "
    "T.NAECHSTESDATUM, T.DURCHGEFUEHRT, T.DURCHGEFUEHRTVON, T.ARBEITSZEIT, T.STATUSID, T.RECHID, T.RECHSTAT, "
    "T.PDFID, T.ARCHIVID, T.Abgeschlossen, T.Unterschrift, T.Unterschrift2, T.Unterschrift3, T.UText, "
    "T.Bemerkung, T.StringFeld, T.NAECHSTESDATUM-(COALESCE(T.Arbeitszeit,0)/ (24*60)) Startzeit, "
    "TK.KATEGORIE, "
    "TK.FARBE, TK.FARBEERLEDIGT, TK.TARIF, TK.SORTNR, AF.ID AuftragsID, AF.auftragsnr, AF.belegnr, "
    "AF.bezahlt, "
    "AF.ErledigtID AuftragErledigtID, B.Kurz STATUSKZ, B.Bez Status, u_Str2Name(P.Titel, P.Vorname, P.Name1) "
    "TitelName FROM VWP_ObjektEvidenzen(:NUMMER, 0, 1, 1) T LEFT JOIN TerminTypen TK ON T.Termintyp=TK.ID "
    "LEFT "
    "JOIN Auftrag AF ON AF.TerminID=T.TerminID LEFT JOIN BearbStatus B ON T.StatusID=B.ID LEFT JOIN Partei W "
    "ON "
    "T.ParteiID=W.ID LEFT JOIN Person P ON W.Person=P.ID");

bool leer(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QVariant minutenOderNull(int Minuten)
{
    return Minuten < 1 ? QVariant() : QVariant(Minuten);
}

} // namespace

TDMEvidenzen::TDMEvidenzen(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMEvidenzen"));
    m_defaultDatum = QDate::currentDate();
    TAMaster->SetSelectSQL(kAufgabenSelect + QStringLiteral(" WHERE T.Termintyp<>1 ORDER BY 3 DESC"));
    TAMaster->SetInsertSQL(QStringLiteral("INSERT INTO AUFGABEN (ID, OBJEKT, MITARBEITER, DATUM, BASISDATUM, "
                                          "BEZEICHNUNG, TEXT, PERIODE, TERMINTYP, "
                                          "PARTEIID, REFERENZID, REFERENZ) VALUES (:ID, :OBJEKT, "
                                          ":MITARBEITER, :DATUM, :BASISDATUM, :BEZEICHNUNG, "
                                          ":TEXT, :PERIODE, :TERMINTYP, :PARTEIID, :REFERENZID, :REFERENZ)"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE AUFGABEN SET OBJEKT=:OBJEKT, MITARBEITER=:MITARBEITER, DATUM=:DATUM, BASISDATUM=:BASISDATUM, "
        "BEZEICHNUNG=:BEZEICHNUNG, TEXT=:TEXT, PERIODE=:PERIODE, TERMINTYP=:TERMINTYP, PARTEIID=:PARTEIID, "
        "REFERENZID=:REFERENZID, REFERENZ=:REFERENZ WHERE ID=:OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM AUFGABEN WHERE ID=:OLD_ID"));
    BindGetID(TAMaster);
    BindErrorEvents(TAMaster);
    const auto keyAfterInsert = TAMaster->AfterInsert;
    TAMaster->AfterInsert = [this, keyAfterInsert](data::DataSet& ds) {
        if (keyAfterInsert) keyAfterInsert(ds);
        TAMasterAfterInsert(ds);
    };
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    TAMaster->AfterPost = [this](data::DataSet& ds) { TAMasterAfterPost(ds); };

    TATermintyp =
        NamedDataSet(this, "TATermintyp",
                     QStringLiteral("SELECT ID, KATEGORIE, FARBE, FARBEERLEDIGT, TARIF, MUSTERRECHNUNGID, "
                                    "DEFAULTPERIODE, SORTNR FROM TerminTypen WHERE ID>1 ORDER BY ID"));
    SRTermintyp = NamedSource(this, "SRTermintyp", TATermintyp);

    TAFeuer = NamedDataSet(
        this, "TAFeuer",
        QStringLiteral("SELECT ID, Bezeichnung, Typbezeichnung, ParteiID, 'Fst' ART FROM "
                       "Feuerstaette WHERE Objekt=:NUMMER UNION ALL SELECT ID, Bezeichnung, "
                       "Typbezeichnung, CAST(NULL AS INTEGER) ParteiID, 'Rfg' ART FROM Rauchfang "
                       "WHERE Objekt=:NUMMER"));
    TAFeuer->AddField<data::StringField>(QStringLiteral("Bez"), data::FieldKind::Calculated)->SetSize(20);
    TAFeuer->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(&ds, "Bez", NamedText(ds, "ART") + u'-' + NamedText(ds, "BEZEICHNUNG"));
    };
    SRFeuer = NamedSource(this, "SRFeuer", TAFeuer);

    SPEvidenzEintragen =
        NamedQuery(this, "SPEvidenzEintragen",
                   QStringLiteral("EXECUTE PROCEDURE SetTerminErledigt (:AUFGABENID, :TERMINID, "
                                  ":ERLEDIGTAM, :ERLEDIGTVON, :ZEIT, :STATUSID)"));
    SPUpdErledigt =
        NamedQuery(this, "SPUpdErledigt",
                   QStringLiteral("UPDATE TERMINERLEDIGT SET DATUM=:DATUM, MITARBEITER=:MITARBEITER, "
                                  "ZEIT=:ZEIT, STATUSID=:STATUSID WHERE ID=:ID"));
    SPNichtErledigt =
        NamedQuery(this, "SPNichtErledigt", QStringLiteral("DELETE FROM TerminErledigt WHERE ID=:ID;"));
    SPTerminDelete =
        NamedQuery(this, "SPTerminDelete", QStringLiteral("DELETE FROM Termin WHERE ID=:TerminID;"));
    SPTerminInsert = NamedQuery(
        this, "SPTerminInsert",
        QStringLiteral(
            "INSERT INTO TERMIN (ID, DATUM, OBJEKT, MITARBEITER, TERMINTYP, BEZEICHNUNG, TEXT, ZEIT, "
            "REFERENZID, VONZEIT, BISZEIT, JAHR, PARTEIID, REFERENZ, AUFGABENID) VALUES (:ID, :DATUM, "
            ":OBJEKT, :MITARBEITER, :TERMINTYP, :BEZEICHNUNG, :TEXT, :ZEIT, :REFERENZID, :VONZEIT, "
            ":BISZEIT, :JAHR, :PARTEIID, :REFERENZ, :AUFGABENID)"));
    SPTerminEdit =
        NamedQuery(this, "SPTerminEdit",
                   QStringLiteral("UPDATE TERMIN SET DATUM=:DATUM, MITARBEITER=:MITARBEITER, ZEIT=:ZEIT, "
                                  "VONZEIT=:VONZEIT, BISZEIT=:BISZEIT WHERE ID=:ID"));
    SPRemoveLock = NamedQuery(this, "SPRemoveLock",
                              QStringLiteral("UPDATE TerminErledigt SET LOCKED='N' WHERE ID=:ERLEDIGTID"));
}

TDMEvidenzen::~TDMEvidenzen() = default;

void TDMEvidenzen::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
    for (TZPQuery* q : {SPEvidenzEintragen, SPUpdErledigt, SPNichtErledigt, SPTerminDelete, SPTerminInsert,
                        SPTerminEdit, SPRemoveLock})
        q->SetTransaction(Transaction);
    if (m_exec) m_exec->SetTransaction(Transaction);
}

void TDMEvidenzen::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyReadTransaction(Transaction);
    TATermintyp->SetTransaction(Transaction);
    TAFeuer->SetTransaction(Transaction);
}

void TDMEvidenzen::GetNewNummer(QVariant& Nummer)
{
    Nummer = NewID();
}

void TDMEvidenzen::beginWrite()
{
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
}

TDMExecLeistungZuEvidenz* TDMEvidenzen::GetExec()
{
    if (!m_exec) {
        m_exec = CreateDataModule<TDMExecLeistungZuEvidenz>(this);
        if (Transaction()) m_exec->SetTransaction(Transaction());
    }
    return m_exec;
}

void TDMEvidenzen::LoadObjekt(const QString& Objekt, const QString& Mitarbeiter, const QDate& Datum)
{
    m_objekt = Objekt;
    m_defaultMitarbeiter = Mitarbeiter.isEmpty() ? QVariant() : QVariant(Mitarbeiter);
    m_defaultDatum = Datum;
    TAMaster->Close();
    TAMaster->ParamByName(QStringLiteral("NUMMER")).SetValue(Objekt);
    TAMaster->Open();
    if (!TATermintyp->Active()) TATermintyp->Open();
}

void TDMEvidenzen::TAMasterAfterInsert(data::DataSet& DataSet)
{
    SetNamed(&DataSet, "OBJEKT", m_objekt);
    SetNamed(&DataSet, "TERMINTYP", m_defaultTermintyp);
    SetNamed(&DataSet, "DATUM", m_defaultDatum);
    SetNamed(&DataSet, "MITARBEITER", m_defaultMitarbeiter);
}

void TDMEvidenzen::TAMasterBeforePost(data::DataSet& DataSet)
{
    if (leer(NamedValue(DataSet, "PERIODE"))) {
        if (!TATermintyp->Active()) TATermintyp->Open();
        if (TATermintyp->Locate(QStringLiteral("ID"), NamedValue(DataSet, "TERMINTYP")))
            SetNamed(&DataSet, "PERIODE", NamedValue(TATermintyp, "DEFAULTPERIODE"));
    }
    m_writeTermin = false;
    const QVariant naechstes = NamedValue(DataSet, "NAECHSTESDATUM");
    if (!naechstes.isNull()) {
        if (DataSet.State() == data::DataSetState::Insert) {
            m_writeTermin = true;
        } else {
            for (const char* name : {"NAECHSTESDATUM", "VONZEIT", "BISZEIT", "ZEIT", "TERMINMITARBEITER"}) {
                const data::Field* f = NamedField(DataSet, name);
                if (f && f->OldValue() != f->Value()) {
                    m_writeTermin = true;
                    break;
                }
            }
        }
    }
    if (m_writeTermin) {
        m_terminDatum = naechstes;
        m_terminVonzeit = NamedValue(DataSet, "VONZEIT");
        m_terminBiszeit = NamedValue(DataSet, "BISZEIT");
        m_terminMitarbeiter = NamedValue(DataSet, "TERMINMITARBEITER");
        m_terminZeit = NamedValue(DataSet, "ZEIT");
    }
    m_aufgabenID = NamedValue(DataSet, "ID");
    ResolveReferenz(DataSet);
}

void TDMEvidenzen::ResolveReferenz(data::DataSet& DataSet)
{
    // The choice list offers flues and appliances as "Rfg-<designation>" and "Fst-<designation>"; the row
    // keeps the plain designation and the record's key.
    const QString referenz = NamedText(DataSet, "REFERENZ");
    const bool feuerstaette = referenz.startsWith(QLatin1String("Fst"));
    if (!feuerstaette && !referenz.startsWith(QLatin1String("Rfg"))) return;
    TAFeuer->Close();
    TAFeuer->ParamByName(QStringLiteral("NUMMER")).SetValue(NamedValue(DataSet, "OBJEKT"));
    TAFeuer->Open();
    if (!TAFeuer->Locate(QStringLiteral("Bez"), referenz)) return;
    SetNamed(&DataSet, "REFERENZID", NamedValue(TAFeuer, "ID"));
    SetNamed(&DataSet, "REFERENZ", NamedValue(TAFeuer, "BEZEICHNUNG"));
    if (feuerstaette && NamedField(DataSet, "PARTEIID"))
        SetNamed(&DataSet, "PARTEIID", NamedValue(TAFeuer, "PARTEIID"));
}

void TDMEvidenzen::TAMasterAfterPost(data::DataSet& DataSet)
{
    if (!m_writeTermin) return;
    m_writeTermin = false;
    const QVariant terminID = NamedValue(DataSet, "TERMINID");
    if (terminID.isNull()) {
        if (m_terminDatum.isNull()) return;
        const int neu = NewID();
        const auto p = [this](const char* name, const QVariant& v) {
            SPTerminInsert->ParamByName(QString::fromLatin1(name)).SetValue(v);
        };
        p("ID", neu);
        p("DATUM", m_terminDatum);
        p("OBJEKT", NamedValue(DataSet, "OBJEKT"));
        p("MITARBEITER", m_terminMitarbeiter);
        p("TERMINTYP", NamedValue(DataSet, "TERMINTYP"));
        p("BEZEICHNUNG", NamedValue(DataSet, "BEZEICHNUNG"));
        p("TEXT", NamedValue(DataSet, "TEXT"));
        p("ZEIT", m_terminZeit);
        p("REFERENZID", NamedValue(DataSet, "REFERENZID"));
        p("VONZEIT", m_terminVonzeit);
        p("BISZEIT", m_terminBiszeit);
        p("JAHR", m_terminDatum.toDateTime().date().year());
        p("PARTEIID", NamedValue(DataSet, "PARTEIID"));
        p("REFERENZ", NamedValue(DataSet, "REFERENZ"));
        p("AUFGABENID", m_aufgabenID);
        SPTerminInsert->ExecQuery();
        SPTerminInsert->Close();
        GetExec()->AuftragZuTermin(neu);
    } else {
        const auto p = [this](const char* name, const QVariant& v) {
            SPTerminEdit->ParamByName(QString::fromLatin1(name)).SetValue(v);
        };
        p("ID", terminID);
        p("DATUM", m_terminDatum);
        p("MITARBEITER", m_terminMitarbeiter);
        p("ZEIT", m_terminZeit);
        p("VONZEIT", m_terminVonzeit);
        p("BISZEIT", m_terminBiszeit);
        SPTerminEdit->ExecQuery();
        SPTerminEdit->Close();
    }
    SetNotifyCommit(true);
    SetModified(true);
}

void TDMEvidenzen::RefreshAufgaben()
{
    // The database computes the task's state anew: read the list again and stay on the task.
    const QVariant id = TAMaster->Active() ? NamedValue(TAMaster, "ID") : QVariant();
    TAMaster->Close();
    TAMaster->Open();
    if (!id.isNull()) TAMaster->Locate(QStringLiteral("ID"), id);
}

void TDMEvidenzen::MarkDone(const QVariant& Mitarbeiter, int Minuten, const QVariant& Status,
                            const QDateTime& Datum)
{
    const QVariant bisher = NamedValue(TAMaster, "DATUMDURCHFUEHRUNG");
    int antwort = mrNo;
    if (!bisher.isNull() && bisher.toDateTime() > Datum.addDays(-30)) {
        antwort =
            MessageDlg(QStringLiteral("Bisheriger Durchführungstermin: ") +
                           bisher.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy")) +
                           QStringLiteral("\r\nSoll das bisherige Datum geändert werden?\r\n(NEIN = Neues "
                                          "Datum wird angelegt)"),
                       TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    }
    const QDateTime datum = Minuten > 0 ? Datum.addSecs(qint64(Minuten) * 60) : Datum;
    if (antwort == mrCancel) return;
    if (antwort == mrYes) {
        UpdateDone(Mitarbeiter, Minuten, Status, datum);
        return;
    }
    beginWrite();
    const auto p = [this](const char* name, const QVariant& v) {
        SPEvidenzEintragen->ParamByName(QString::fromLatin1(name)).SetValue(v);
    };
    p("AUFGABENID", NamedValue(TAMaster, "ID"));
    p("TERMINID", NamedValue(TAMaster, "TERMINID"));
    p("ERLEDIGTAM", datum);
    p("ERLEDIGTVON", Mitarbeiter);
    p("ZEIT", minutenOderNull(Minuten));
    p("STATUSID", Status);
    SPEvidenzEintragen->ExecQuery();
    SPEvidenzEintragen->Close();
    SetModified(true);
    RefreshAufgaben();
}

void TDMEvidenzen::UpdateDone(const QVariant& Mitarbeiter, int Minuten, const QVariant& Status,
                              const QDateTime& Datum)
{
    beginWrite();
    SPUpdErledigt->ParamByName(QStringLiteral("ID")).SetValue(NamedValue(TAMaster, "ERLEDIGTID"));
    SPUpdErledigt->ParamByName(QStringLiteral("DATUM")).SetValue(Datum);
    SPUpdErledigt->ParamByName(QStringLiteral("MITARBEITER")).SetValue(Mitarbeiter);
    SPUpdErledigt->ParamByName(QStringLiteral("ZEIT")).SetValue(minutenOderNull(Minuten));
    SPUpdErledigt->ParamByName(QStringLiteral("STATUSID")).SetValue(Status);
    SPUpdErledigt->ExecQuery();
    SPUpdErledigt->Close();
    SetModified(true);
    RefreshAufgaben();
}

void TDMEvidenzen::MarkNotDone()
{
    TAMaster->Post();
    beginWrite();
    SPNichtErledigt->ParamByName(QStringLiteral("ID")).SetValue(NamedValue(TAMaster, "ERLEDIGTID"));
    SPNichtErledigt->ExecQuery();
    SPNichtErledigt->Close();
    SetModified(true);
    RefreshAufgaben();
}

void TDMEvidenzen::DeleteTermin()
{
    TAMaster->Post();
    beginWrite();
    SPTerminDelete->ParamByName(QStringLiteral("TerminID")).SetValue(NamedValue(TAMaster, "TERMINID"));
    SPTerminDelete->ExecQuery();
    SPTerminDelete->Close();
    SetNotifyCommit(true);
    SetModified(true);
    RefreshAufgaben();
}

bool TDMEvidenzen::DeleteGeschuetzt(data::DataSet* DataSet)
{
    // The lock sits on the completion: a task or appointment row names it in ERLEDIGTID.
    const data::Field* erledigt = NamedField(DataSet, "ERLEDIGTID");
    const QVariant sperre = erledigt ? erledigt->Value() : NamedValue(DataSet, "ID");
    const auto fehler = [](const std::exception& e) {
        QString text = QString::fromUtf8(e.what());
        if (IErrorHandler* handler = GlobalErrorHandler()) {
            const QString deutsch = handler->GetMessage();
            if (!deutsch.isEmpty() && !text.contains(QStringLiteral("Unterschriebener Termin")))
                text = deutsch;
        }
        return text;
    };
    try {
        DataSet->Delete();
        return true;
    } catch (const std::exception& e) {
        const QString text = fehler(e);
        if (!text.contains(QStringLiteral("Unterschriebener Termin"))) {
            MessageDlg(text, TMsgDlgType::Error, mbOK);
            return false;
        }
    }
    if (MessageDlg(
            QStringLiteral("Unterschriebene Termine sind geschützt !\r\nSoll der Termin wirklich gelöscht "
                           "werden?"),
            TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return false;
    try {
        beginWrite();
        SPRemoveLock->ParamByName(QStringLiteral("ERLEDIGTID")).SetValue(sperre);
        SPRemoveLock->ExecQuery();
        SPRemoveLock->Close();
        SetModified(true);
        DataSet->Delete();
        return true;
    } catch (const std::exception& e) {
        MessageDlg(fehler(e), TMsgDlgType::Error, mbOK);
        return false;
    }
}

void TDMEvidenzen::SetListKind(int Kind)
{
    Q_UNUSED(Kind); // only the periodic tasks are kept so far
    // Measurements are listed among the tasks only where the installation keeps them there.
    FLTMaster->BeginUpdate();
    if (ReadOptionText(24) == QLatin1String("J"))
        FLTMaster->RemoveCondition(QStringLiteral("Termintyp"));
    else
        FLTMaster->SetCondition(QStringLiteral("Termintyp"), QStringLiteral("(T.Termintyp<>3)"), true);
    FLTMaster->EndUpdate();
    FLTMaster->SetActive(true);
}

void TDMEvidenzen::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMVaterMaster::ZPSoruceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_AFTER_SAVE:
        if (TAMaster->Active()) RefreshAufgaben();
        break;
    case MSG_LEISTUNG_FILTER: {
        const QVariantList args = Mess.Value.toList();
        const QString art = args.value(0).toString().trimmed().toUpper();
        const QVariant wert = args.value(1);
        FLTMaster->BeginUpdate();
        try {
            FLTMaster->RemoveCondition(QStringLiteral("PARTEIID"));
            FLTMaster->RemoveCondition(QStringLiteral("TEXT"));
            if (art == QLatin1String("PARTEI"))
                FLTMaster->SetEqualCondition(QStringLiteral("PARTEIID"), wert.toString());
            else if (art == QLatin1String("OBJEKT"))
                FLTMaster->SetCondition(QStringLiteral("PARTEIID"), QStringLiteral("PARTEIID IS NULL"), true);
            else if (art == QLatin1String("TEXT"))
                // The value is what the user typed: a literal, never part of the statement.
                FLTMaster->SetCondition(
                    QStringLiteral("TEXT"),
                    QStringLiteral("(BEZEICHNUNG CONTAINING %1)").arg(queries::sqlQuoted(wert.toString())),
                    true);
        } catch (...) {
            FLTMaster->EndUpdate();
            throw;
        }
        FLTMaster->EndUpdate();
        FLTMaster->SetActive(true);
        break;
    }
    case MSG_TERMINE_RELOADED:
        if (TAMaster->Active()) RefreshAufgaben();
        break;
    default:
        break;
    }
}

TDMEvidenzenObjekt::TDMEvidenzenObjekt(QObject* owner) : TDMEvidenzen(owner)
{
    setObjectName(QStringLiteral("DMEvidenzenObjekt"));
    SPUpdTerminStatus =
        NamedQuery(this, "SPUpdTerminStatus",
                   QStringLiteral("EXECUTE PROCEDURE SET_TerminInfo(:ID, :StatusID, :MangelStatus, "
                                  ":Info);"));
    SPSetRechnung =
        NamedQuery(this, "SPSetRechnung",
                   QStringLiteral("UPDATE TERMINERLEDIGT SET RECHID=:RECHID, RECHSTAT='1' WHERE ID=:ID"));
}

TDMEvidenzenObjekt::~TDMEvidenzenObjekt() = default;

void TDMEvidenzenObjekt::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMEvidenzen::ApplyTransaction(Transaction);
    SPUpdTerminStatus->SetTransaction(Transaction);
    SPSetRechnung->SetTransaction(Transaction);
}

QVariant MangelStatusZu(int StatusID)
{
    if (StatusID >= 10 && StatusID <= 19) return StatusID - 10;
    if (StatusID == 107) return 4;
    if (StatusID == 108) return 6;
    return QVariant();
}

void TDMEvidenzenObjekt::SetTerminStatus(int ID, int StatusID)
{
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
    SPUpdTerminStatus->ParamByName(QStringLiteral("ID")).SetValue(ID);
    SPUpdTerminStatus->ParamByName(QStringLiteral("StatusID")).SetValue(StatusID);
    SPUpdTerminStatus->ParamByName(QStringLiteral("MangelStatus")).SetValue(MangelStatusZu(StatusID));
    SPUpdTerminStatus->ParamByName(QStringLiteral("Info")).SetValue(QVariant());
    SPUpdTerminStatus->ExecQuery();
    SPUpdTerminStatus->Close();
    SetModified(true);
}

void TDMEvidenzen::LoadObjekt(const QVariant& Objekt, const QVariant& Mitarbeiter, const QDate& Datum)
{
    LoadObjekt(Objekt.toString(), Mitarbeiter.toString(), Datum);
}

void TDMEvidenzen::SetTermintyp(const QVariant& Termintyp)
{
    m_defaultTermintyp = Termintyp.isNull() ? 5 : Termintyp.toInt();
}

data::DataSet* TDMEvidenzenObjekt::Aufgaben()
{
    return TAMaster;
}

void TDMEvidenzenObjekt::ReopenAufgaben()
{
    RefreshAufgaben();
}

void TDMEvidenzenObjekt::DeleteEvidenz()
{
    DeleteGeschuetzt(TAMaster);
}

data::DataSet* TDMEvidenzenObjekt::LocatePartei(const QVariant&)
{
    // The party list of the task records is not part of this module yet.
    return nullptr;
}

void TDMEvidenzenObjekt::SetStatus(const QVariant& ErledigtID, int Status)
{
    SetTerminStatus(ErledigtID.toInt(), Status);
}

void TDMEvidenzenObjekt::SetRechnung(const QVariant& ErledigtID, const QVariant& RechnungID)
{
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
    SPSetRechnung->ParamByName(QStringLiteral("ID")).SetValue(ErledigtID);
    SPSetRechnung->ParamByName(QStringLiteral("RECHID")).SetValue(RechnungID);
    SPSetRechnung->ExecQuery();
    SPSetRechnung->Close();
    SetModified(true);
}
