/*
 * Holds the data behind editing an appointment: properties, categories, active employees, the
 * parties of a property and its open offers. Rows that are changed go through the writing
 * transaction, the plain lists through the read transaction, and two helper modules are created on
 * first use and given both. BeginEdit and EndEdit enclose an edit in a savepoint, so it can be
 * undone without ending the owner's transaction. Within it an offer can be linked to the
 * appointment with SelectAngebote and LinkAngebot, or an order created from an invoice template
 * with CreateAuftrag.
 */
#include "planning/appointments/DatenTerminChangeBasis.h"

#include "customers/objects/DatenSchnellLeistung.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/TerminEvidenzSeams.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"

#include <QLocale>

namespace {

const QString kSavepoint = QStringLiteral("CHTERMIN");
// The select of TAEingabe contains the same number as a literal; the two must stay equal, or new
// entries would not appear in their own list.
constexpr int kEingabeTermin = 46;

TZPDataSet* tcListe(QObject* owner, const char* name, const QString& sql)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    return ds;
}

TZPQuery* tcQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

// Invalid, null and empty text count as empty; 0 does not, so an ID of 0 is treated as given.
bool tcLeer(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// Two decimals with a comma: 12.5 becomes "12,50 €". Null converts to 0 and shows as "0,00 €".
QString tcGeld(const QVariant& v)
{
    return QLocale(QLocale::German, QLocale::Austria).toString(v.toDouble(), 'f', 2) + QStringLiteral(" €");
}

// The offer's lines of its variant (or without one), each priced for one month.
QString tcAngebotSumme(const QString& Ausdruck, const QString& Join = QString())
{
    // A subselect tied to the outer offer A: for an offer of variant 2 it adds the lines with
    // variant 2 and those without one, but not those of variant 3. An offer without matching lines
    // gives null and not 0.
    return QStringLiteral("(SELECT SUM(%1) FROM ANGEBOTSZEILE Z %2 WHERE Z.ANGEBOTID = A.ID AND "
                          "(Z.VARIANTE IS NULL OR Z.VARIANTE = A.VARIANTE))")
        .arg(Ausdruck, Join);
}

} // namespace

