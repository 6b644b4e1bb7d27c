/*
 * Edits a person as one flat row, although street, place and bank are shared rows of their own
 * tables. On posting, TAMasterPreparePost turns street, PLZ and place back into an ADRESSEID,
 * finding or inserting the place first and the street second, and packs house number and flags
 * into their stored columns. PostEdits and CancelEdits end the open edits of the data sets, and
 * RaiseReferenceError stores a row still being inserted when another row already refers to it.
 * Reading an address record and copying a person go through separate queries in the same
 * transaction.
 */
#include "customers/persons/DatenPerson.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/TDMBasis.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/TAccessRecord.h"
#include "platform/data/Field.h"

namespace {

// The left joins keep a person without street, place or bank in the result, and STAAT then reads
// 'A'. The S and E columns carry the bit itself rather than 0 or 1: an SMSINDEX of 5 gives S1 = 1,
// S2 = 0 and S3 = 4, which TAMasterPreparePost adds up again.
const QString kPersonColumns = QStringLiteral(
    "SELECT P.ID, P.ANREDE, P.TITEL, P.VORNAME, P.NAME1, P.NAME2, P.NAME3, P.ADRESSE AS ADRESSEID, P.HNR, "
    "P.HNRTXT, P.TEL1, P.TEL2, P.TEL3, P.FAX, P.WWW, P.EMAIL, P.EMAIL2, P.EMAILPERMISSION, P.BLZ, P.KTONR, "
    "P.IBAN, P.SMSINDEX, A.STRASSE, O.ID AS ORTID, COALESCE(O.STAAT, 'A') AS STAAT, O.PLZ, O.ORT, "
    "O.GEMEINDENR, B.BANKNAME, B.SWIFT, U_STR2HAUSNR(P.HNR, P.HNRTXT) AS HAUSNR, "
    "COALESCE(BIN_AND(P.SMSINDEX, 1), 0) AS S1, COALESCE(BIN_AND(P.SMSINDEX, 2), 0) AS S2, "
    "COALESCE(BIN_AND(P.SMSINDEX, 4), 0) AS S3, COALESCE(BIN_AND(P.SMSINDEX, 8), 0) AS S4, "
    "COALESCE(BIN_AND(P.SMSINDEX, 16), 0) AS S5, COALESCE(BIN_AND(P.EMAILPERMISSION, 1), 0) AS E1, "
    "COALESCE(BIN_AND(P.EMAILPERMISSION, 2), 0) AS E2, COALESCE(BIN_AND(P.EMAILPERMISSION, 4), 0) AS E3, "
    "COALESCE(BIN_AND(P.EMAILPERMISSION, 128), 0) AS E8 "
    "FROM PERSON P LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT O ON O.ID = A.ORT "
    "LEFT JOIN BANK B ON B.BLZ = P.BLZ ");

const QString kAdresseSelect = QStringLiteral(
    "SELECT A.ID, A.STRASSE, A.ORT AS ORTID, O.PLZ, O.ORT, O.STAAT FROM ADRESSE A LEFT JOIN ORT O ON O.ID = A.ORT ");

bool editing(const data::DataSet* ds)
{
    return ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert;
}

void postIfEditing(data::DataSet* ds)
{
    if (editing(ds)) ds->Post();
}

void cancelIfEditing(data::DataSet* ds)
{
    if (editing(ds)) ds->Cancel();
}

TZPDataSet* makeDataSet(QObject* owner, const char* name)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    return ds;
}

QString text(const data::DataSet* ds, const char* name)
{
    return ds->FieldByName(QString::fromLatin1(name))->AsString().trimmed();
}

int intOf(const data::DataSet* ds, const char* name)
{
    return ds->FieldByName(QString::fromLatin1(name))->AsInteger();
}

void setValue(data::DataSet* ds, const char* name, const QVariant& value)
{
    ds->FieldByName(QString::fromLatin1(name))->SetValue(value);
}

// Empty texts are stored as Null in the person, street, place and bank rows.
void emptyTextsToNull(data::DataSet& ds)
{
    for (data::Field* f : ds.Fields()) {
        // Only values held as text are touched, so a number 0 stays a 0.
        const QVariant v = f->Value();
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) f->SetValue(QVariant());
    }
}

// Both sides are trimmed, so blanks added at either end count as no change and start no new
// address search.
bool differsFromLoad(const data::DataSet* ds, const char* name)
{
    const data::Field* f = ds->FieldByName(QString::fromLatin1(name));
    return f->AsString().trimmed() != f->OldValue().toString().trimmed();
}

} // namespace

