#include "billing/windows/DatenRechnungSonderarbeit.h"

#include "billing/core/DatenExecRechnung.h"
#include "customers/objects/ObjektEingabeSeams.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/Field.h"
#include "platform/data/Variants.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/documents/DatenAuftrag.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace {

constexpr int kSonderarbeitZahlungsfrist = 92;
constexpr int kOptionBankeinzugExtra = 162;
const QString kSavepoint = QStringLiteral("SPR");
const QString kGeplant = QStringLiteral("VW_TERMIN ");
const QString kErledigt = QStringLiteral("VW_TERMINERL ");
const QString kFehler = QStringLiteral("Rechnung konnte nicht erstellt werden !");

int saOption(int Nummer)
{
    try {
        return GetOptionInt(Nummer);
    } catch (...) {
        return 0;
    }
}

bool saOptionGesetzt(int Nummer)
{
    try {
        return GetOptionBool(Nummer);
    } catch (...) {
        return false;
    }
}

bool saLeer(const data::DataSet* ds, const char* name)
{
    const data::Field* f = NamedField(ds, name);
    return !f || f->IsNull() || f->AsString().trimmed().isEmpty();
}

TZPQuery* saQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

TZPDataSet* saDataSet(QObject* owner, const char* name, const QString& sql)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    return ds;
}

} // namespace

QString TDMRechnungSonderarbeit::TermineSQL(bool Geplant)
{
    // Both views carry the same column names; the invoice of a done work lives on its done record, so
    // it is read from there for either view.
    return QStringLiteral(
               "SELECT T.ID, T.ERLEDIGTID, T.PARTEIID, T.DATUM, T.DATUMDURCHFUEHRUNG, T.ARBEITSZEIT, "
               "T.DURCHGEFUEHRTVON, T.TERMINTYP, T.BEZEICHNUNG, T.JAHR, T.OBJEKT, T.AUFGABENID, T.STATUSID, "
               "T.REFERENZID, T.RECHSTAT, (SELECT E2.RECHID FROM TERMINERLEDIGT E2 WHERE E2.ID=T.ERLEDIGTID) "
               "AS RECHID, AU.ID AS AUFTRAGID, AU.AUFTRAGSNR, AU.STATUS AS AUFTRAGSSTATUS, "
               "u_Str2Name(PP.Titel, PP.Vorname, PP.Name1) AS PARTEINAME, O.NUMMER, O.ID AS OBJEKTID, "
               "O.OBJEKTTYP, O.OBJEKTART, O.FBART, O.KUNDE, O.BEWOHNER, O.FIRMA, O.SAMMELNR, O.TITELNAME, "
               "O.NAME2, O.NAME3, O.ANREDE, O.ADRESSE, O.PLZ, O.ORT, O.TEL1, O.TEL2, O.EMAIL, K.ZAHLUNGSART, "
               "K.DETAILLIERT, K.RABATT, u_Str2Name(KP.Titel, KP.Vorname, KP.Name1) AS KUNDETITELNAME, "
               "KP.NAME2 AS KUNDENAME2, u_Str2Adresse(KA.Strasse, KP.HNR, KP.HNRTxt) AS KUNDEADRESSE, "
               "KO.PLZ AS KUNDEPLZ, KO.ORT AS KUNDEORT, KP.BLZ, KP.KTONR "
               "FROM ") +
           (Geplant ? kGeplant : kErledigt) +
           QStringLiteral("T JOIN Kehrobjekte O ON T.Objekt=O.Nummer "
                          "LEFT JOIN AUFTRAG AU ON T.ID=AU.TerminID OR T.ErledigtID=AU.ErledigtID "
                          "LEFT JOIN Partei PT ON T.ParteiID=PT.ID LEFT JOIN Person PP ON PT.Person=PP.ID "
                          "LEFT JOIN Kunde K ON O.Kunde=K.Nummer LEFT JOIN Person KP ON K.Person=KP.ID "
                          "LEFT JOIN Adresse KA ON KP.Adresse=KA.ID LEFT JOIN Ort KO ON KA.Ort=KO.ID "
                          "WHERE (T.Termintyp>1) ORDER BY T.Datum DESC, T.Objekt");
}

