/*
 * Turns one property into a party of another by pointing the source's rows at the target, table by
 * table. The constructor prepares the statements, and MergeObjekt runs them in a fixed order
 * inside a savepoint. The party comes first because its ID and customer number feed later
 * statements, then flues, appliances and the other records, and the source row is deleted last. A
 * step that fails returns false after a message, and the savepoint is rolled back. The source
 * number is read through SRMaster, so a property list has to be linked there before MergeObjekt is
 * called.
 */
#include "customers/objects/DatenObjektAlsPartei.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"

#include <QStringList>

namespace {

// The same name has to be used to set, roll back and release the savepoint.
const char* const kAlsParteiSavepoint = "SPP";

// Where defects and notes point at the property itself.
constexpr int kAlsParteiTabelleObjekt = 100001;

// Shared by the list query and the single-row refresh, so both deliver the same columns. The text
// ends in a blank because the WHERE clause is appended directly. The left join keeps parties that
// have no person yet.
const QString kAlsParteiWohnungSelect =
    QStringLiteral("SELECT W.ID, W.WGSNR, W.PERSON, W.OBJEKT, W.KUNDE, W.STIEGE, W.GESCHOSS, W.LFDNR, "
                   "U_STR2NAME(P.TITEL, NULL, P.NAME1) AS NAME1, P.NAME2, P.TEL1 "
                   "FROM PARTEI W LEFT JOIN PERSON P ON P.ID = W.PERSON ");

// Runs after each opening of the party list. It lifts the required flag from the fields, asks text
// fields to turn empty text into null, and gives four columns a message the user can understand.
void apBindWohnungFields(data::DataSet& ds)
{
    const struct
    {
        const char* name;
        const char* message;
    } checks[] = {{"OBJEKT", "Partei ist keinem Objekt zugeordnet"},
                  {"WGSNR", "Türnummer muß angegeben werden. (ESC-Taste drücken)"},
                  {"KUNDE", "Unbekannte Kundennummer"},
                  {"PERSON", "Name der Partei noch nicht angelegt"}};
    for (data::Field* f : ds.Fields()) {
        f->SetRequired(false);
        if (auto* text = dynamic_cast<data::StringField*>(f)) text->SetEmptyStrToNull(true);
    }
    // FindField lets a column that is not in the result be skipped instead of stopping the loop.
    for (const auto& c : checks)
        if (data::Field* f = ds.FindField(QString::fromLatin1(c.name)))
            f->SetConstraintErrorMessage(QString::fromUtf8(c.message));
}

// Text that is empty counts as no value, so a ParteiID of "" asks for a new party. A numeric 0 has
// the text "0" and therefore counts as a value.
bool apIsEmpty(const QVariant& v)
{
    return v.isNull() || !v.isValid() || v.toString().isEmpty();
}

} // namespace

// Example: "12/2/3/7" with number "100203" gives house 12, staircase 2, floor 3, door 7 and
// running number 3. "12/3/" loses its empty last piece and gives house 12, door 3.
TQuelleAdresse ZerlegeQuelleAdresse(const QString& HausNrText, const QString& Nummer)
{
    TQuelleAdresse a;
    if (!HausNrText.isEmpty()) {
        QStringList teile = HausNrText.split(u'/');
        // Nothing after a trailing separator counts as no piece.
        if (teile.size() > 1 && teile.last().isEmpty()) teile.removeLast();
        a.HausNr = teile.value(0);
        // The number of pieces decides what each one means, since the door is the last piece and
        // the parts before it are optional. One piece, or more than four, fills only the house
        // number, and the door then comes from the running number below.
        switch (teile.size()) {
        case 2:
            a.Tuer = teile[1];
            break;
        case 3:
            a.Geschoss = teile[1];
            a.Tuer = teile[2];
            break;
        case 4:
            a.Stiege = teile[1];
            a.Geschoss = teile[2];
            a.Tuer = teile[3];
            break;
        default:
            break;
        }
    }
    // A number shorter than two characters is taken whole. "100207" yields "07" and so 7, "12345B"
    // yields "5B" and so 5, and "1234A5" yields "A5", which has no leading digit and gives 0.
    const QString ende = Nummer.right(2);
    int i = 0;
    // isDigit also accepts digits of other scripts, so the limit of 128 keeps the scan to 0 to 9.
    while (i < ende.size() && ende[i].isDigit() && ende[i].unicode() < 128)
        ++i;
    a.LfdNr = i > 0 ? ende.left(i).toInt() : 0;
    // Has to follow the running number, which it uses. If the number gave no digits either, the
    // door becomes "0".
    if (a.Tuer.isEmpty()) a.Tuer = QString::number(a.LfdNr);
    return a;
}