TDMTerminChangeBasis::TDMTerminChangeBasis(QObject* owner) : TDMMaster(owner)
{
    setObjectName(QStringLiteral("DMTerminChangeBasis"));
    TAMaster->SetSelectSQL(QStringLiteral(
        "SELECT O.Nummer, O.Kunde, u_Str2Name(O.Titel, O.Vorname, O.Name1) TitelName, O.Name2, "
        "u_Str2Adresse(O.Strasse, O.HNR, O.HNRTxt) Adresse, O.Strasse, O.HNR, O.HNRTxt, O.PLZ, O.Ort, "
        "O.Firma "
        "FROM KehrObjekte O ORDER BY O.Nummer"));

    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM EINGABE WHERE TYP = 46 ORDER BY WERT"));
    TAEingabe->AfterInsert = [](data::DataSet& ds) { SetNamed(ds, "TYP", kEingabeTermin); };

    TAKategorie = tcListe(this, "TAKategorie",
                          QStringLiteral("SELECT ID, KATEGORIE, FARBE, DEFAULTPERIODE, MUSTERRECHNUNGID FROM "
                                         "TERMINTYPEN WHERE ID > 0 ORDER BY SORTNR, ID"));
    // Inactive employees are left out, so an appointment's employee may be missing from this list.
    TAMitarbeiter = tcListe(
        this, "TAMitarbeiter",
        QStringLiteral("SELECT M.BEZEICHNUNG, P.VORNAME, P.NAME1, u_Str2Name(P.TITEL, P.VORNAME, P.NAME1) AS "
                       "TITELNAME, M.FARBE FROM MITARBEITER M LEFT JOIN PERSON P ON P.ID = M.PERSON "
                       "WHERE M.Aktiv='J' ORDER BY M.BEZEICHNUNG"));

    const QString preis = QStringLiteral(
        "f_GetNewPreis(5, Z.ISBRUTTO, 1, Z.HLPREIS, Z.NLPREIS, 0, Z.STK, Z.GM, Z.ANZAHL, Z.ZUSCHLAG)");
    // Only offers that have neither an invoice nor an appointment are listed, newest first. UST
    // applies the rate of each line's account, so a net 100 at 20 percent gives 20. The join there
    // is an inner one: a line without an account counts in NETTO but adds nothing to UST.
    TAAngebot = tcListe(
        this, "TAAngebot",
        QStringLiteral(
            "SELECT A.ID, A.ANNR, A.DATUM, A.TERMINID, A.OBJEKT, %1 AS NETTO, %2 AS UST, %3 AS EKSUMME "
            "FROM ANGEBOT A WHERE A.Objekt = :Objekt AND A.RechID IS NULL AND A.TerminID IS NULL "
            "ORDER BY A.DATUM DESC, A.ID DESC")
            .arg(
                tcAngebotSumme(preis),
                tcAngebotSumme(preis + QStringLiteral(" * KN.UST_PROZ / 100"),
                               QStringLiteral("JOIN KONTONAME KN ON KN.ID = Z.KONTONAME")),
                tcAngebotSumme(QStringLiteral("f_GetNewPreis(5, Z.ISBRUTTO, 1, Z.EKPREIS, Z.EKNEBENPREIS, 0, "
                                              "Z.STK, Z.GM, Z.ANZAHL, 0)"))));
    // Writes the link alone; the sums and the display text are computed and have no column to go
    // to.
    TAAngebot->SetUpdateSQL(QStringLiteral("UPDATE Angebot SET TerminID=:TerminID WHERE ID=:ID"));
    TAAngebot->AddField<data::StringField>(QStringLiteral("Anzeige"), data::FieldKind::Calculated)
        ->SetSize(120);
    // Builds the text shown for an offer: NETTO 100 and UST 20 end it with "120,00 €".
    TAAngebot->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(ds, "Anzeige",
                 NamedText(ds, "ANNR") + QStringLiteral(" vom ") +
                     NamedValue(ds, "DATUM").toDate().toString(QStringLiteral("dd.MM.yyyy")) +
                     QStringLiteral(":  ") +
                     tcGeld(NamedValue(ds, "NETTO").toDouble() + NamedValue(ds, "UST").toDouble()));
    };

    // The outer join keeps a party that has no person.
    TAPartei = tcListe(this, "TAPartei",
                       QStringLiteral("SELECT W.ID, W.WGSNR, W.STIEGE, W.GESCHOSS, W.KUNDE, "
                                      "u_Str2Name(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME FROM PARTEI W "
                                      "LEFT JOIN PERSON P ON P.ID = W.PERSON WHERE W.Objekt=:NUMMER "
                                      "ORDER BY W.SORTWGSNR, W.WGSNR"));
    TAPartei->AddField<data::StringField>(QStringLiteral("Anzeige"), data::FieldKind::Calculated)
        ->SetSize(120);
    TAPartei->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(ds, "Anzeige", NamedText(ds, "WGSNR") + QStringLiteral(": ") + NamedText(ds, "TITELNAME"));
    };

    // CreateAuftrag runs these two in turn: the first returns the ID of the new order, the second
    // fills that order from the template.
    SPAuftragerstellen =
        tcQuery(this, "SPAuftragerstellen",
                QStringLiteral("EXECUTE PROCEDURE AUFTRAG_ERSTELLEN (:ANWENDER, :JAHR, :FIRMA, "
                               ":OBJEKT, :KUNDE, :TERMINID, :ParteiID)"));
    SPAuftrag = tcQuery(
        this, "SPAuftrag",
        QStringLiteral("EXECUTE PROCEDURE Auftrag_Aus_Musterrechnung(:AuftragID, :MusterrechnungID)"));
}

TDMTerminChangeBasis::~TDMTerminChangeBasis() = default;

// Covers what is written during an edit. A helper module not created yet is skipped here and
// receives the transaction in its getter.
void TDMTerminChangeBasis::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMMaster::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAEingabe, TAAngebot})
        if (ds) ds->SetTransaction(Transaction);
    for (TZPQuery* q : {SPAuftragerstellen, SPAuftrag})
        if (q) q->SetTransaction(Transaction);
    if (m_schnellLeistung) m_schnellLeistung->SetTransaction(Transaction);
    if (m_evidenzen) m_evidenzen->SetTransaction(Transaction);
}