QString TDMRechnungSonderarbeit::BezeichnungMuster(const QString& Text)
{
    QString muster = Text;
    const qsizetype doppelt = muster.indexOf(QStringLiteral("  "));
    if (doppelt >= 0) muster.replace(doppelt, 2, QStringLiteral("%"));
    if (muster.startsWith(QLatin1Char(' '))) muster.replace(0, 1, QStringLiteral("%"));
    return muster;
}

TDMRechnungSonderarbeit::TDMRechnungSonderarbeit(QObject* owner) : TDMRechnungObjekt(owner)
{
    setObjectName(QStringLiteral("DMRechnungSonderarbeit"));
    OwnTransaction = new TZPTransaction(this);
    OwnTransaction->setObjectName(QStringLiteral("Transaction"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));

    TATermine = saDataSet(this, "TATermine", TermineSQL(true));
    TATermine->SetUpdateSQL(QStringLiteral(
        "UPDATE TERMINERLEDIGT SET RECHID = :RECHID, RECHSTAT = :RECHSTAT WHERE ID=:ERLEDIGTID"));
    TATermine->SetDeleteSQL(QStringLiteral("DELETE FROM TERMINERLEDIGT WHERE ID=:ErledigtID"));
    TATermine->AddField<data::StringField>(QStringLiteral("Name"), data::FieldKind::Calculated)->SetSize(120);
    TATermine->AddField<data::DateTimeField>(QStringLiteral("EndeDurchfuehrung"),
                                             data::FieldKind::Calculated);
    TATermine->AddField<data::DateTimeField>(QStringLiteral("AnzDatum"), data::FieldKind::Calculated);
    TATermine->AddField<data::DateTimeField>(QStringLiteral("Termin"), data::FieldKind::Calculated);
    TATermine->AddField<data::StringField>(QStringLiteral("StrDatum"), data::FieldKind::Calculated)
        ->SetSize(10);
    TATermine->AddField<data::StringField>(QStringLiteral("StrZeit"), data::FieldKind::Calculated)
        ->SetSize(5);
    TATermine->AddField<data::IntegerField>(QStringLiteral("Stunde"), data::FieldKind::Calculated);
    TATermine->OnCalcFields = [this](data::DataSet& ds) { TATermineCalcFields(ds); };
    // The hour of the plan and of the work counts: the list shows it and the end of the work follows it.
    TATermine->AfterOpen = [](data::DataSet& ds) {
        for (const char* name : {"DATUM", "DATUMDURCHFUEHRUNG"})
            if (auto* f = dynamic_cast<TZPDateField*>(ds.FindField(QString::fromLatin1(name))))
                f->SetWithTime(true);
    };
    BindErrorEvents(TATermine);
    BindStateChange(TATermine);
    SRTermine = new TZPDataSource(this);
    SRTermine->setObjectName(QStringLiteral("SRTermine"));
    SRTermine->SetDataSet(TATermine);

    FLTTermine = new TZPFilter(this);
    FLTTermine->setObjectName(QStringLiteral("FLTTermine"));
    FLTTermine->SetDataSet(TATermine);

    // The invoice of the current work.
    TAMaster->SetSelectSQL(
        ListenSpalten(QStringLiteral("R")) +
        QStringLiteral("FROM Objektabrechnung OA JOIN VW_Rechnung R ON OA.Rechnung=R.ID "
                       "LEFT JOIN Bankeinzug B ON R.Bankeinzug=B.ID LEFT JOIN SEPAMandat SP ON "
                       "R.MandatID=SP.ID WHERE R.ID=:RECHID"));
    MSMaster->SetDataSet(TATermine);

    // The party's own person goes on the invoice; both tables have PERSON and ID.
    SPGetParteiKunde =
        saQuery(this, "SPGetParteiKunde",
                QStringLiteral("SELECT P.KUNDE, P.Person, K.Rabatt FROM Partei P JOIN Kunde K ON "
                               "P.Kunde=K.Nummer WHERE P.ID=:ParteiID"));
    SPSetAuftrag =
        saQuery(this, "SPSetAuftrag", QStringLiteral("UPDATE Auftrag SET RechnungID=:RechID WHERE ID=:ID"));
    SRFirma = new TZPDataSource(this);
    SRFirma->setObjectName(QStringLiteral("SRFirma"));
    SRFirma->SetDataSet(TAMaster);
    TAFirma =
        saDataSet(this, "TAFirma", QStringLiteral("SELECT F.* FROM Firma F WHERE F.Bezeichnung=:Firma"));
    TAFirma->SetDataSource(SRFirma);
    TAObjekttyp = saDataSet(this, "TAObjekttyp", QStringLiteral("SELECT Wert FROM Eingabe WHERE TYP=18"));
}