TDMPerson::TDMPerson(QObject* owner) : TDMMaster(owner)
{
    setObjectName(QStringLiteral("DMPerson"));
    TAMaster->SetSelectSQL(kPersonColumns + QStringLiteral("WHERE P.ID = :ID"));
    TAMaster->SetRefreshSQL(kPersonColumns + QStringLiteral("WHERE P.ID = :ID"));
    // The joined columns such as STRASSE, PLZ, ORT and BANKNAME are not written here or in the
    // update; the person row stores only the references ADRESSEID and BLZ.
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO PERSON (ID, ANREDE, TITEL, VORNAME, NAME1, NAME2, NAME3, ADRESSE, HNR, HNRTXT, TEL1, TEL2, "
        "TEL3, FAX, WWW, EMAIL, EMAIL2, EMAILPERMISSION, BLZ, KTONR, IBAN, SMSINDEX) VALUES (:ID, :ANREDE, "
        ":TITEL, :VORNAME, :NAME1, :NAME2, :NAME3, :ADRESSEID, :HNR, :HNRTXT, :TEL1, :TEL2, :TEL3, :FAX, :WWW, "
        ":EMAIL, :EMAIL2, :EMAILPERMISSION, :BLZ, :KTONR, :IBAN, :SMSINDEX)"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE PERSON SET ANREDE = :ANREDE, TITEL = :TITEL, VORNAME = :VORNAME, NAME1 = :NAME1, NAME2 = :NAME2, "
        "NAME3 = :NAME3, ADRESSE = :ADRESSEID, HNR = :HNR, HNRTXT = :HNRTXT, TEL1 = :TEL1, TEL2 = :TEL2, "
        "TEL3 = :TEL3, FAX = :FAX, WWW = :WWW, EMAIL = :EMAIL, EMAIL2 = :EMAIL2, EMAILPERMISSION = "
        ":EMAILPERMISSION, BLZ = :BLZ, KTONR = :KTONR, IBAN = :IBAN, SMSINDEX = :SMSINDEX WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM PERSON WHERE ID = :OLD_ID"));
    TAMaster->OnPreparePost = [this](data::DataSet& ds) { TAMasterPreparePost(ds); };

    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM EINGABE WHERE TYP IN (1, 17, 45) ORDER BY WERT"));

    TAAdresse = makeDataSet(this, "TAAdresse");
    TAAdresse->SetSelectSQL(kAdresseSelect + QStringLiteral("ORDER BY A.STRASSE, O.PLZ"));
    TAAdresse->SetRefreshSQL(kAdresseSelect + QStringLiteral("WHERE A.ID = :ID"));
    TAAdresse->SetInsertSQL(QStringLiteral("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (:ID, :STRASSE, :ORTID)"));
    TAAdresse->SetUpdateSQL(QStringLiteral("UPDATE ADRESSE SET STRASSE = :STRASSE, ORT = :ORTID WHERE ID = :OLD_ID"));
    TAAdresse->SetDeleteSQL(QStringLiteral("DELETE FROM ADRESSE WHERE ID = :OLD_ID"));
    // The key must be known once the row is posted, because TAMasterPreparePost copies the ID of a
    // new street into the person. The same holds for a new place and its street.
    TAAdresse->KeyFromGenerator();
    // A new street without place lies in the place the place list stands on.
    TAAdresse->BeforePost = [this](data::DataSet& ds) {
        emptyTextsToNull(ds);
        // An edited street keeps its ORTID as it is; the default is for new rows only.
        if (ds.State() != data::DataSetState::Insert) return;
        data::Field* ort = ds.FieldByName(QStringLiteral("ORTID"));
        if (ort->IsNull() && TAOrt->Active() && !TAOrt->IsEmpty())
            ort->SetValue(TAOrt->FieldByName(QStringLiteral("ID"))->Value());
    };

    TAOrt = makeDataSet(this, "TAOrt");
    TAOrt->SetSelectSQL(QStringLiteral("SELECT ID, PLZ, STAAT, ORT, GEMEINDENR FROM ORT ORDER BY PLZ"));
    TAOrt->SetRefreshSQL(QStringLiteral("SELECT ID, PLZ, STAAT, ORT, GEMEINDENR FROM ORT WHERE ID = :ID"));
    TAOrt->SetInsertSQL(QStringLiteral(
        "INSERT INTO ORT (ID, PLZ, STAAT, ORT, GEMEINDENR) VALUES (:ID, :PLZ, :STAAT, :ORT, :GEMEINDENR)"));
    TAOrt->SetUpdateSQL(QStringLiteral("UPDATE ORT SET PLZ = :PLZ, STAAT = :STAAT, ORT = :ORT, "
                                       "GEMEINDENR = :GEMEINDENR WHERE ID = :OLD_ID"));
    TAOrt->SetDeleteSQL(QStringLiteral("DELETE FROM ORT WHERE ID = :OLD_ID"));
    TAOrt->KeyFromGenerator();
    // Starting values for a place entered by hand; TAMasterPreparePost sets both fields itself
    // when it inserts one.
    TAOrt->OnNewRecord = [](data::DataSet& ds) {
        ds.FieldByName(QStringLiteral("ORT"))->SetAsString(QStringLiteral("?"));
        ds.FieldByName(QStringLiteral("STAAT"))->SetAsString(QStringLiteral("A"));
    };

    TABank = makeDataSet(this, "TABank");
    TABank->SetSelectSQL(QStringLiteral("SELECT BLZ, BANKNAME, SWIFT FROM BANK ORDER BY BLZ"));
    TABank->SetRefreshSQL(QStringLiteral("SELECT BLZ, BANKNAME, SWIFT FROM BANK WHERE BLZ = :BLZ"));
    TABank->SetInsertSQL(
        QStringLiteral("INSERT INTO BANK (BLZ, BANKNAME, SWIFT) VALUES (:BLZ, :BANKNAME, :SWIFT)"));
    // BLZ is the key and can be edited as well, so the row is found by its old value.
    TABank->SetUpdateSQL(QStringLiteral(
        "UPDATE BANK SET BLZ = :BLZ, BANKNAME = :BANKNAME, SWIFT = :SWIFT WHERE BLZ = :OLD_BLZ"));
    TABank->SetDeleteSQL(QStringLiteral("DELETE FROM BANK WHERE BLZ = :OLD_BLZ"));
    TAOrt->BeforePost = [](data::DataSet& ds) { emptyTextsToNull(ds); };
    TABank->BeforePost = [](data::DataSet& ds) { emptyTextsToNull(ds); };

    for (TZPDataSet* ds : {TAAdresse, TAOrt, TABank}) {
        BindErrorEvents(ds);
        BindStateChange(ds);
    }

    SPPerson = new TZPQuery(this);
    SPPerson->setObjectName(QStringLiteral("SPPerson"));
    SPPerson->SetSQL(QStringLiteral(
        "SELECT ID, TITELNAME, NAME1, NAME2, NAME3, VORNAME, TITEL, ANREDE, ADRESSEID, TEL1, TEL2, EMAIL, SWIFT, "
        "BANKNAME, BLZ, KTONR, IBAN, FAX, STRASSE, HNR, HNRTXT, ANSCHRIFT, ORTID, PLZ, ORT, STAAT, GEMEINDENR "
        "FROM PERSONMITBANK WHERE ID = :ID"));
    SPCopyPerson = new TZPQuery(this);
    SPCopyPerson->setObjectName(QStringLiteral("SPCopyPerson"));
    SPCopyPerson->SetSQL(QStringLiteral("EXECUTE PROCEDURE COPY_PERSON(:ID)"));
}