TDMObjektAlsPartei::TDMObjektAlsPartei(QObject* owner) : TDMModuleVater(owner)
{
    setObjectName(QStringLiteral("DMObjektAlsPartei"));

    SPFang = NamedQuery(this, "SPFang",
                        QStringLiteral("UPDATE Rauchfang SET Objekt=:Nummer WHERE Objekt=:AlteNummer"));
    // Renames only those source flues whose designation the target already has. With the prefix
    // "3-", a colliding "A" becomes "3-A", while a flue without a counterpart keeps its name. It
    // finds the rows by the source number, so it has to run before they move.
    SPFangNr = NamedQuery(
        this, "SPFangNr",
        QStringLiteral("UPDATE Rauchfang R SET Bezeichnung=CAST(:Tuer AS VARCHAR(10))||Bezeichnung "
                       "WHERE Objekt=:AlteNummer AND EXISTS (Select * FROM Rauchfang R1 WHERE "
                       "R1.Objekt=:Nummer AND R1.Bezeichnung=R.Bezeichnung)"));
    // Besides the property, the appliance receives the party, so PARTEIID has to be set before the
    // statement runs.
    SPFeuerstaette =
        NamedQuery(this, "SPFeuerstaette",
                   QStringLiteral("UPDATE Feuerstaette SET ParteiID=:ParteiID, Objekt=:Nummer WHERE "
                                  "Objekt=:AlteNummer"));
    // The same collision rule as for the flues, applied to the appliances.
    SPFeuerNr = NamedQuery(
        this, "SPFeuerNr",
        QStringLiteral("UPDATE Feuerstaette R SET Bezeichnung=CAST(:Tuer AS VARCHAR(10))||Bezeichnung "
                       "WHERE Objekt=:AlteNummer AND EXISTS (Select * FROM Feuerstaette R1 WHERE "
                       "R1.Objekt=:Nummer AND R1.Bezeichnung=R.Bezeichnung)"));
    SPEmission = NamedQuery(this, "SPEmission",
                            QStringLiteral("UPDATE Emission SET Objekt=:Nummer WHERE Objekt=:AlteNummer"));
    // Service items also take over the party and the customer number, so PARTEIID and KUNDE have
    // to be set as well as the two property numbers.
    SPPlanleistung =
        NamedQuery(this, "SPPlanleistung",
                   QStringLiteral("UPDATE Planleistung SET Objekt=:Nummer, ParteiID=:ParteiID, Kunde=:Kunde "
                                  "WHERE Objekt=:AlteNummer"));
    // Only what pointed at the source property itself now points at the target; a defect or note of a
    // flue or appliance keeps its record, which moves with its ID.
    const QString umleiten = QStringLiteral(
        "UPDATE %1 SET Objekt=:Nummer, Datensatz=CASE WHEN Tabelle=%2 AND Datensatz=:QuelleID THEN "
        "CAST(:Datensatz AS INTEGER) ELSE Datensatz END WHERE Objekt=:AlteNummer");
    // Each arg call fills the lowest marker left: first %1 with the table name, then %2 with the
    // number that marks a record of the property itself.
    SPMangel =
        NamedQuery(this, "SPMangel", umleiten.arg(QStringLiteral("Mangel")).arg(kAlsParteiTabelleObjekt));
    SPNotiz = NamedQuery(this, "SPNotiz", umleiten.arg(QStringLiteral("Notiz")).arg(kAlsParteiTabelleObjekt));
    SPBefund = NamedQuery(this, "SPBefund",
                          QStringLiteral("UPDATE Befund SET Objekt=:Nummer WHERE Objekt=:AlteNummer"));
    SPDokument = NamedQuery(this, "SPDokument",
                            QStringLiteral("UPDATE Dokument SET Objekt=:Nummer WHERE Objekt=:AlteNummer"));
    SPTermin = NamedQuery(this, "SPTermin",
                          QStringLiteral("UPDATE Termin SET Objekt=:Nummer WHERE Objekt=:AlteNummer"));
    SPTerminErledigt =
        NamedQuery(this, "SPTerminErledigt",
                   QStringLiteral("UPDATE TerminErledigt SET ParteiID=:ParteiID, Objekt=:Nummer WHERE "
                                  "Objekt=:AlteNummer"));
    SPAufgaben = NamedQuery(
        this, "SPAufgaben",
        QStringLiteral("UPDATE Aufgaben SET ParteiID=:ParteiID, Objekt=:Nummer WHERE Objekt=:AlteNummer"));
    SPAuftrag = NamedQuery(
        this, "SPAuftrag",
        QStringLiteral("UPDATE Auftrag SET ParteiID=:ParteiID, Objekt=:Nummer WHERE Objekt=:AlteNummer"));
    SPAngebot = NamedQuery(this, "SPAngebot",
                           QStringLiteral("UPDATE Angebot SET Objekt=:Nummer WHERE Objekt=:AlteNummer"));
    SPOLE =
        NamedQuery(this, "SPOLE", QStringLiteral("UPDATE OLE SET Objekt=:Nummer WHERE Objekt=:AlteNummer"));
    SPObjektabrechnung =
        NamedQuery(this, "SPObjektabrechnung",
                   QStringLiteral("UPDATE Objektabrechnung SET Objekt=:Nummer WHERE Objekt=:AlteNummer"));
    SPLeistungsabrechnung =
        NamedQuery(this, "SPLeistungsabrechnung",
                   QStringLiteral("UPDATE Leistungsabrechnung SET Objekt=:Nummer WHERE Objekt=:AlteNummer"));
    SPKundeRechnung = NamedQuery(this, "SPKundeRechnung",
                                 QStringLiteral("UPDATE Rechnung SET Kunde=:Nummer where Kunde=:AlteNummer"));
    SPKundeBuchung = NamedQuery(this, "SPKundeBuchung",
                                QStringLiteral("UPDATE Buchung SET Kunde=:Nummer where Kunde=:AlteNummer"));
    // Run right after a rename, while everything still stands under the source number: whatever names a
    // renamed designation gets the same prefix.
    const QString verweis = QStringLiteral("UPDATE %1 L SET %2=CAST(:Tuer AS VARCHAR(10))||%2 WHERE "
                                           "Objekt=:AlteNummer AND EXISTS (SELECT * FROM %3 "
                                           "R1 WHERE R1.Objekt=:Nummer AND R1.Bezeichnung=L.%2)");
    // The markers are the table to change, its referring column and the table that owns the
    // designation. The test matches that of the rename: a designation the target also has is one
    // that was just prefixed in the source. An appliance pointing at flue "A" thus follows it to
    // "3-A".
    SPFangVerweis = NamedQuery(this, "SPFangVerweis",
                               verweis.arg(QStringLiteral("Feuerstaette"), QStringLiteral("Rauchfang"),
                                           QStringLiteral("Rauchfang")));
    SPFangLeistungVerweis = NamedQuery(this, "SPFangLeistungVerweis",
                                       verweis.arg(QStringLiteral("Planleistung"),
                                                   QStringLiteral("Rauchfang"), QStringLiteral("Rauchfang")));
    SPFeuerVerweis = NamedQuery(this, "SPFeuerVerweis",
                                verweis.arg(QStringLiteral("Planleistung"), QStringLiteral("Feuerstaette"),
                                            QStringLiteral("Feuerstaette")));
    // Adds up three counts in one row, since RDB$DATABASE holds exactly one. The source is left
    // out of the property and yearly counts, because it still carries the old customer number when
    // this runs. Parties count wherever they belong.
    SPKundeInGebrauch = NamedQuery(
        this, "SPKundeInGebrauch",
        QStringLiteral("SELECT (SELECT COUNT(*) FROM Objekt WHERE Kunde=:AlteNummer AND Nummer<>:Quelle) + "
                       "(SELECT COUNT(*) FROM Objekt_Jahr WHERE Kunde=:AlteNummer AND Objekt<>:Quelle) + "
                       "(SELECT COUNT(*) FROM Partei WHERE Kunde=:AlteNummer) FROM RDB$DATABASE"));
    SPQuelleRest =
        NamedQuery(this, "SPQuelleRest",
                   QStringLiteral("SELECT (SELECT COUNT(*) FROM Partei WHERE Objekt=:Quelle) + "
                                  "(SELECT COUNT(*) FROM Kontakt WHERE Objekt=:Quelle) FROM RDB$DATABASE"));

    // The left join keeps a property without a resident in the result, so it can still be
    // converted.
    TAQuelle = NamedDataSet(
        this, "TAQuelle",
        QStringLiteral("SELECT O.ID, O.Nummer, O.Kunde, O.Bewohner, P.HNR, P.HNRTXT FROM Objekt O "
                       "LEFT JOIN Person P ON P.ID = O.Bewohner WHERE O.Nummer = :Objekt"));
    // Uses the number the row was loaded with, so only the property opened by OpenQuelle is
    // deleted.
    TAQuelle->SetDeleteSQL(QStringLiteral("DELETE FROM Objekt WHERE Nummer=:OLD_NUMMER"));
    TAZiel = NamedDataSet(this, "TAZiel",
                          QStringLiteral("SELECT ID, Nummer, Kunde FROM Objekt WHERE Nummer = :Objekt"));

    TAWohnung =
        NamedDataSet(this, "TAWohnung",
                     kAlsParteiWohnungSelect +
                         QStringLiteral("WHERE W.OBJEKT = :NUMMER ORDER BY W.LFDNR, W.SORTWGSNR, W.ID"));
    TAWohnung->SetRefreshSQL(kAlsParteiWohnungSelect + QStringLiteral("WHERE W.ID = :ID"));
    // SORTWGSNR is the door number padded with blanks on the left to 20 characters. As plain text
    // "10" would sort before "2", but padded, the blank in front of the 2 puts it first. The
    // update statement has to build the column in the same way.
    TAWohnung->SetInsertSQL(QStringLiteral("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, SORTWGSNR, PERSON, KUNDE, "
                                           "STIEGE, GESCHOSS, LFDNR) VALUES (:ID, "
                                           ":OBJEKT, :WGSNR, LPAD(TRIM(CAST(:WGSNR AS VARCHAR(10))), 20), "
                                           ":PERSON, :KUNDE, :STIEGE, :GESCHOSS, :LFDNR)"));
    // The row is found by OLD_ID, the key it was loaded with, because the statement also writes
    // ID.
    TAWohnung->SetUpdateSQL(QStringLiteral(
        "UPDATE PARTEI SET ID = :ID, OBJEKT = :OBJEKT, WGSNR = :WGSNR, SORTWGSNR = LPAD(TRIM(CAST(:WGSNR AS "
        "VARCHAR(10))), 20), PERSON = :PERSON, KUNDE = :KUNDE, STIEGE = :STIEGE, GESCHOSS = :GESCHOSS, LFDNR "
        "= "
        ":LFDNR WHERE ID = :OLD_ID"));
    TAWohnung->SetDeleteSQL(QStringLiteral("DELETE FROM PARTEI WHERE ID = :OLD_ID"));
    TAWohnung->KeyFromGenerator();
    TAWohnung->AfterOpen = [](data::DataSet& ds) { apBindWohnungFields(ds); };

    SRMaster = NamedSource(this, "SRMaster");

    for (TZPDataSet* ds : {TAQuelle, TAZiel, TAWohnung})
        BindErrorEvents(ds);
}