TDMRechnungSonderarbeit::~TDMRechnungSonderarbeit()
{
    delete m_feuerbeschau.data();
    delete m_befund.data();
    delete m_auftrag.data();
}

void TDMRechnungSonderarbeit::AfterConstruction()
{
    SetTransaction(OwnTransaction);
    SetReadTransaction(ReadTrans);
    TDMRechnungObjekt::AfterConstruction();
}

void TDMRechnungSonderarbeit::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMRechnungObjekt::ApplyTransaction(Transaction);
    if (TATermine) TATermine->SetTransaction(Transaction);
    if (SPGetParteiKunde) SPGetParteiKunde->SetTransaction(Transaction);
    if (SPSetAuftrag) SPSetAuftrag->SetTransaction(Transaction);
}

void TDMRechnungSonderarbeit::OpenDataSets()
{
    if (!TATermine->Active()) TATermine->Open();
    TDMRechnungObjekt::OpenDataSets();
}

void TDMRechnungSonderarbeit::PostEdits()
{
    TDMRechnungObjekt::PostEdits();
    if (m_befund) m_befund->PostEdits();
    if (TATermine->Active() &&
        (TATermine->State() == data::DataSetState::Edit || TATermine->State() == data::DataSetState::Insert))
        TATermine->Post();
}

bool TDMRechnungSonderarbeit::aktuelleArbeit() const
{
    return TATermine->Active() && !TATermine->IsEmpty();
}

void TDMRechnungSonderarbeit::TATermineCalcFields(data::DataSet& DataSet)
{
    const bool erledigt = !NamedIsNull(&DataSet, "ERLEDIGTID");
    SetNamed(DataSet, "Name",
             NamedIsNull(&DataSet, "PARTEIID") || NamedText(&DataSet, "PARTEINAME").isEmpty()
                 ? NamedValue(DataSet, "TITELNAME")
                 : NamedValue(DataSet, "PARTEINAME"));
    const data::Field* durch = NamedField(&DataSet, "DATUMDURCHFUEHRUNG");
    if (durch && !durch->IsNull())
        SetNamed(DataSet, "EndeDurchfuehrung",
                 durch->AsDateTime().addSecs(60LL * NamedValue(DataSet, "ARBEITSZEIT").toInt()));
    const data::Field* quelle = erledigt ? durch : NamedField(&DataSet, "DATUM");
    if (!quelle || quelle->IsNull()) return;
    const QDateTime termin(quelle->AsDateTime().date(), QTime(0, 0));
    SetNamed(DataSet, "AnzDatum", termin);
    SetNamed(DataSet, "Termin", termin);
    SetNamed(DataSet, "StrDatum", termin.toString(QStringLiteral("dd.MM.yyyy")));
    SetNamed(DataSet, "StrZeit", termin.toString(QStringLiteral("hh:mm")));
    SetNamed(DataSet, "Stunde", termin.time().hour());
}

void TDMRechnungSonderarbeit::reopenTermine(const QVariant& ErledigtID)
{
    // A run over the whole list reads it again once at its end, not after every work.
    if (!m_sammellauf || !TATermine->Active()) {
        if (TATermine->Active()) TATermine->Close();
        TATermine->Open();
        if (!data::IsNullValue(ErledigtID)) TATermine->Locate(QStringLiteral("ERLEDIGTID"), ErledigtID);
    }
    if (TAMaster->Active()) TAMaster->Close();
    TAMaster->Open();
}