TDMPerson::~TDMPerson() = default;

void TDMPerson::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

// For the module's own four sets the constraint number plays no part: each ends in an
// ERVDeleteError with its own sentence, and Action is left as it was. Other data sets go to the
// inherited handler.
void TDMPerson::RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    if (&DataSet == TAMaster)
        throw ERVDeleteError(
            QStringLiteral("Die Personendaten werden noch verwendet und können daher nicht gelöscht werden"));
    if (&DataSet == TAAdresse)
        throw ERVDeleteError(
            QStringLiteral("Die Adresse wird noch verwendet und kann daher nicht gelöscht werden"));
    if (&DataSet == TAOrt)
        throw ERVDeleteError(QStringLiteral("Der Ort wird noch verwendet und kann daher nicht gelöscht werden"));
    if (&DataSet == TABank)
        throw ERVDeleteError(QStringLiteral("Die Bank wird noch verwendet und kann daher nicht gelöscht werden"));
    TDMMaster::RaiseDeleteError(DataSet, ConstraintNumber, Action);
}

// The constraint number tells which referenced row was not found. If that row is still being
// inserted, it is posted and the failed post is tried again. For example, 106 with a new street
// open in TAAdresse stores the street and then repeats the post. In all other cases the inherited
// handler decides.
void TDMPerson::RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    TZPDataSet* pending = nullptr;
    if (ConstraintNumber == 107)
        pending = TABank;
    else if (ConstraintNumber == 106)
        pending = TAAdresse;
    else if (ConstraintNumber == 103)
        pending = TAOrt;
    if (pending && !ErrorSeen() && pending->State() == data::DataSetState::Insert) {
        // Set before the post, so that a reference error raised by that very post goes to the
        // inherited handler instead of starting another retry. PostEdits clears the mark.
        SetErrorSeen(true);
        pending->Post();
        Action = data::DataAction::Retry;
        return;
    }
    TDMMaster::RaiseReferenceError(DataSet, ConstraintNumber, Action);
}