TDMObjektAlsPartei::~TDMObjektAlsPartei()
{
    // Removes the hook before the base class is torn down, so that no opening of the list calls it
    // from then on.
    TAWohnung->AfterOpen = nullptr;
}

// A savepoint covers only work done in its own transaction, so every statement and data set of the
// conversion has to share this one. A statement added to the class belongs in the list below as
// well, or a rollback would not reach its changes.
void TDMObjektAlsPartei::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMModuleVater::ApplyTransaction(Transaction);
    for (TZPQuery* q : {SPFang,
                        SPFangNr,
                        SPFeuerstaette,
                        SPFeuerNr,
                        SPEmission,
                        SPPlanleistung,
                        SPMangel,
                        SPNotiz,
                        SPBefund,
                        SPDokument,
                        SPTermin,
                        SPTerminErledigt,
                        SPAufgaben,
                        SPAuftrag,
                        SPAngebot,
                        SPOLE,
                        SPObjektabrechnung,
                        SPLeistungsabrechnung,
                        SPKundeRechnung,
                        SPKundeBuchung,
                        SPFangVerweis,
                        SPFangLeistungVerweis,
                        SPFeuerVerweis,
                        SPKundeInGebrauch,
                        SPQuelleRest})
        q->SetTransaction(Transaction);
    for (TZPDataSet* ds : {TAQuelle, TAZiel, TAWohnung})
        ds->SetTransaction(Transaction);
}