int TDMRechnungSonderarbeit::CreateRechnungSonderarbeitID(int Rechnungskreis, bool AufPartei,
                                                          const QDate& Rechnungsdatum)
{
    if (!aktuelleArbeit()) return 0;
    // The windows bound to the list and the header follow at the end, not step by step.
    struct Stillhalten
    {
        data::DataSet* a;
        data::DataSet* b;
        Stillhalten(data::DataSet* A, data::DataSet* B) : a(A), b(B)
        {
            a->DisableControls();
            b->DisableControls();
        }
        ~Stillhalten()
        {
            b->EnableControls();
            a->EnableControls();
        }
    } stillhalten(TATermine, TAMaster);
    TZPTransaction* tr = Transaction();
    if (!tr->Active()) tr->StartTransaction();
    PostEdits();
    tr->savepoint(kSavepoint);
    int rechID = 0;
    const QVariant erledigtID = NamedValue(TATermine, "ERLEDIGTID");
    const bool autoFill = AutoFill;
    try {
        if (!saLeer(TATermine, "RECHID")) {
            tr->releaseSavepoint(kSavepoint);
            return 0;
        }
        if (data::IsNullValue(erledigtID)) {
            tr->releaseSavepoint(kSavepoint);
            MessageDlg(QStringLiteral(
                           "Arbeit wurde noch nicht durchgeführt und kann noch nicht abgerechnet werden."),
                       TMsgDlgType::Warning, mbOK);
            return 0;
        }
        QString kunde = NamedText(TATermine, "KUNDE");
        QVariant person = NamedValue(TATermine, "BEWOHNER");
        double rabatt = NamedValue(TATermine, "RABATT").toDouble();
        if (AufPartei && !NamedIsNull(TATermine, "PARTEIID")) {
            SPGetParteiKunde->ParamByName(QStringLiteral("ParteiID"))
                .SetValue(NamedValue(TATermine, "PARTEIID"));
            SPGetParteiKunde->ExecQuery();
            const bool gefunden = !SPGetParteiKunde->Eof();
            kunde = gefunden ? SPGetParteiKunde->FieldByName(QStringLiteral("KUNDE")).AsString().trimmed()
                             : QString();
            if (kunde.isEmpty()) {
                SPGetParteiKunde->Close();
                tr->releaseSavepoint(kSavepoint);
                MessageDlg(QStringLiteral("Die Partei hat keine Kundennummer zugeordnet !"),
                           TMsgDlgType::Error, mbOK);
                return -1;
            }
            person = SPGetParteiKunde->FieldByName(QStringLiteral("PERSON")).AsVariant();
            rabatt = SPGetParteiKunde->FieldByName(QStringLiteral("RABATT")).AsVariant().toDouble();
            SPGetParteiKunde->Close();
        }
        const QString objekt = NamedText(TATermine, "OBJEKT");
        const QDateTime durchgefuehrt = NamedField(TATermine, "DATUMDURCHFUEHRUNG")->AsDateTime();
        const int monat = durchgefuehrt.isValid() ? durchgefuehrt.date().month() : Rechnungsdatum.month();
        const QDateTime datum(Rechnungsdatum, QTime(0, 0));
        QVariant id;
        CreateRechnungKopf(objekt, kunde, id, Rechnungskreis, true, NamedValue(TATermine, "SAMMELNR"), 0, 1,
                           datum.addDays(saOption(kSonderarbeitZahlungsfrist)), datum,
                           NamedValue(TATermine, "FIRMA").toInt(), monat, monat, person);
        rechID = id.toInt();
        if (rechID >= 1) {
            TATermine->Edit();
            SetNamed(TATermine, "RECHID", rechID);
            SetNamed(TATermine, "RECHSTAT", QStringLiteral("1"));
            TATermine->Post();
            if (!NamedIsNull(TATermine, "AUFTRAGID")) {
                SPSetAuftrag->ParamByName(QStringLiteral("RechID")).SetValue(rechID);
                SPSetAuftrag->ParamByName(QStringLiteral("ID")).SetValue(NamedValue(TATermine, "AUFTRAGID"));
                SPSetAuftrag->ExecQuery();
            }
            auto* schema = dynamic_cast<TDMBasisSchema*>(GetSchema());
            if (!schema) throw std::runtime_error("Keine Musterrechnung");
            data::DataSet* muster = schema->TAMaster;
            if (!muster->Active()) muster->Open();
            // The header follows the current work; a window may have switched the link off meanwhile.
            if (TAMaster->Active()) TAMaster->Close();
            MSMaster->SetActive(true);
            TAMaster->ParamByName(QStringLiteral("RECHID")).SetValue(rechID);
            TAMaster->Open();
            if (TAMaster->Locate(QStringLiteral("ID"), rechID)) {
                TAMaster->Edit();
                if (durchgefuehrt.isValid() && durchgefuehrt > QDateTime(QDate(2000, 1, 1), QTime(0, 0)))
                    SetNamed(TAMaster, "LIEFERDATUM", durchgefuehrt);
                for (const char* name : {"TEXT", "FUSSTEXT", "BEITEXT"})
                    SetNamed(TAMaster, name, ReplaceObjektPlaceholders(*TAMaster, NamedText(muster, name)));
                SetNamed(TAMaster, "SKONTO", NamedValue(muster, "SKONTO"));
                SetNamed(TAMaster, "ERTRAGSGRUPPE", NamedValue(muster, "ERTRAGSGRUPPE"));
                TAMaster->Post();
            }
            AutoFill = false;
            OpenLines();
            if (!schema->TALeistAbr->Active()) schema->TALeistAbr->Open();
            const Currency zuschlag = Currency::fromDouble(rabatt);
            for (schema->TALeistAbr->First(); !schema->TALeistAbr->Eof(); schema->TALeistAbr->Next())
                schema->AppendPosition(TALeistAbr, rechID, zuschlag, objekt);
            AutoFill = autoFill;
            RefreshRechnung(rechID, objekt);
            if (!saOptionGesetzt(kOptionBankeinzugExtra)) SetZahlungsart(rechID, 0);
            reopenTermine(erledigtID);
        }
    } catch (...) {
        AutoFill = autoFill;
        if (rechID >= 1) {
            try {
                RefreshRechnung(rechID, NamedText(TATermine, "OBJEKT"));
            } catch (...) {
            }
        }
        if (TATermine->State() != data::DataSetState::Browse) TATermine->Cancel();
        if (TALeistAbr->Active() && TALeistAbr->State() != data::DataSetState::Browse) TALeistAbr->Cancel();
        if (TAMaster->Active() && TAMaster->State() != data::DataSetState::Browse) TAMaster->Cancel();
        tr->rollbackToSavepoint(kSavepoint);
        tr->releaseSavepoint(kSavepoint);
        reopenTermine(erledigtID);
        MessageDlg(kFehler, TMsgDlgType::Error, mbOK);
        return 0;
    }
    tr->releaseSavepoint(kSavepoint);
    return rechID;
}