// A data set or query added to this module has to be handed the transaction here too.
void TDMPerson::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMMaster::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAEingabe, TAAdresse, TAOrt, TABank})
        ds->SetTransaction(Transaction);
    SPPerson->SetTransaction(Transaction);
    SPCopyPerson->SetTransaction(Transaction);
}

// The order follows the references: the place comes before the street, which may take its ORTID
// from it, and the person comes last because it refers to street and bank. Clearing ErrorSeen
// first allows RaiseReferenceError one retry during this call.
void TDMPerson::PostEdits()
{
    SetErrorSeen(false);
    // Before the street, place and bank rows of the input: a refused IBAN writes nothing at all.
    if (editing(TAMaster)) CheckIbanInput(*TAMaster);
    for (TZPDataSet* ds : {TAEingabe, TAOrt, TAAdresse, TABank, TAMaster})
        postIfEditing(ds);
}

void TDMPerson::CheckIbanInput(data::DataSet& DataSet)
{
    data::Field* iban = DataSet.FindField(QStringLiteral("IBAN"));
    if (!iban) return;
    // An IBAN stored before it was checked stays until it is typed anew.
    if (differsFromLoad(&DataSet, "IBAN")) CheckIbanField(*iban);
}

// Drops what is still being edited; rows posted earlier are not touched, since only sets in the
// Edit or Insert state are cancelled.
void TDMPerson::CancelEdits()
{
    for (TZPDataSet* ds : {TAEingabe, TAOrt, TAAdresse, TABank, TAMaster})
        cancelIfEditing(ds);
}

// Splits a house number into leading digits and the rest: "12a" gives 12 and "a", "12/3" gives 12
// and "/3". Without leading digits, as in "a5" or an empty text, Hnr is Null and HnrTxt takes the
// whole trimmed text.
void TDMPerson::SplitHausNr(const QString& HausNr, QVariant& Hnr, QString& HnrTxt)
{
    const QString trimmed = HausNr.trimmed();
    int digits = 0;
    // At most four digits are taken, so the number is 9999 at the highest; "12345" stops with a
    // fifth digit left and goes to the text as a whole.
    while (digits < trimmed.size() && trimmed.at(digits).isDigit() && digits < 4)
        ++digits;
    // A house number beyond the small integer column keeps its digits in the text.
    if (digits == 0 || (digits < trimmed.size() && trimmed.at(digits).isDigit())) {
        Hnr = QVariant();
        HnrTxt = trimmed;
        return;
    }
    Hnr = trimmed.left(digits).toInt();
    HnrTxt = trimmed.mid(digits);
}