void TDMObjektAlsPartei::SetMasterModule(TDMModuleVater* Module)
{
    TDMModuleVater::SetMasterModule(Module);
    // A null module, or this module itself, leaves the source list as it was.
    if (Module && Module != this) SRMaster->SetDataSet(Module->GetMasterDataSet());
}

void TDMObjektAlsPartei::OpenQuelle(const QString& Objekt)
{
    // Closed first so that the new number takes effect on a fresh opening. An unknown number
    // leaves the set open but empty, which MergeObjekt tests.
    TAQuelle->Close();
    TAQuelle->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    TAQuelle->Open();
}

// Mind the order: the old number comes before the new one. Other parameters of the statement are
// left alone, so callers set those beforehand.
void TDMObjektAlsPartei::ExecNummer(fb::FibQuery* Statement, const QString& AlteNummer, const QString& Nummer)
{
    Statement->ParamByName(QStringLiteral("NUMMER")).SetValue(Nummer);
    Statement->ParamByName(QStringLiteral("ALTENUMMER")).SetValue(AlteNummer);
    Statement->ExecQuery();
}

// Only reads, and leaves TAQuelle open on the given property. The house number and its text are
// joined without a separator, so 12 and "/3/7" become "12/3/7" before being split. A null house
// number adds nothing.
void TDMObjektAlsPartei::ReadQuelleAdresse(const QString& Objekt, QString& HausNr, QString& Stiege,
                                           QString& Geschoss, QString& Tuer, int& LfdNr)
{
    OpenQuelle(Objekt);
    const QString hnr = NamedIsNull(TAQuelle, "HNR") ? QString() : NamedText(TAQuelle, "HNR");
    const TQuelleAdresse a =
        ZerlegeQuelleAdresse(hnr + NamedText(TAQuelle, "HNRTXT"), NamedText(TAQuelle, "NUMMER"));
    HausNr = a.HausNr;
    Stiege = a.Stiege;
    Geschoss = a.Geschoss;
    Tuer = a.Tuer;
    LfdNr = a.LfdNr;
}