void TDMRechnungSonderarbeit::CreateRechnungSonderarbeit(int Rechnungskreis, bool AufPartei,
                                                         const QDate& Rechnungsdatum)
{
    CreateRechnungSonderarbeitID(Rechnungskreis, AufPartei, Rechnungsdatum);
}

int TDMRechnungSonderarbeit::CreateRechnungAlle(int Rechnungskreis, bool AufPartei,
                                                const QDate& Rechnungsdatum)
{
    if (!TATermine->Active()) TATermine->Open();
    // The keys first: every billing reopens the list.
    QVariantList offen;
    for (TATermine->First(); !TATermine->Eof(); TATermine->Next())
        if (saLeer(TATermine, "RECHID") && !NamedIsNull(TATermine, "ERLEDIGTID"))
            offen << NamedValue(TATermine, "ERLEDIGTID");
    int anzahl = 0;
    m_sammellauf = true;
    try {
        for (const QVariant& id : offen) {
            QCoreApplication::processEvents();
            if (!TATermine->Locate(QStringLiteral("ERLEDIGTID"), id)) continue;
            if (CreateRechnungSonderarbeitID(Rechnungskreis, AufPartei, Rechnungsdatum) > 0) ++anzahl;
        }
    } catch (...) {
        m_sammellauf = false;
        reopenTermine(QVariant());
        throw;
    }
    m_sammellauf = false;
    reopenTermine(QVariant());
    return anzahl;
}