// Runs before the person row is written and fills the stored columns from the edited ones. The
// IBAN check stands first, so a refused IBAN stops the post before a place or street is inserted.
// It repeats the check of PostEdits for posts that come another way, such as that of
// InsertFromRecord.
void TDMPerson::TAMasterPreparePost(data::DataSet& DataSet)
{
    CheckIbanInput(DataSet);
    // A place still being edited is stored first, as the search below moves TAOrt or inserts into
    // it.
    postIfEditing(TAOrt);
    const bool placeChanged = differsFromLoad(&DataSet, "PLZ") || differsFromLoad(&DataSet, "ORT");
    const bool streetChanged = differsFromLoad(&DataSet, "STRASSE");
    const QString strasse = text(&DataSet, "STRASSE");
    const QString plz = text(&DataSet, "PLZ");
    const QString ort = text(&DataSet, "ORT");
    if (!strasse.isEmpty() && !plz.isEmpty() && !ort.isEmpty()) {
        // With street, PLZ and place unchanged the person keeps its ADRESSEID and no list is
        // opened or searched.
        if (placeChanged || streetChanged) {
            if (!TAOrt->Active()) TAOrt->Open();
            if (!TAAdresse->Active()) TAAdresse->Open();
            // The place list must stand on the person's place also when only the street is new, or
            // the new street would be stored in whatever place the list last showed.
            if (!TAOrt->Locate(QStringLiteral("PLZ;ORT"), QVariantList{plz, ort})) {
                TAOrt->Insert();
                setValue(TAOrt, "PLZ", plz);
                setValue(TAOrt, "ORT", ort);
                const QString staat = text(&DataSet, "STAAT");
                setValue(TAOrt, "STAAT", staat.isEmpty() ? QStringLiteral("A") : staat);
                TAOrt->Post();
            }
            // Street and place are searched together, because the same street name in another
            // place is another row. After either branch TAAdresse stands on the row whose ID the
            // person takes.
            if (!TAAdresse->Locate(QStringLiteral("STRASSE;PLZ;ORT"), QVariantList{strasse, plz, ort})) {
                TAAdresse->Insert();
                setValue(TAAdresse, "STRASSE", strasse);
                setValue(TAAdresse, "ORTID", TAOrt->FieldByName(QStringLiteral("ID"))->Value());
                TAAdresse->Post();
            }
            setValue(&DataSet, "ADRESSEID", TAAdresse->FieldByName(QStringLiteral("ID"))->Value());
        }
    } else {
        // An address needs all three parts; with a street but no PLZ, for instance, the reference
        // is cleared.
        setValue(&DataSet, "ADRESSEID", QVariant());
    }

    QVariant hnr;
    QString hnrTxt;
    // HAUSNR is computed by the select and has no column of its own, so its text is what decides
    // HNR and HNRTXT here.
    SplitHausNr(DataSet.FieldByName(QStringLiteral("HAUSNR"))->AsString(), hnr, hnrTxt);
    setValue(&DataSet, "HNR", hnr);
    DataSet.FieldByName(QStringLiteral("HNRTXT"))->SetAsString(hnrTxt);

    // Each field holds its own bit value, so the sum equals the combined bits: S1 = 1 and S3 = 4
    // store 5.
    setValue(&DataSet, "SMSINDEX",
             intOf(&DataSet, "S1") + intOf(&DataSet, "S2") + intOf(&DataSet, "S3") + intOf(&DataSet, "S4") +
                 intOf(&DataSet, "S5"));
    // Stays Null when EMAIL has no "@" or no permission is set, so removing the address also
    // removes the permissions. E1 = 1 and E8 = 128 store 129.
    QVariant permission;
    if (text(&DataSet, "EMAIL").contains(QLatin1Char('@'))) {
        const int sum = intOf(&DataSet, "E1") + intOf(&DataSet, "E2") + intOf(&DataSet, "E3") + intOf(&DataSet, "E8");
        if (sum != 0) permission = sum;
    }
    setValue(&DataSet, "EMAILPERMISSION", permission);
    // Comes last to catch the texts set above as well: house number "12" leaves an empty HNRTXT,
    // which is stored as Null.
    emptyTextsToNull(DataSet);
}

// Fills the record by fixed slot numbers from the row of the person. Slots 8, 15 and 18 are not in
// the table and keep what the caller had in them.
void TDMPerson::ReadAdrRec(const QVariant& PersonID, TAdrRec& Rec)
{
    SPPerson->Close();
    SPPerson->ParamByName(QStringLiteral("ID")).SetValue(PersonID);
    SPPerson->ExecQuery();
    static const std::pair<int, const char*> kAdrColumns[] = {
        {0, "ANREDE"},  {1, "TITEL"},      {2, "VORNAME"},     {3, "NAME1"}, {4, "NAME2"},   {5, "NAME3"},
        {6, "STRASSE"}, {7, "ANSCHRIFT"},  {9, "STAAT"},       {10, "PLZ"},  {11, "ORT"},    {12, "GEMEINDENR"},
        {13, "TEL1"},   {14, "TEL2"},      {16, "FAX"},        {17, "EMAIL"}, {19, "IBAN"},  {20, "SWIFT"},
        {21, "BLZ"},    {22, "KTONR"},     {23, "BANKNAME"},
    };
    // For an unknown person the listed slots are emptied, so no values of a person read before
    // remain in the record.
    const bool found = !SPPerson->Eof();
    for (const auto& [slot, column] : kAdrColumns)
        Rec[size_t(slot)] = found ? SPPerson->FieldByName(QString::fromLatin1(column)).Value().toString() : QString();
    SPPerson->Close();
}