void TDMObjektAlsPartei::OpenWohnung(const QString& Ziel)
{
    // With a data source linked, the number comes from that source's current row and Ziel is not
    // used here. A subclass that links one has to bring it onto the target itself.
    if (TAWohnung->DataSource()) {
        if (!TAWohnung->Active()) TAWohnung->Open();
        return;
    }
    TAWohnung->Close();
    TAWohnung->ParamByName(QStringLiteral("NUMMER")).SetValue(Ziel);
    TAWohnung->Open();
}

void TDMObjektAlsPartei::fehler(const QString& Text)
{
    MessageDlg(Text, TMsgDlgType::Error, mbOK);
}

// Turns a refused statement into false. In Firebird a failed statement undoes only its own
// changes, so the caller can try something else in the same transaction. Exceptions not derived
// from std::exception still pass through to MergeObjekt.
bool TDMObjektAlsPartei::runNoMessage(TZPQuery* Statement, const QString& Quelle, const QString& Ziel)
{
    try {
        ExecNummer(Statement, Quelle, Ziel);
        return true;
    } catch (const std::exception&) {
        // The caller decides what the refusal means and what the user is told.
        return false;
    }
}

// For steps with no second attempt: a refusal is reported at once and ends the conversion.
bool TDMObjektAlsPartei::run(TZPQuery* Statement, const QString& Quelle, const QString& Ziel,
                             const QString& Message)
{
    if (runNoMessage(Statement, Quelle, Ziel)) return true;
    fehler(Message);
    return false;
}

// Tries the move, and only if it is refused renames, corrects the references and moves again. For
// LfdNr 7 the prefix is "7-", and "7+" if the first rename is refused. If the move was refused for
// a reason other than a collision, the rename changes no row and the second move is refused too.
bool TDMObjektAlsPartei::renameAndMove(TZPQuery* Move, TZPQuery* Rename,
                                       std::initializer_list<TZPQuery*> References, const QString& Quelle,
                                       const QString& Ziel, int LfdNr, const QString& Message)
{
    // The database refuses a designation the target already has; only then are the source's colliding
    // designations prefixed, first with "-", then with "+".
    if (runNoMessage(Move, Quelle, Ziel)) return true;
    QString tuer;
    bool umbenannt = false;
    for (const char* zeichen : {"-", "+"}) {
        tuer = QString::number(LfdNr) + QLatin1String(zeichen);
        Rename->ParamByName(QStringLiteral("TUER")).SetValue(tuer);
        if (runNoMessage(Rename, Quelle, Ziel)) {
            umbenannt = true;
            break;
        }
    }
    // The references take the prefix that succeeded, and have to be corrected before the second
    // move, while the renamed records still stand under the source number. The first refusal ends
    // the loop and prevents the move.
    for (TZPQuery* verweis : References) {
        if (!umbenannt) break;
        verweis->ParamByName(QStringLiteral("TUER")).SetValue(tuer);
        umbenannt = runNoMessage(verweis, Quelle, Ziel);
    }
    if (umbenannt && runNoMessage(Move, Quelle, Ziel)) return true;
    fehler(Message.arg(tuer));
    return false;
}