void TDMRechnungSonderarbeit::SetNichtVerrechnen()
{
    if (!aktuelleArbeit() || NamedIsNull(TATermine, "ERLEDIGTID")) return;
    TATermine->Edit();
    SetNamed(TATermine, "RECHSTAT", QStringLiteral("0"));
    TATermine->Post();
}

TDMAuftrag* TDMRechnungSonderarbeit::AuftragModule()
{
    if (m_auftrag) return m_auftrag;
    auto* auftrag = dynamic_cast<TDMAuftrag*>(CreateModuleOfClass(QStringLiteral("TDMAuftrag"), this));
    if (!auftrag) {
        MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                   TMsgDlgType::Information, mbOK);
        return nullptr;
    }
    auftrag->SetTransaction(Transaction());
    auftrag->MSMaster->SetDataSet(TATermine);
    auftrag->SelectByAuftragID();
    // An invoice made from the order window shows in the list and the header at once.
    auftrag->OnRechnungErstellt = [this](TDMAuftrag*) {
        reopenTermine(aktuelleArbeit() ? NamedValue(TATermine, "ERLEDIGTID") : QVariant());
    };
    m_auftrag = auftrag;
    return auftrag;
}

void TDMRechnungSonderarbeit::CreateAuftragRechnung(int Rechnungskreis, const QDate& Rechnungsdatum)
{
    if (!aktuelleArbeit() || NamedIsNull(TATermine, "AUFTRAGID")) return;
    TDMAuftrag* auftrag = AuftragModule();
    if (!auftrag) return;
    auftrag->PostEdits();
    if (!auftrag->TAMaster->Active()) auftrag->TAMaster->Open();
    const QDateTime datum(Rechnungsdatum, QTime(0, 0));
    auftrag->CreateRechnungDirekt(Rechnungskreis, datum, datum.addDays(saOption(kSonderarbeitZahlungsfrist)));
    reopenTermine(NamedValue(TATermine, "ERLEDIGTID"));
}

void TDMRechnungSonderarbeit::ShowAuftrag()
{
    if (!aktuelleArbeit() || NamedIsNull(TATermine, "AUFTRAGID")) return;
    if (TDMAuftrag* auftrag = AuftragModule()) auftrag->ShowAktuellenAuftrag();
}

TDMModuleVater* TDMRechnungSonderarbeit::FeuerbeschauModule()
{
    if (m_feuerbeschau) return m_feuerbeschau;
    TDMModuleVater* modul = CreateModuleOfClass(QStringLiteral("TDMFeuerbeschauRechnung"), this);
    auto* vater = qobject_cast<TDMVaterMaster*>(modul);
    if (!vater) {
        delete modul;
        return nullptr;
    }
    vater->SetTransaction(Transaction());
    vater->MSMaster->SetDataSet(TATermine);
    m_feuerbeschau = vater;
    return vater;
}

TDMModuleVater* TDMRechnungSonderarbeit::BefundModule()
{
    if (m_befund) return m_befund;
    TDMModuleVater* modul = CreateModuleOfClass(QStringLiteral("TDMBefund"), this);
    if (!modul) return nullptr;
    modul->SetTransaction(Transaction());
    if (auto* vater = qobject_cast<TDMVaterMaster*>(modul)) vater->MSMaster->SetDataSet(TATermine);
    m_befund = modul;
    return modul;
}