// Moves one word between the name fields. To the first name goes the last word of NAME1: "Huber
// Anna" with "Maria" becomes "Huber" and "Anna Maria"; a NAME1 without a blank stays whole. The
// other way the first word of VORNAME is appended to NAME1, and a single word leaves VORNAME
// empty.
void TDMPerson::MoveNamePart(bool ToFirstName)
{
    if (!TAMaster->Active()) return;
    if (!editing(TAMaster)) TAMaster->Edit();
    data::Field* name1 = TAMaster->FieldByName(QStringLiteral("NAME1"));
    data::Field* vorname = TAMaster->FieldByName(QStringLiteral("VORNAME"));
    const QString surname = name1->AsString();
    const QString first = vorname->AsString();
    if (ToFirstName) {
        const int blank = surname.lastIndexOf(QLatin1Char(' '));
        if (blank < 0) return;
        vorname->SetAsString((surname.mid(blank) + QLatin1Char(' ') + first).trimmed());
        name1->SetAsString(surname.left(blank));
        return;
    }
    const int blank = first.indexOf(QLatin1Char(' '));
    const QString word = blank < 0 ? first : first.left(blank + 1);
    name1->SetAsString((surname + QLatin1Char(' ') + word).trimmed());
    vorname->SetAsString(blank < 0 ? QString() : first.mid(blank + 1));
}

// Stores one record as a new person and returns its ID, or -1 on failure. The address texts are
// only set as fields; the post runs TAMasterPreparePost, which finds or inserts place and street.
int TDMPerson::InsertFromRecord(const TARPerson& Rec)
{
    try {
        if (!TAMaster->Active()) TAMaster->Open();
        TAMaster->Insert();
        const std::pair<const char*, const QString*> values[] = {
            {"NAME1", &Rec.Name1}, {"ANREDE", &Rec.Anrede}, {"TITEL", &Rec.Titel},   {"VORNAME", &Rec.Vorname},
            {"NAME2", &Rec.Name2}, {"NAME3", &Rec.Name3},   {"PLZ", &Rec.Plz},       {"ORT", &Rec.Ort},
            {"STRASSE", &Rec.Strasse}, {"TEL1", &Rec.Tel1}, {"TEL2", &Rec.Tel2},     {"TEL3", &Rec.Tel3},
            {"FAX", &Rec.Fax},     {"EMAIL", &Rec.Email},   {"EMAIL2", &Rec.Email2},
        };
        for (const auto& [name, value] : values)
            TAMaster->FieldByName(QString::fromLatin1(name))->SetAsString(*value);
        // Joined and set as HAUSNR because TAMasterPreparePost splits that field again; setting
        // only HNR and HNRTXT would be overwritten there.
        const QString hausNr = Rec.Hnr + Rec.HnrTxt;
        TAMaster->FieldByName(QStringLiteral("HAUSNR"))->SetAsString(hausNr);
        QVariant hnr;
        QString hnrTxt;
        SplitHausNr(hausNr, hnr, hnrTxt);
        setValue(TAMaster, "HNR", hnr);
        TAMaster->FieldByName(QStringLiteral("HNRTXT"))->SetAsString(hnrTxt);
        const QVariant id = TAMaster->FieldByName(QStringLiteral("ID"))->Value();
        TAMaster->Post();
        // The key read before the post must still be that of the current row; otherwise the ID
        // cannot be vouched for and -1 is returned.
        if (TAMaster->FieldByName(QStringLiteral("ID"))->Value() != id) return -1;
        return id.toInt();
    } catch (const std::exception&) {
        // The address book imports many records; one that cannot be stored is reported by -1.
        if (editing(TAMaster)) TAMaster->Cancel();
        return -1;
    }
}

// The first output value of COPY_PERSON is returned as the ID of the copy. Nothing is committed
// here; SetModified marks the module as changed instead.
int TDMPerson::CopyPerson(const QVariant& PersonID)
{
    SPCopyPerson->Close();
    SPCopyPerson->ParamByName(QStringLiteral("ID")).SetValue(PersonID);
    SPCopyPerson->ExecQuery();
    const int id = SPCopyPerson->Fields(0).Value().toInt();
    SPCopyPerson->Close();
    SetModified(true);
    return id;
}