// Reuses or creates the party and leaves TAWohnung on its row, from which MergeObjekt then reads
// the ID. Kunde goes in as the source's customer number and may come back as the party's own.
bool TDMObjektAlsPartei::stepParty(const QString& Ziel, const QString& Stiege, const QString& Geschoss,
                                   const QString& Tuer, const QVariant& ParteiID, int LfdNr,
                                   bool KundeVonPartei, bool Aktualisieren, QString& Kunde,
                                   const QVariant& Bewohner)
{
    OpenWohnung(Ziel);
    auto setzen = [this](const QString& Name, const QVariant& Value) {
        TAWohnung->FieldByName(Name)->SetValue(Value);
    };
    // An ID that is not among the target's parties leads to a new party, just as an empty one
    // does.
    if (!apIsEmpty(ParteiID) && TAWohnung->Locate(QStringLiteral("ID"), ParteiID)) {
        // Decides which customer number wins. With source 500 and party 700, the flag makes Kunde
        // 700 for the later steps, while without it the party is changed to 500. A party with no
        // number of its own leaves Kunde at 500.
        if (KundeVonPartei) {
            if (!NamedIsNull(TAWohnung, "KUNDE")) Kunde = NamedText(TAWohnung, "KUNDE");
        } else {
            try {
                TAWohnung->Edit();
                setzen(QStringLiteral("KUNDE"), Kunde);
                TAWohnung->Post();
            } catch (const std::exception&) {
                // Cancel drops the pending edit, so that the list is no longer in edit mode when
                // MergeObjekt reloads it.
                TAWohnung->Cancel();
                fehler(QStringLiteral("Kundennummer  konnte nicht geändert werden"));
                return false;
            }
        }
        // Posted separately from the customer number so that each failure has its own message. The
        // source's resident replaces the party's person, even when the source has none.
        if (Aktualisieren) {
            try {
                TAWohnung->Edit();
                setzen(QStringLiteral("PERSON"), Bewohner);
                TAWohnung->Post();
            } catch (const std::exception&) {
                TAWohnung->Cancel();
                fehler(QStringLiteral("Adresse konnte nicht aktualisiert werden"));
                return false;
            }
        }
        return true;
    }
    // A new party takes the source's customer number and resident in any case, so KundeVonPartei
    // and Aktualisieren have no effect on this path.
    try {
        TAWohnung->Insert();
        setzen(QStringLiteral("OBJEKT"), Ziel);
        setzen(QStringLiteral("WGSNR"), Tuer);
        setzen(QStringLiteral("STIEGE"), Stiege);
        setzen(QStringLiteral("GESCHOSS"), Geschoss);
        setzen(QStringLiteral("LFDNR"), LfdNr);
        setzen(QStringLiteral("KUNDE"), Kunde);
        setzen(QStringLiteral("PERSON"), Bewohner);
        TAWohnung->Post();
    } catch (const std::exception&) {
        TAWohnung->Cancel();
        fehler(QStringLiteral("Partei konnte nicht angelegt werden"));
        return false;
    }
    return true;
}

// An error in the query passes to MergeObjekt, which treats it like a number still in use and
// refuses the rewrite.
bool TDMObjektAlsPartei::kundeInGebrauch(const QString& Kunde, const QString& Quelle)
{
    SPKundeInGebrauch->ParamByName(QStringLiteral("ALTENUMMER")).SetValue(Kunde);
    SPKundeInGebrauch->ParamByName(QStringLiteral("QUELLE")).SetValue(Quelle);
    SPKundeInGebrauch->ExecQuery();
    const int anzahl = SPKundeInGebrauch->Fields(0).AsInteger();
    // The result is read before closing, and closing leaves the statement ready for the next call.
    SPKundeInGebrauch->Close();
    return anzahl > 0;
}

// True means that the source must not be deleted. Errors pass to the caller, which then does not
// delete it either.
bool TDMObjektAlsPartei::quelleHatRest(const QString& Quelle)
{
    SPQuelleRest->ParamByName(QStringLiteral("QUELLE")).SetValue(Quelle);
    SPQuelleRest->ExecQuery();
    const int anzahl = SPQuelleRest->Fields(0).AsInteger();
    SPQuelleRest->Close();
    return anzahl > 0;
}