namespace {

// What document templates read of the findings: the findings module, this module, its document store.
class TSonderarbeitBefundInterface : public QObject, public IBefundInterface
{
public:
    explicit TSonderarbeitBefundInterface(TDMRechnungSonderarbeit* Module) : QObject(Module), m_module(Module)
    {
        setObjectName(QStringLiteral("BefundInterface"));
    }
    TDMModuleVater* BefundModule() override { return m_module->BefundModule(); }
    TDMModuleVater* ObjektModule() override { return m_module; }
    TDMModuleVater* EingabeModule() override { return m_module; }
    IBlobdata* Blobdata() override
    {
        auto* befund = dynamic_cast<IBefundModule*>(m_module->BefundModule());
        return befund ? befund->GetBlobdata() : nullptr;
    }

private:
    TDMRechnungSonderarbeit* m_module;
};

} // namespace

QObject* TDMRechnungSonderarbeit::GetBefundInterface()
{
    if (!m_befundInterface) m_befundInterface = new TSonderarbeitBefundInterface(this);
    return m_befundInterface;
}

int TDMRechnungSonderarbeit::NewFeuerbeschau()
{
    TDMModuleVater* modul = FeuerbeschauModule();
    if (!modul) {
        MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                   TMsgDlgType::Information, mbOK);
        return -1;
    }
    int id = -1;
    {
        // The windows on the list follow once the inspection is stored, not step by step.
        TATermine->DisableControls();
        const auto frei = qScopeGuard([this] { TATermine->EnableControls(); });
        QMetaObject::invokeMethod(modul, "CreateFeuerbeschau", Qt::DirectConnection, Q_RETURN_ARG(int, id));
    }
    if (id > 0) {
        if (TATermine->Active()) TATermine->Close();
        TATermine->Open();
        TATermine->Locate(QStringLiteral("ID"), id);
    }
    return id;
}

data::DataSet* TDMRechnungSonderarbeit::GetSchemaMaster()
{
    auto* schema = dynamic_cast<TDMBasisSchema*>(GetSchema());
    return schema ? schema->TAMaster : nullptr;
}

void TDMRechnungSonderarbeit::GetSchemaListe(TSchemaListe& List, int Group, const QString& Filter)
{
    List.clear();
    if (auto* schema = dynamic_cast<TDMBasisSchema*>(GetSchema()))
        schema->GetSchemaListe(List, Group, Filter);
}

void TDMRechnungSonderarbeit::GetObjekttypen(QStringList& Liste)
{
    Liste.clear();
    if (TAObjekttyp->Active()) TAObjekttyp->Close();
    TAObjekttyp->Open();
    for (TAObjekttyp->First(); !TAObjekttyp->Eof(); TAObjekttyp->Next())
        Liste << NamedText(TAObjekttyp, "WERT");
    TAObjekttyp->Close();
}