// These lists are only read, so they stay off the writing transaction, and undoing an edit to the
// savepoint does not concern them.
void TDMTerminChangeBasis::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMMaster::ApplyReadTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAPartei, TAKategorie, TAMitarbeiter})
        if (ds) ds->SetTransaction(Transaction);
    if (m_schnellLeistung) m_schnellLeistung->SetReadTransaction(Transaction);
    if (m_evidenzen) m_evidenzen->SetReadTransaction(Transaction);
}

void TDMTerminChangeBasis::GetNewNummer(QVariant& Nummer)
{
    Nummer = NewID();
}

TDMSchnellLeistung* TDMTerminChangeBasis::GetSchnellLeistung()
{
    if (!m_schnellLeistung) {
        // Both transactions are handed over here, because earlier calls of the Apply methods could
        // not reach a module that did not exist.
        m_schnellLeistung = CreateDataModule<TDMSchnellLeistung>(this);
        if (Transaction()) m_schnellLeistung->SetTransaction(Transaction());
        if (ReadTransaction()) m_schnellLeistung->SetReadTransaction(ReadTransaction());
    }
    return m_schnellLeistung;
}

// May return null. The flag records that creation was tried, so a failed attempt is not repeated
// on later calls.
QObject* TDMTerminChangeBasis::GetEvidenzen()
{
    if (!m_evidenzen && !m_evidenzenGefragt) {
        m_evidenzenGefragt = true;
        m_evidenzen = CreateModuleOfClass(QStringLiteral("TDMEvidenzen"), this);
        if (m_evidenzen) {
            if (Transaction()) m_evidenzen->SetTransaction(Transaction());
            if (ReadTransaction()) m_evidenzen->SetReadTransaction(ReadTransaction());
        }
    }
    return m_evidenzen.data();
}

ITerminEvidenzenModul* TDMTerminChangeBasis::EvidenzenModul()
{
    // Gives null both when there is no module and when the module does not implement the
    // interface, so callers need just one check.
    return dynamic_cast<ITerminEvidenzenModul*>(GetEvidenzen());
}

void TDMTerminChangeBasis::LoadObjektDetails(const QVariant& Objekt, const QVariant& Kunde,
                                             const QDate& Datum)
{
    // The current row of the employee list supplies the code; if the list is closed or empty, the
    // helper modules get an empty one.
    const QVariant mitarbeiter = TAMitarbeiter->Active() && !TAMitarbeiter->IsEmpty()
                                     ? NamedValue(TAMitarbeiter, "BEZEICHNUNG")
                                     : QVariant();
    GetSchnellLeistung()->OpenObjekt(Objekt.toString(), Kunde.toString(), mitarbeiter.toString(), Datum);
    if (ITerminEvidenzenModul* evidenzen = EvidenzenModul())
        evidenzen->LoadObjekt(Objekt, mitarbeiter, Datum);
}

// Returns true when there is nothing to choose, that is with no offer or just one; from two on it
// returns false.
bool TDMTerminChangeBasis::SelectAngebote(const QVariant& Objekt)
{
    TAAngebot->Close();
    TAAngebot->ParamByName(QStringLiteral("Objekt")).SetValue(Objekt);
    TAAngebot->Open();
    return TAAngebot->RecordCount() <= 1;
}

// Links the offer the cursor is on, so SelectAngebote has to run first and the chosen row has to
// be current. With no offer it does nothing. Once linked, the offer no longer meets the condition
// of the select and is missing the next time the list is opened.
void TDMTerminChangeBasis::LinkAngebot(const QVariant& TerminID)
{
    if (!TAAngebot->Active() || TAAngebot->IsEmpty()) return;
    TAAngebot->Edit();
    SetNamed(TAAngebot, "TERMINID", TerminID);
    TAAngebot->Post();
    SetModified(true);
}

void TDMTerminChangeBasis::BeginEdit()
{
    TZPTransaction* tr = Transaction();
    if (!tr) return;
    // A savepoint can only be set inside a running transaction.
    if (!tr->Active()) tr->StartTransaction();
    // A savepoint of a previous edit that was never ended is given up first, so that the name is free.
    EndEdit(false);
    tr->savepoint(kSavepoint);
    m_savepoint = true;
}