// The checks up to the start of the transaction only read, so they can return directly. From the
// savepoint on, every way out has to pass the rollback or release at the end.
bool TDMObjektAlsPartei::MergeObjekt(const QString& Ziel, const QString& Stiege, const QString& Geschoss,
                                     const QString& Tuer, const QVariant& ParteiID, int LfdNr,
                                     bool KundeVonPartei, bool Aktualisieren, bool RechnungenUmschreiben)
{
    data::DataSet* master = SRMaster->DataSet();
    // Without an open source list the number stays empty and no source is looked up by an actual
    // number.
    const QString quelle = master && master->Active() ? NamedText(master, "NUMMER") : QString();
    // With equal numbers the moves would change nothing and the final delete would remove the
    // target itself.
    if (quelle == Ziel) {
        fehler(QStringLiteral("Zielobjekt muss sich von Quellobjekt unterscheiden!"));
        return false;
    }
    OpenQuelle(quelle);
    if (TAQuelle->IsEmpty()) {
        fehler(QStringLiteral("Quellobjekt nicht gefunden!"));
        return false;
    }
    TAZiel->Close();
    TAZiel->ParamByName(QStringLiteral("OBJEKT")).SetValue(Ziel);
    TAZiel->Open();
    if (TAZiel->IsEmpty()) {
        fehler(QStringLiteral("Zielobjekt nicht gefunden!"));
        return false;
    }
    const QVariant zielID = NamedValue(TAZiel, "ID");
    const QVariant quelleID = NamedValue(TAQuelle, "ID");
    QString kunde = NamedText(TAQuelle, "KUNDE");
    // stepParty may replace kunde with the party's number, so the old one is kept for comparing
    // and for finding the invoices.
    const QString alterKunde = kunde;
    const QVariant bewohner = NamedValue(TAQuelle, "BEWOHNER");

    TZPTransaction* trans = Transaction();
    // A savepoint needs a running transaction. One that is already active is joined, so earlier
    // pending changes are kept if this conversion is rolled back.
    if (!trans->Active()) trans->StartTransaction();
    trans->savepoint(QString::fromLatin1(kAlsParteiSavepoint));
    // Becomes true only after the last step, so each early return below counts as a failure.
    bool ergebnis = false;
    bool wohnungGeaendert = false;
    try {
        // The steps run in a lambda called on the spot: a return inside it leaves only the steps,
        // and the savepoint handling below still runs.
        [&] {
            // Set before the step, because even a failed attempt may have moved or edited the
            // party list, which then has to be reloaded.
            wohnungGeaendert = true;
            if (!stepParty(Ziel, Stiege, Geschoss, Tuer, ParteiID, LfdNr, KundeVonPartei, Aktualisieren,
                           kunde, bewohner))
                return;
            // Read now, while the list still stands on the row stepParty left, since the
            // appliances, service items, appointments done, tasks and orders below all store it.
            const QVariant parteiID = NamedValue(TAWohnung, "ID");

            // Flues go before appliances and service items: correcting a flue reference looks for
            // those rows under the source number, where they would no longer be found once moved.
            if (!renameAndMove(SPFang, SPFangNr, {SPFangVerweis, SPFangLeistungVerweis}, quelle, Ziel, LfdNr,
                               QStringLiteral("Rauchfang %1 existiert bereits im Ziel!")))
                return;
            SPFeuerstaette->ParamByName(QStringLiteral("PARTEIID")).SetValue(parteiID);
            if (!renameAndMove(SPFeuerstaette, SPFeuerNr, {SPFeuerVerweis}, quelle, Ziel, LfdNr,
                               QString::fromUtf8("Feuerstätte %1 existiert bereits im Ziel!")))
                return;

            if (!run(SPEmission, quelle, Ziel,
                     QStringLiteral("Emissionsmessung konnte nicht umgeleitet werden")))
                return;
            // Service items move only now, after both rename steps have corrected the flue and
            // appliance designations in them. The customer number is the one stepParty settled on.
            SPPlanleistung->ParamByName(QStringLiteral("PARTEIID")).SetValue(parteiID);
            SPPlanleistung->ParamByName(QStringLiteral("KUNDE")).SetValue(kunde);
            if (!run(SPPlanleistung, quelle, Ziel, QStringLiteral("Leistung konnte nicht umgeleitet werden")))
                return;
            // Both statements compare the record ID with the source's ID and put the target's in
            // its place, so they need both values before they run.
            for (TZPQuery* q : {SPMangel, SPNotiz}) {
                q->ParamByName(QStringLiteral("DATENSATZ")).SetValue(zielID);
                q->ParamByName(QStringLiteral("QUELLEID")).SetValue(quelleID);
            }
            if (!run(SPMangel, quelle, Ziel, QStringLiteral("Mangel konnte nicht umgeleitet werden"))) return;
            if (!run(SPNotiz, quelle, Ziel, QStringLiteral("Notiz konnte nicht umgeleitet werden"))) return;
            if (!run(SPBefund, quelle, Ziel, QStringLiteral("Befund konnte nicht umgeleitet werden"))) return;
            if (!run(SPDokument, quelle, Ziel,
                     QStringLiteral("Korrespondenz konnte nicht umgeleitet werden")))
                return;
            if (!run(SPTermin, quelle, Ziel, QStringLiteral("Termin konnte nicht umgeleitet werden"))) return;
            for (TZPQuery* q : {SPTerminErledigt, SPAufgaben, SPAuftrag})
                q->ParamByName(QStringLiteral("PARTEIID")).SetValue(parteiID);
            if (!run(SPTerminErledigt, quelle, Ziel,
                     QStringLiteral("Erledigter Termin konnte nicht umgeleitet werden")))
                return;
            if (!run(SPAufgaben, quelle, Ziel, QStringLiteral("Aufgaben konnte nicht umgeleitet werden")))
                return;
            if (!run(SPAuftrag, quelle, Ziel, QString::fromUtf8("Aufträge konnte nicht umgeleitet werden")))
                return;
            if (!run(SPAngebot, quelle, Ziel, QStringLiteral("Angebote konnte nicht umgeleitet werden")))
                return;
            if (!run(SPOLE, quelle, Ziel, QStringLiteral("Skizzen konnte nicht umgeleitet werden"))) return;
            // The two billing tables share one message, and the second is not tried once the first
            // has been refused.
            if (!runNoMessage(SPObjektabrechnung, quelle, Ziel) ||
                !runNoMessage(SPLeistungsabrechnung, quelle, Ziel)) {
                fehler(QStringLiteral("Rechnung konnte nicht umgeleitet werden"));
                return;
            }

            // The numbers differ only when an existing party kept its own. If the source had 500
            // and the party 700, invoices and bookings of 500 are rewritten to 700, but only if
            // nobody else uses 500.
            if (RechnungenUmschreiben && kunde != alterKunde) {
                // Invoices and bookings are kept per customer number, not per property: while another
                // property or party still bills under the old number, rewriting them would move its
                // invoices too.
                bool ok = false;
                try {
                    ok = !kundeInGebrauch(alterKunde, quelle) &&
                         runNoMessage(SPKundeRechnung, alterKunde, kunde) &&
                         runNoMessage(SPKundeBuchung, alterKunde, kunde);
                } catch (const std::exception&) {
                    // A failed count is treated as a refusal, since it is then unknown who else
                    // uses the number.
                    ok = false;
                }
                if (!ok) {
                    fehler(QStringLiteral("Kundennummer der Rechnungen konnten nicht umgeleitet werden"));
                    return;
                }
            }

            // Parties and contacts of the source are not moved: deleting it would take them silently.
            bool geloescht = false;
            try {
                // The delete comes last, once the other records have left the source number. A
                // remaining party or contact, a failed count and a refused delete all end in the
                // same message and a rollback.
                geloescht = !quelleHatRest(quelle);
                if (geloescht) TAQuelle->Delete();
            } catch (const std::exception&) {
                geloescht = false;
            }
            if (!geloescht) {
                fehler(QString::fromUtf8("Ursprüngliches Objekt konnte nicht gelöscht werden!"));
                return;
            }
            ergebnis = true;
            // The changes are still uncommitted at this point, so the module is marked as
            // modified.
            SetModified(true);
        }();
    } catch (...) {
        // Unexpected exceptions get the same cleanup as a failed step and are then passed on.
        // Rolling back to a savepoint keeps the savepoint itself, so it is released separately.
        // The checks for an active transaction cover the case that the error has already ended it.
        ergebnis = false;
        if (trans->Active()) trans->rollbackToSavepoint(QString::fromLatin1(kAlsParteiSavepoint));
        if (trans->Active()) trans->releaseSavepoint(QString::fromLatin1(kAlsParteiSavepoint));
        if (wohnungGeaendert && TAWohnung->Active()) ReopenDataSet(TAWohnung);
        throw;
    }
    // After a success only the release runs, which leaves the changes as part of the surrounding
    // transaction.
    if (!ergebnis && trans->Active()) trans->rollbackToSavepoint(QString::fromLatin1(kAlsParteiSavepoint));
    if (trans->Active()) trans->releaseSavepoint(QString::fromLatin1(kAlsParteiSavepoint));
    // The party list shows what the database now holds: the new party, or nothing of a rolled-back one.
    if (wohnungGeaendert && TAWohnung->Active()) {
        // Read before the reload, which loses the current row. Only a success returns to the
        // party, because a newly inserted one is gone after a rollback.
        const QVariant id = NamedValue(TAWohnung, "ID");
        ReopenDataSet(TAWohnung);
        if (ergebnis && !apIsEmpty(id)) TAWohnung->Locate(QStringLiteral("ID"), id);
    }
    return ergebnis;
}