void TDMRechnungSonderarbeit::ApplyFilter(const TSonderarbeitFilter& F)
{
    const bool geplant = F.Plantyp == 0;
    FLTTermine->SetActive(false);
    TATermine->Close();
    FLTTermine->ClearConditions();
    const QString sicht = geplant ? kGeplant : kErledigt;
    const QString andere = geplant ? kErledigt : kGeplant;
    QString select = TATermine->SelectSQL();
    select.replace(andere, sicht);
    TATermine->SetSelectSQL(select);
    FLTTermine->BeginUpdate();
    try {
        if (F.NurJahr) FLTTermine->SetEqualExprCondition(QStringLiteral("T.JAHR"), QString::number(F.Jahr));
        const QString von =
            F.VonAktiv ? F.Von.toString(QStringLiteral("d.M.yyyy")) : QStringLiteral("1.1.2000");
        const QString bis =
            F.BisAktiv ? F.Bis.addDays(1).toString(QStringLiteral("d.M.yyyy")) : QStringLiteral("31.12.2099");
        if (!F.Mitarbeiter.trimmed().isEmpty())
            FLTTermine->SetEqualCondition(QStringLiteral("T.DURCHGEFUEHRTVON"), F.Mitarbeiter.trimmed());
        if (F.VonAktiv || F.BisAktiv)
            FLTTermine->SetRangeCondition(
                geplant ? QStringLiteral("T.DATUM") : QStringLiteral("T.DATUMDURCHFUEHRUNG"), von, bis);
        const QString muster = BezeichnungMuster(F.Bezeichnung);
        if (!muster.isEmpty())
            FLTTermine->AddNamedCondition(QStringLiteral("T.BEZEICHNUNG"),
                                          QStringLiteral("(T.BEZEICHNUNG LIKE ") +
                                              queries::sqlQuoted(muster) + QStringLiteral(")"));
        if (!F.TermintypenIn.isEmpty())
            FLTTermine->AddCondition(QStringLiteral("(T.Termintyp IN ") + F.TermintypenIn +
                                     QStringLiteral(")"));
        if (F.Plantyp == 1) FLTTermine->SetNullCondition(QStringLiteral("T.ERLEDIGTID"), true);
        if (F.Verrechnet == Qt::Checked) FLTTermine->AddCondition(QStringLiteral("(T.RECHSTAT IS NOT NULL)"));
        if (F.Verrechnet == Qt::Unchecked) FLTTermine->AddCondition(QStringLiteral("(T.RECHSTAT IS NULL)"));
        if (!data::IsNullValue(F.StatusID))
            FLTTermine->SetEqualExprCondition(QStringLiteral("T.StatusID"),
                                              QString::number(F.StatusID.toInt()), F.StatusNicht);
        if (!F.FBArt.trimmed().isEmpty())
            FLTTermine->SetEqualCondition(QStringLiteral("O.FBArt"), F.FBArt.trimmed());
        if (!F.Objekttyp.trimmed().isEmpty())
            FLTTermine->SetEqualCondition(QStringLiteral("O.Objekttyp"), F.Objekttyp.trimmed());
        if (F.MitAuftrag == Qt::Checked) FLTTermine->AddCondition(QStringLiteral("(AU.ID IS NOT NULL)"));
        if (F.MitAuftrag == Qt::Unchecked) FLTTermine->AddCondition(QStringLiteral("(AU.ID IS NULL)"));
        FLTTermine->SetActive(true);
    } catch (...) {
        FLTTermine->EndUpdate();
        if (!TATermine->Active()) TATermine->Open();
        throw;
    }
    FLTTermine->EndUpdate();
    if (!TATermine->Active()) TATermine->Open();
}

void TDMRechnungSonderarbeit::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMRechnungObjekt::ZPSoruceMessage(Mess);
    if (Mess.Handled) return;
    if (Mess.Msg == MSG_GET_TRANSACTION) {
        Mess.Target = Transaction();
        Mess.Result = 1;
        Mess.Handled = true;
        return;
    }
    if (Mess.Msg != MSG_GET_CURRENT_KEY) return;
    const QString key = Mess.Value.toString().trimmed().toUpper();
    QVariant antwort;
    if (key == QLatin1String("OBJEKT") || key == QLatin1String("KUNDE")) {
        if (!aktuelleArbeit()) return;
        antwort = NamedText(TATermine, key == QLatin1String("OBJEKT") ? "OBJEKT" : "KUNDE");
    } else if (key == QLatin1String("RECHID")) {
        const bool da = TAMaster->Active() && !TAMaster->IsEmpty() && !NamedIsNull(TAMaster, "ID");
        antwort = da ? NamedText(TAMaster, "ID") : QStringLiteral("0");
    } else if (key == QLatin1String("MAHNID")) {
        QStringList ids;
        for (const QVariant& id : MahnungIDs())
            ids << id.toString();
        antwort = ids.join(QLatin1Char(','));
    } else {
        return;
    }
    Mess.Value = antwort;
    Mess.Result = 1;
    Mess.Handled = true;
}

void RegisterRechnungSonderarbeit()
{
    RegisterModuleClass(QStringLiteral("TDMRechnungSonderarbeit"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMRechnungSonderarbeit>(owner);
    });
}