// With Rollback the changes since BeginEdit are undone, otherwise they stay; either way the
// transaction itself goes on and its owner decides about the commit. Without an open savepoint the
// call does nothing, so it may be repeated.
void TDMTerminChangeBasis::EndEdit(bool Rollback)
{
    if (!m_savepoint) return;
    // Cleared before the check below: if the transaction has ended meanwhile, the savepoint went
    // with it and there is nothing left to release.
    m_savepoint = false;
    TZPTransaction* tr = Transaction();
    if (!tr || !tr->Active()) return;
    if (Rollback) tr->rollbackToSavepoint(kSavepoint);
    // Also needed after a rollback, since rolling back to a savepoint leaves the savepoint itself
    // in place.
    tr->releaseSavepoint(kSavepoint);
}

// Returns the ID of the new order. On a database error nothing is rolled back here: whatever the
// first procedure wrote stays in the transaction until the caller undoes it, for instance with
// EndEdit(true).
QVariant TDMTerminChangeBasis::CreateAuftrag(const QVariant& TerminID, const QVariant& ParteiID,
                                             const QVariant& MusterrechnungID)
{
    try {
        const TDMDBConnect* verbindung = TDMDBConnect::Global();
        QVariant kunde = NamedValue(TAMaster, "KUNDE");
        // The party's own customer takes precedence over the property's: with 10 at the property
        // and 25 at the party the order goes to 25, and to 10 if the party has none. Locate also
        // moves the cursor of TAPartei.
        if (!tcLeer(ParteiID) && TAPartei->Active() && TAPartei->Locate(QStringLiteral("ID"), ParteiID) &&
            !tcLeer(NamedValue(TAPartei, "KUNDE")))
            kunde = NamedValue(TAPartei, "KUNDE");
        const auto param = [this](const char* name, const QVariant& v) {
            SPAuftragerstellen->ParamByName(QString::fromLatin1(name)).SetValue(v);
        };
        param("ANWENDER", verbindung ? verbindung->GetStationName() : QString());
        param("JAHR", ReadOptionInt(1));
        param("FIRMA", NamedValue(TAMaster, "FIRMA"));
        param("OBJEKT", NamedValue(TAMaster, "NUMMER"));
        param("KUNDE", kunde);
        param("TERMINID", TerminID);
        // An empty text is turned into null, so the procedure sees no party at all.
        param("ParteiID", tcLeer(ParteiID) ? QVariant() : ParteiID);
        SPAuftragerstellen->ExecQuery();
        // Set before the second procedure runs, because the order already exists by then even if
        // filling it fails.
        SetModified(true);
        // The ID has to be read before the query is closed.
        const QVariant auftrag = SPAuftragerstellen->FieldByName(QStringLiteral("ID")).Value();
        SPAuftragerstellen->Close();
        SPAuftrag->ParamByName(QStringLiteral("AuftragID")).SetValue(auftrag);
        SPAuftrag->ParamByName(QStringLiteral("MusterrechnungID")).SetValue(MusterrechnungID);
        SPAuftrag->ExecQuery();
        SPAuftrag->Close();
        // Sent only when both procedures have succeeded, so listeners are not told about a failed
        // order.
        SendProgramMessage(MSG_AUFTRAG_CHANGED, 0, this);
        return auftrag;
    } catch (const fb::Error& e) {
        QString text = QString::fromUtf8(e.what());
        if (IErrorHandler* handler = GlobalErrorHandler()) {
            // The handler has to process the error first, because GetMessage is read right
            // afterwards for the text of this error.
            handler->HandleError(e, this);
            text = handler->GetMessage();
        }
        // For these two codes the fixed sentence replaces the text, whether it came from the
        // handler or from the database.
        if (e.sqlCode() == -913 || e.sqlCode() == -901)
            text = QStringLiteral("Fehler beim Anlegen des Auftrags.");
        throw EBuchungsException(text);
    }
}

// Registers two class names, so either module can be created by name, as GetEvidenzen does with
// its own.
void RegisterTDMTerminChange()
{
    RegisterModuleClass(QStringLiteral("TDMTerminChange"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMTerminChange>(owner);
    });
    RegisterModuleClass(QStringLiteral("TDMTerminChangeBasis"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMTerminChangeBasis>(owner);
    });
}
