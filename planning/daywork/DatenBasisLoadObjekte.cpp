/*
 * Loads the rows of the sweep list into three memory tables (objects, services, tasks), keeps the
 * two detail tables filtered to the current object, and saves recorded objects or exchanges the
 * tables through semicolon files. A load runs through LoadObjekte, which takes one source row at a
 * time and lets AddObjekt, LoadLeistungen, LoadEvidenzen and AfterLoadObjekt work on it in that
 * order. The current row of MAObjekt is shared state: the detail filters compare with it. Code
 * that has to see a whole table therefore lifts the filter first and puts it back afterwards.
 * SaveMode switches the object filter to the rows waiting to be written.
 */
#include "planning/daywork/DatenBasisLoadObjekte.h"

#include "components/files/ZPAsciiWriter.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "interfaces/CSVHandler.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"
#include "tariffs/master/DatenPreiseDruck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The sweep list addresses the persons its contact selection chooses; one object taken into the list
// on its own shows its occupant and its customer's person, whatever contact selection a list had (or
// none, when no list was loaded before): without one the chosen person is missing and with it the name
// and the address, or the object altogether.
QString ohneKontaktauswahl(QString Sql)
{
    // Replaces each match whatever its case. The patterns allow any white space between the words,
    // so line breaks in the list's statement do not matter.
    const auto ersetze = [&Sql](const char* muster, const char* ersatz) {
        Sql.replace(
            QRegularExpression(QString::fromLatin1(muster), QRegularExpression::CaseInsensitiveOption),
            QString::fromLatin1(ersatz));
    };
    // The occupant's join stays inner or outer as the list has it.
    ersetze(
        R"(LEFT\s+JOIN\s+GET_KONTAKTID\s*\([^)]*:OMAXRESULTS[^)]*\)\s*KO\s+ON\s+KO\.KONTAKTART\s*>\s*0\s+)"
        R"(((?:LEFT\s+)?JOIN)\s+PERSON\s+PO\s+ON\s+PO\.ID\s*=\s*KO\.ID)",
        "\\1 PERSON PO ON PO.ID = OB.BEWOHNER");
    // The customer's join stays an outer one, so an object whose customer has no person remains in
    // the result.
    ersetze(
        R"(LEFT\s+JOIN\s+GET_KONTAKTID\s*\([^)]*:KMAXRESULTS[^)]*\)\s*KK\s+ON\s+KK\.KONTAKTART\s*>\s*0\s+)"
        R"(LEFT\s+JOIN\s+PERSON\s+PK\s+ON\s+PK\.ID\s*=\s*KK\.ID)",
        "LEFT JOIN PERSON PK ON PK.ID = K.PERSON");
    // With the joins replaced, the aliases KO and KK no longer exist. The columns still naming
    // them become typed nulls, which keeps the result's column names and types as the list has
    // them.
    ersetze(R"(\bKO\.KONTAKTART\b)", "CAST(NULL AS INTEGER)");
    ersetze(R"(\bKK\.KONTAKTART\b)", "CAST(NULL AS INTEGER)");
    ersetze(R"(\bKO\.INFO\b)", "CAST(NULL AS VARCHAR(255))");
    ersetze(R"(\bKK\.INFO\b)", "CAST(NULL AS VARCHAR(255))");
    return Sql;
}

// The services of one object. "PL.ID+0" keeps the engine from walking the whole sweep book and looking up
// each service's plan row where the index statistics are old (a database never restored and without the
// maintenance task): the services are found through the object's plan rows.
const QString kLeistungSQL = QStringLiteral(
    "SELECT K.KBID, K.PLANLEISTUNG, K.JAHR, K.TARIF, PL.KEHRUNGPLAN, K.KEHRUNG, K.MITARBEITER, K.KEHRINFO, "
    "K.PLANTAG, K.KEHRTAG, K.VERSUCHE, K.ERSCHWERNIS, K.BRENNSTOFF, K.STK, K.GM, K.PAUSCHALE, K.ZUSCHLAG, "
    "K.GEBZUSCHLAG, K.AKTIVIERT, PL.OBJEKT, PL.RAUCHFANG, PL.FEUERSTAETTE, PL.KUNDE, PL.JAHRESMODUS, "
    "PL.JAHRNEXT, PL.PARTEIID, PL.LFDNR, PL.TEXT, PL.BEZEICHNUNG, PL.RECHNUNGSTEXT, PL.LetzteKehrung, "
    "PL.Textfeld1, PL.Textfeld2, PL.Textfeld3, PL.Kurztext, T.KEHRBUCHDRUCK, T.KEHRLISTENDRUCK, T.VONRECHTS, "
    "T.SCHMUTZARBEIT, T.HAUPTZEIT, T.NEBENZEIT, T.SONDERZEIT, T.NAME, T.NAMEKEHRBUCH, T.NAMERECH, "
    "T.KATEGORIE, PL.SORTFANG, PL.SORTFEUER, T.GRUPPENTEXT, T.FILTERNR, T.MobilePflicht, W.wgsnr, "
    "W.stiege, W.Geschoss, W.sortwgsnr, W.lfdnr Wh, W.Kehrkarte, B.Text BrennstoffBezeichnung, E.Text "
    "ErschwernisBezeichnung FROM Planleistung PL JOIN Kehrbuch K ON K.Planleistung=PL.ID+0 LEFT JOIN "
    "Brennstoff B ON K.Brennstoff=B.Kennung LEFT JOIN Erschwernis E ON K.Erschwernis=E.Kennung JOIN Tarif T "
    "ON K.Tarif=T.TarifNr LEFT JOIN Partei W ON PL.ParteiID=W.ID WHERE PL.Objekt=:Objekt AND "
    "K.Aktiviert='J' ORDER BY LfdNr, KBID");

// The master's appointment columns: data fields of the day list, calculated (empty) in the sweep list.
const char* const kTerminFelder[] = {"MONAT", "DATUM", "TERMINMITARBEITER"};

bool blEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// Two empty party ids are one party.
bool gleichePartei(const QVariant& a, const QVariant& b)
{
    // Null and the empty text both count as "no party". Otherwise the ids are compared as text, so
    // a number and the same number read as text are equal, while an empty id differs from a filled
    // one.
    const bool leerA = a.isNull() || a.toString().isEmpty();
    const bool leerB = b.isNull() || b.toString().isEmpty();
    if (leerA || leerB) return leerA == leerB;
    return a.toString() == b.toString();
}

data::FieldDef gespeicherteDefinition(const data::Field& f)
{
    data::FieldDef def;
    def.name = f.FieldName();
    def.type = f.DataType();
    // A float field shown as currency is stored as a currency column. The memory table builds its
    // fields from this definition alone, and the display setting would be lost with a plain float.
    if (def.type == data::FieldType::Float)
        if (const auto* fl = dynamic_cast<const data::FloatField*>(&f); fl && fl->ShowsCurrency())
            def.type = data::FieldType::Currency;
    def.size = f.Size();
    return def;
}

// Strips one pair of enclosing double or single quotes.
QString ohneAnfuehrung(QString value)
{
    // The length test leaves a single quote character alone. "abc" in matching quotes becomes abc,
    // two quotes become an empty text, and a value with different quotes at its ends stays as it
    // is.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first) value = value.mid(1, value.size() - 2);
    }
    return value;
}

// Controls of a data set held while a walk over it is no scroll of the list; back however it ends.
class ControlsHeld
{
public:
    explicit ControlsHeld(data::DataSet* DataSet) : m_ds(DataSet) { m_ds->DisableControls(); }
    ~ControlsHeld() { m_ds->EnableControls(); }
    // Copying is ruled out because a second destructor would enable the controls once more than
    // they were disabled.
    ControlsHeld(const ControlsHeld&) = delete;
    ControlsHeld& operator=(const ControlsHeld&) = delete;

private:
    data::DataSet* m_ds;
};

bool istGanzzahl(data::FieldType t)
{
    return t == data::FieldType::SmallInt || t == data::FieldType::Integer || t == data::FieldType::LargeInt;
}

bool istKommazahl(data::FieldType t)
{
    return t == data::FieldType::Float || t == data::FieldType::Currency || t == data::FieldType::BCD;
}

} // namespace

// The text of a value in the exchange files: German numbers and dates, "Wahr" and "Falsch".
QString TDMBasisLoadObjekte::ExternText(const data::Field& Field)
{
    if (Field.IsNull()) return {};
    const data::FieldType typ = Field.DataType();
    if (typ == data::FieldType::Boolean) return Field.AsBoolean() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    if (istKommazahl(typ)) {
        // Fifteen significant digits keep binary rounding tails out of the file: 0.1 is written as
        // 0,1 and 1234.5 as 1234,5, without thousands separators. SetExternText reads this form
        // back.
        QString text = QString::number(Field.AsFloat(), 'g', 15);
        return text.replace(u'.', u',');
    }
    if (typ == data::FieldType::Date) return Field.AsDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    if (typ == data::FieldType::Time) return Field.AsDateTime().time().toString(QStringLiteral("hh:mm:ss"));
    if (typ == data::FieldType::DateTime) {
        const QDateTime wert = Field.AsDateTime();
        // A midnight value is written as a bare date. Reading a bare date gives midnight again, so
        // nothing is lost on the way.
        return wert.time() == QTime(0, 0) ? wert.date().toString(QStringLiteral("dd.MM.yyyy"))
                                          : wert.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    return Field.AsString();
}

// A value of the exchange files into its field; false when the field cannot take it.
bool TDMBasisLoadObjekte::SetExternText(data::Field& Field, const QString& Text)
{
    // Null and an empty text look the same in the file, so both come back as null.
    if (Text.isEmpty()) {
        Field.Clear();
        return true;
    }
    const data::FieldType typ = Field.DataType();
    if (typ == data::FieldType::Boolean) {
        const QString t = Text.toLower();
        if (t == QLatin1String("wahr") || t == QLatin1String("true") || t == QLatin1String("1")) Field.SetAsBoolean(true);
        else if (t == QLatin1String("falsch") || t == QLatin1String("false") || t == QLatin1String("0")) Field.SetAsBoolean(false);
        else return false;
        return true;
    }
    if (istGanzzahl(typ)) {
        bool ok = false;
        // Whole numbers have to fit completely: " 12 " is taken, "12,0" is refused and reported by
        // the reader.
        const qlonglong zahl = Text.trimmed().toLongLong(&ok);
        if (!ok) return false;
        Field.SetValue(zahl);
        return true;
    }
    if (istKommazahl(typ)) {
        QString t = Text.trimmed();
        // With a comma present, dots are thousands separators: "1.234,5" becomes 1234.5. Without
        // one the dot is the decimal point, so "1.234" is read as 1.234.
        if (t.contains(u',')) t.remove(u'.').replace(u',', u'.');
        bool ok = false;
        const double zahl = t.toDouble(&ok);
        if (!ok) return false;
        Field.SetAsFloat(zahl);
        return true;
    }
    if (typ == data::FieldType::Date || typ == data::FieldType::DateTime || typ == data::FieldType::Time) {
        const QString t = Text.trimmed();
        QDateTime wert;
        if (typ == data::FieldType::Time) {
            for (const char* f : {"hh:mm:ss", "hh:mm"}) {
                const QTime zeit = QTime::fromString(t, QString::fromLatin1(f));
                // A time needs some day to form a valid date-time; 30 December 1899, the zero day
                // of Delphi and OLE dates, serves for it.
                if (zeit.isValid()) wert = QDateTime(QDate(1899, 12, 30), zeit);
            }
        } else {
            for (const char* f : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy", "d.M.yyyy"}) {
                // The first format that fits wins. The last one also takes days and months without
                // a leading zero, such as 1.3.2024, and the formats without hours give midnight.
                if (wert.isValid()) break;
                const QString format = QString::fromLatin1(f);
                wert = format.contains(u'h') ? QDateTime::fromString(t, format)
                                             : QDateTime(QDate::fromString(t, format), QTime(0, 0));
            }
        }
        if (!wert.isValid()) return false;
        Field.SetAsDateTime(wert);
        return true;
    }
    // Text goes in unchanged, without trimming; ReadExternBytes has already taken off trailing
    // blanks and the quotes.
    Field.SetAsString(Text);
    return true;
}

TDMBasisLoadObjekte::TDMBasisLoadObjekte(QObject* owner) : TDMFRKehrliste(owner)
{
    setObjectName(QStringLiteral("DMBasisLoadObjekte"));
    MAObjekt = new TZPMemoryData(this);
    MAObjekt->setObjectName(QStringLiteral("MAObjekt"));
    MALeistung = new TZPMemoryData(this);
    MALeistung->setObjectName(QStringLiteral("MALeistung"));
    MAEvidenz = new TZPMemoryData(this);
    MAEvidenz->setObjectName(QStringLiteral("MAEvidenz"));
    // The handlers are set here so that a descendant's constructor can pick them up, call them
    // first and add its own conditions.
    MAObjekt->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { MAObjektFilterRecord(ds, accept); };
    MALeistung->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { MALeistungFilterRecord(ds, accept); };
    MAEvidenz->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { MAEvidenzFilterRecord(ds, accept); };
    MAObjekt->AfterScroll = [this](data::DataSet&) { MAObjektAfterScroll(); };

    TALockLeistung = new TZPDataSet(this);
    TALockLeistung->setObjectName(QStringLiteral("TALockLeistung"));
    TALockLeistung->SetSelectSQL(QStringLiteral("SELECT KBID FROM Kehrbuch WHERE KBID=:KBID"));
    TALockLeistung->SetUpdateSQL(QStringLiteral("UPDATE KEHRBUCH SET KBID = :KBID WHERE KBID = :KBID"));
    TALoadAdditional = new TZPDataSet(this);
    TALoadAdditional->setObjectName(QStringLiteral("TALoadAdditional"));

    CSVHandler = new TCSVHandler(this);
    CSVHandler->setObjectName(QStringLiteral("CSVHandler"));
    CSVHandler->SetTrennzeichen(u';');
    SRWriter = new TZPDataSource(this);
    SRWriter->setObjectName(QStringLiteral("SRWriter"));
    ZPAsciiWriter = new TZPAsciiWriter(this);
    ZPAsciiWriter->setObjectName(QStringLiteral("ZPAsciiWriter"));
    ZPAsciiWriter->SetTrennFeld(QStringLiteral(";"));
    ZPAsciiWriter->SetTextmarker(true);
    ZPAsciiWriter->SetOnlyVisible(false);
    ZPAsciiWriter->SetDataSource(SRWriter);
    // Values are written through ExternText, the counterpart of SetExternText, so that LoadExtern
    // can read what SaveExtern wrote.
    ZPAsciiWriter->OnWriteFieldData = [](data::Field* field, QString& result, bool&) {
        if (field) result = TZPAsciiWriter::CleanValue(ExternText(*field));
    };

    // The services as the recording reads and writes them, whatever the list prints.
    TALeistung->SetSelectSQL(kLeistungSQL);
    // Both sections get the same statement, so the columns copied to MALeistung do not depend on
    // which of them is selected.
    SQLLeistung->SetStrings({QStringLiteral("[Einzel]"), kLeistungSQL + u';', QStringLiteral("[Zusammen]"),
                             kLeistungSQL + u';'});
    // The appointment columns exist as calculated fields from the beginning, so the memory tables
    // get them even from a statement that does not deliver them. PrepareTagesliste and
    // LoadTagesliste turn them into data fields when the statement does.
    for (const char* name : kTerminFelder) {
        data::Field* f = nullptr;
        if (qstrcmp(name, "MONAT") == 0)
            f = TAMaster->AddField<data::IntegerField>(QString::fromLatin1(name), data::FieldKind::Calculated);
        else if (qstrcmp(name, "DATUM") == 0)
            f = TAMaster->AddField<data::DateTimeField>(QString::fromLatin1(name), data::FieldKind::Calculated);
        else
            f = TAMaster->AddField<data::StringField>(QString::fromLatin1(name), data::FieldKind::Calculated);
        if (auto* text = dynamic_cast<data::StringField*>(f)) text->SetSize(1);
    }
    m_istServer = IsServerStation();
}

TDMBasisLoadObjekte::~TDMBasisLoadObjekte() = default;

const QStringList& TDMBasisLoadObjekte::NichtKopierteFelder()
{
    // Built once on first use. The names are in capitals because copyRecord compares them with the
    // field name in capitals; a name added in small letters would have no effect.
    static const QStringList felder = [] {
        QStringList l = {QStringLiteral("PREISKLASSEID"), QStringLiteral("PREISKLASSE"), QStringLiteral("ALIQUOT"),
                         QStringLiteral("JAHRESABSCHLUSS"), QStringLiteral("INFO"), QStringLiteral("VEREINBARUNG"),
                         QStringLiteral("TITEL"), QStringLiteral("GEBIET"), QStringLiteral("GEMEINDENR"),
                         QStringLiteral("FAX"), QStringLiteral("PO_ID"), QStringLiteral("MAHNTYP"),
                         QStringLiteral("RABATT"), QStringLiteral("AKONTO"), QStringLiteral("BLZ"),
                         QStringLiteral("KTONR"), QStringLiteral("PK_ID"), QStringLiteral("GWZ1"),
                         QStringLiteral("GWZ2"), QStringLiteral("GWZ3"), QStringLiteral("GEOHOEHE"),
                         QStringLiteral("BAUJAHR"), QStringLiteral("ARBEITSSTATUS"), QStringLiteral("VORWAHL"),
                         QStringLiteral("SMSINDEX"), QStringLiteral("KONTAKTART"), QStringLiteral("KONTAKTINFO"),
                         QStringLiteral("KONTAKTART1"), QStringLiteral("KONTAKTINFO1"), QStringLiteral("BANKID"),
                         QStringLiteral("KUNDEVORWAHL"), QStringLiteral("KUNDESMSINDEX"),
                         QStringLiteral("EMAILPERMISSION"), QStringLiteral("KUNDEEMAILPERMISSION"),
                         QStringLiteral("KEHRPLANANKUNDE"), QStringLiteral("SUBDIR"), QStringLiteral("SUBDIRCREATED")};
        for (int i = 1; i <= 7; ++i) l << QStringLiteral("LETZTERTERMIN%1").arg(i);
        return l;
    }();
    return felder;
}

void TDMBasisLoadObjekte::AfterConstruction()
{
    TDMFRKehrliste::AfterConstruction();
    SaveMode = false;
    GekehrtFilter = -1;
    ListenNr = 0;
    Datum = QDateTime::currentDateTime();
    // The master's calculated fields exist from the start, so that every module's tables (also one
    // that only reads exchange files) carry the values the loading module calculated.
    AfterPrepareMaster();
    // Has to follow AfterPrepareMaster: the structure of MAObjekt is taken from the fields the
    // master has at this moment.
    PrepareMemoryTables();
    if (TAMitarbeiter && TAMitarbeiter->Transaction()) TAMitarbeiter->Open();
}

void TDMBasisLoadObjekte::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMFRKehrliste::ApplyTransaction(Transaction);
    // The lock query has to run in the module's own transaction, because the row locks taken by
    // LockLeistungen last as long as that transaction.
    TALockLeistung->SetTransaction(Transaction);
}

void TDMBasisLoadObjekte::OpenAll()
{
    // The contact parameters are set before the base opens its data sets, so that the queries run
    // with them.
    SetKontaktParams();
    TDMFRKehrliste::OpenAll();
    if (TAMitarbeiter && !TAMitarbeiter->Active()) TAMitarbeiter->Open();
}

data::DataSet* TDMBasisLoadObjekte::GetMasterDataSet()
{
    return MAObjekt;
}

data::DataSet* TDMBasisLoadObjekte::ObjektTable()
{
    return MAObjekt;
}
data::DataSet* TDMBasisLoadObjekte::LeistungTable()
{
    return MALeistung;
}
data::DataSet* TDMBasisLoadObjekte::EvidenzTable()
{
    return MAEvidenz;
}
data::DataSet* TDMBasisLoadObjekte::MitarbeiterListe()
{
    return TAMitarbeiter;
}
data::DataSet* TDMBasisLoadObjekte::MasterQuery()
{
    return TAMaster;
}

// The main data set is the query the list is read from, whereas GetMasterDataSet gives the memory
// table that is shown and edited.
data::DataSet* TDMBasisLoadObjekte::GetMainDataSet()
{
    return TAMaster;
}

void TDMBasisLoadObjekte::SetKontaktParams()
{
    const QVariant antwort = SendProgramMessage(MSG_GET_SELECTION_SQL, QVariant(), this);
    static const char* const namen[] = {"OMaxResults", "O1", "O2", "O3", "O4", "O5",
                                        "KMaxResults", "K1", "K2", "K3", "K4", "K5"};
    QVariantList werte;
    if (antwort.typeId() == QMetaType::QVariantList || antwort.typeId() == QMetaType::QStringList)
        werte = antwort.toList();
    // An answer of another type or with fewer than 12 values is replaced as a whole. The first six
    // values go to OMaxResults and O1 to O5, the last six to KMaxResults and K1 to K5: the default
    // gives O1 = 1, K1 = 2 and K2 = 1, with one result for each side.
    if (werte.size() < 12) werte = {1, 1, QVariant(), QVariant(), QVariant(), QVariant(),
                                    1, 2, 1, QVariant(), QVariant(), QVariant()};
    for (int i = 0; i < 12; ++i) SetMasterParam(QString::fromLatin1(namen[i]), werte.value(i));
}

// ---------------------------------------------------------------------------------- memory tables

void TDMBasisLoadObjekte::AddMemoryField(TZPMemoryData* Table, const char* Name, data::FieldType Type, int Size)
{
    // A name already defined is left alone, so the statement's columns win and a repeated call
    // adds nothing.
    if (Table->FieldDefs().IndexOf(QString::fromLatin1(Name)) < 0)
        Table->FieldDefs().Add(QString::fromLatin1(Name), Type, Size);
}

// Descendants extend this for their own columns and call it first. buildMemoryTable runs it after
// the source's columns are defined.
void TDMBasisLoadObjekte::AddMemoryFields(TZPMemoryData* Table)
{
    if (Table == MAObjekt) {
        AddMemoryField(Table, "KehrMitarbeiter", data::FieldType::String, 1);
        AddMemoryField(Table, "Gekehrt", data::FieldType::Integer);
        AddMemoryField(Table, "EintragNr", data::FieldType::Integer);
        AddMemoryField(Table, "IstServer", data::FieldType::Boolean);
        AddMemoryField(Table, "InBearbeitung", data::FieldType::Boolean);
        AddMemoryField(Table, "EintragAmServer", data::FieldType::Boolean);
        AddMemoryField(Table, "EintragAmClient", data::FieldType::Boolean);
    } else if (Table == MALeistung) {
        AddMemoryField(Table, "OK", data::FieldType::Boolean);
    } else if (Table == MAEvidenz) {
        AddMemoryField(Table, "OK", data::FieldType::Boolean);
        AddMemoryField(Table, "Verr", data::FieldType::Boolean);
    }
}

QList<data::FieldDef> TDMBasisLoadObjekte::sourceDefinitions(data::DataSet* Source)
{
    // A query that has not been opened yet may have no field objects; they are created from the
    // statement so that the structure can be read without loading rows.
    if (auto* zp = qobject_cast<TZPDataSet*>(Source); zp && !zp->Active()) zp->CreateMissingFields();
    // The result columns in select order, then the calculated fields as stored ones: the values the
    // report module calculated while loading stay with the row.
    QList<data::FieldDef> defs;
    QStringList namen;
    for (data::Field* f : Source->Fields())
        if (f->FieldKind() == data::FieldKind::Data) {
            defs << gespeicherteDefinition(*f);
            namen << f->FieldName().toUpper();
        }
    for (data::Field* f : Source->Fields())
        if (f->FieldKind() != data::FieldKind::Data && !namen.contains(f->FieldName().toUpper())) {
            defs << gespeicherteDefinition(*f);
            namen << f->FieldName().toUpper();
        }
    return defs;
}

// Leaves the table closed and without rows; the caller adds its extra columns and opens it. The
// fields are removed before the definitions so that opening creates them from the new list.
void TDMBasisLoadObjekte::setStructure(TZPMemoryData* Table, const QList<data::FieldDef>& Defs)
{
    Table->Close();
    while (!Table->Fields().empty()) Table->RemoveField(Table->Fields().back());
    Table->FieldDefs().Clear();
    for (const data::FieldDef& def : Defs) Table->FieldDefs().Add(def);
}

void TDMBasisLoadObjekte::buildMemoryTable(TZPMemoryData* Table, data::DataSet* Source)
{
    setStructure(Table, sourceDefinitions(Source));
    AddMemoryFields(Table);
}

// Throws away the rows of the three tables and builds their structure anew, so field pointers and
// field handlers from before are gone afterwards. The detail filters are on at the end, which
// LoadObjekte has to undo before it appends rows.
void TDMBasisLoadObjekte::PrepareMemoryTables()
{
    for (TZPMemoryData* t : {MAObjekt, MALeistung, MAEvidenz}) {
        if (t->Active()) t->EmptyTable();
        t->Close();
    }
    buildMemoryTable(MAObjekt, TAMaster);
    buildMemoryTable(MALeistung, TALeistung);
    buildMemoryTable(MAEvidenz, TAEvidenz);
    for (TZPMemoryData* t : {MAObjekt, MALeistung, MAEvidenz}) t->Open();
    MALeistung->SetFiltered(true);
    MAEvidenz->SetFiltered(true);
}

// ---------------------------------------------------------------------------------------- loading

bool TDMBasisLoadObjekte::PrepareTagesliste(bool MitTerminen)
{
    const bool gespeichert = CheckSaved();
    ExternGeladen = false;
    if (!gespeichert) return false;
    // The master is closed before its field kinds change. A data field needs a column in the
    // result, so the appointment fields are data fields only for a statement that delivers them.
    TAMaster->Close();
    FLTMaster->ClearConditions();
    if (MitTerminen) {
        for (const char* name : {"TERMINTEXT", "MONAT", "DATUM", "TERMINMITARBEITER"})
            if (data::Field* f = TAMaster->FindField(QString::fromLatin1(name)))
                f->SetFieldKind(data::FieldKind::Data);
    } else {
        // The plain sweep list has no use for this field, so it is removed, while the three
        // appointment fields merely go back to calculated.
        if (data::Field* text = TAMaster->FindField(QStringLiteral("TERMINTEXT"))) TAMaster->RemoveField(text);
        for (const char* name : kTerminFelder)
            if (data::Field* f = TAMaster->FindField(QString::fromLatin1(name)))
                f->SetFieldKind(data::FieldKind::Calculated);
        SelectMasterSQL(QStringLiteral("Kehrliste"));
    }
    return true;
}

void TDMBasisLoadObjekte::LoadTagesliste(const QString& MitarbeiterCode, const QDate& Tag)
{
    // When the user cancels the question, the list, the report selection and the field kinds stay
    // as they were.
    if (!CheckSaved()) return;
    for (const char* name : kTerminFelder)
        if (data::Field* f = TAMaster->FindField(QString::fromLatin1(name))) {
            TAMaster->Close();
            f->SetFieldKind(data::FieldKind::Data);
        }
    TDMFRKehrliste::LoadTagesliste(MitarbeiterCode, Tag);
    if (Preise()) Preise()->SetJahr(GetOptionInt(1));
    TReportSelection& auswahl = ReportSelection();
    // The selection and the report parameters are shared with the report, so they are narrowed to
    // this single day, from Tag to Tag. Reload sets the appointment type and the kind of date
    // range back to a month list.
    auswahl.Monat = Tag.month();
    auswahl.Termintyp = 2;
    TParaKehrliste& para = ParaKehrliste();
    para.Datumsart = TParaKehrliste::daBereich;
    para.Von = Tag;
    para.Bis = Tag;
    Mitarbeiter = MitarbeiterCode;
    Datum = QDateTime(Tag, QTime(0, 0));
    LoadObjekte(false);
}

void TDMBasisLoadObjekte::Reload()
{
    TDMFRKehrliste::Reload();
    ReportSelection().Termintyp = 1;
    ParaKehrliste().Datumsart = TParaKehrliste::daMonat;
    // The employee comes from the report parameters here, because a reloaded month list does not
    // carry the one LoadTagesliste was given.
    Mitarbeiter = ParaKehrliste().Mitarbeiter;
    LoadObjekte(false);
}

// Has to be paired with tablesBack on the error path as well. Without the scroll handler, filling
// MAObjekt does not refilter the services and tasks for each row.
void TDMBasisLoadObjekte::tablesHeld()
{
    for (TZPMemoryData* t : {MAObjekt, MALeistung, MAEvidenz}) t->DisableControls();
    MAObjekt->AfterScroll = nullptr;
}

void TDMBasisLoadObjekte::tablesBack()
{
    MAObjekt->AfterScroll = [this](data::DataSet&) { MAObjektAfterScroll(); };
    for (TZPMemoryData* t : {MAObjekt, MALeistung, MAEvidenz}) t->EnableControls();
}

// Runs after a complete load, a stopped one and a failed one, so the tables are usable in each
// case. First comes after tablesBack, because the scroll handler has to be in place to filter the
// details to the first object.
void TDMBasisLoadObjekte::restoreAfterLoad()
{
    SetModified(false);
    NotifyModified(false);
    MALeistung->SetFiltered(true);
    MAEvidenz->SetFiltered(true);
    tablesBack();
    if (MAObjekt->Active()) MAObjekt->First();
    if (TAMitarbeiter) {
        if (!TAMitarbeiter->Active() && TAMitarbeiter->Transaction()) TAMitarbeiter->Open();
        if (TAMitarbeiter->Active()) TAMitarbeiter->Locate(QStringLiteral("BEZEICHNUNG"), Mitarbeiter);
    }
    // Set after loading: the fields may be new, and on a fresh load the copied values do not pass
    // through the handlers.
    HookFieldEvents();
    DoChanged();
}

void TDMBasisLoadObjekte::LoadObjekte(bool Additional)
{
    // The copied price fields stay empty: pricing every object would make a long load longer.
    TParaPreisDruck& preise = ParaPreisDruck();
    const int preismodus = preise.Preisberechnung;
    preise.Preisberechnung = 0;
    tablesHeld();
    // Appended detail rows must not be filtered: a descendant edits the row it has just posted,
    // and a row that dropped out of the view would leave it editing another one.
    MALeistung->SetFiltered(false);
    MAEvidenz->SetFiltered(false);
    m_loadComplete = true;
    try {
        TBusyCursor busy;
        data::DataSet* quelle = Additional ? static_cast<data::DataSet*>(TALoadAdditional) : TAMaster;
        // A fresh load empties the tables; an additional one keeps them and adds to them.
        if (!Additional) PrepareMemoryTables();
        // Needed a second time, because PrepareMemoryTables has just switched both filters on.
        MALeistung->SetFiltered(false);
        MAEvidenz->SetFiltered(false);
        if (!quelle->Active()) quelle->Open();
        const int anzahl = quelle->RecordCount();
        int position = 0;
        // The report module's detail sets would follow every row of the source; only the services and
        // the tasks are read, and those explicitly.
        const ControlsHeld gehalten(quelle);
        for (quelle->First(); !quelle->Eof(); quelle->Next()) {
            if (OnLoadProgress && !OnLoadProgress(position++, anzahl)) {
                // A progress handler that returns false stops the load. The objects read so far
                // stay in the list, and the flag tells that it is incomplete.
                m_loadComplete = false;
                break;
            }
            // An object refused by a descendant gets no services and no tasks.
            if (!AddObjekt(*quelle)) continue;
            LoadLeistungen();
            LoadEvidenzen();
            AfterLoadObjekt();
        }
    } catch (...) {
        // The price mode is shared with the report, so it goes back on the error path before the
        // exception travels on.
        preise.Preisberechnung = preismodus;
        restoreAfterLoad();
        throw;
    }
    preise.Preisberechnung = preismodus;
    restoreAfterLoad();
}

void TDMBasisLoadObjekte::copyRecord(data::DataSet& From, data::DataSet& To, bool SkipNotCopied)
{
    const QStringList& nicht = NichtKopierteFelder();
    for (data::Field* quelle : From.Fields()) {
        // Fields marked with a tag of 9 or more are left out as well as those in the list. Detail
        // rows are copied without this selection.
        if (SkipNotCopied && (quelle->Tag() >= 9 || nicht.contains(quelle->FieldName().toUpper()))) continue;
        data::Field* ziel = To.FindField(quelle->FieldName());
        // Columns missing in the target are passed over, so a source may deliver more than the
        // table keeps.
        if (!ziel || ziel->ReadOnly()) continue;
        ziel->SetValue(quelle->Value());
    }
}

bool TDMBasisLoadObjekte::AddObjekt(data::DataSet& Source)
{
    const QVariant objekt = NamedValue(Source, "OBJEKT");
    const QVariant partei = NamedValue(Source, "PARTEIID");
    // Only an object already listed is searched for: a list of a thousand objects is loaded without
    // walking the table for each of them.
    bool gefunden = false;
    if (objektInListe(objekt, partei))
        for (MAObjekt->First(); !MAObjekt->Eof(); MAObjekt->Next())
            if (NamedValue(MAObjekt, "OBJEKT") == objekt && gleichePartei(NamedValue(MAObjekt, "PARTEIID"), partei)) {
                gefunden = true;
                break;
            }
    if (gefunden) {
        // The new row takes the old one's place: the next row moves up by the delete.
        const bool letzte = [this] {
            MAObjekt->Next();
            const bool eof = MAObjekt->Eof();
            MAObjekt->Prior();
            return eof;
        }();
        // The services and tasks of the old row go with it; LoadObjekte reads them again once the
        // new row stands.
        DeleteObjekt();
        if (letzte || MAObjekt->IsEmpty())
            MAObjekt->Append();
        else
            MAObjekt->Insert();
    } else {
        MAObjekt->Append();
    }
    copyRecord(Source, *MAObjekt, true);
    // No employee is stored as null, not as an empty text.
    SetNamed(MAObjekt, "KEHRMITARBEITER", Mitarbeiter.isEmpty() ? QVariant() : QVariant(Mitarbeiter));
    SetNamed(MAObjekt, "GEKEHRT", 0);
    SetNamed(MAObjekt, "INBEARBEITUNG", false);
    SetNamed(MAObjekt, "ISTSERVER", m_istServer);
    SetNamed(MAObjekt, "EINTRAGAMSERVER", false);
    SetNamed(MAObjekt, "EINTRAGAMCLIENT", false);
    MAObjekt->Post();
    // The key is added directly only if the cache matched the table before this row: 10 keys
    // counted and 11 rows now. When a listed object was replaced, the count is 10 before and after
    // and its key is already in the set. In other cases the counts differ and objektInListe
    // collects the keys again.
    if (m_schluesselAnzahl == MAObjekt->RecordCount() - 1) {
        m_schluessel.insert(objektSchluessel(objekt, partei));
        m_schluesselAnzahl = MAObjekt->RecordCount();
    }
    return true;
}

QString TDMBasisLoadObjekte::objektSchluessel(const QVariant& Objekt, const QVariant& Partei)
{
    const QString partei = Partei.isNull() ? QString() : Partei.toString();
    // The separator character keeps object "12" with party "3" apart from object "1" with party
    // "23". A null party gives the same key as an empty one, in line with gleichePartei.
    return Objekt.toString() + u'\x1f' + partei;
}

bool TDMBasisLoadObjekte::objektInListe(const QVariant& Objekt, const QVariant& Partei)
{
    // The keys are collected again whenever the table changed behind the cache's back (a load from
    // files, a descendant's delete): its row count tells.
    const bool gefiltert = MAObjekt->Filtered();
    // Count and walk need the unfiltered table, or hidden objects would be taken for missing and
    // added twice. The walk moves the current row, so callers must not rely on it afterwards.
    if (gefiltert) MAObjekt->SetFiltered(false);
    if (m_schluesselAnzahl != MAObjekt->RecordCount()) {
        m_schluessel.clear();
        for (MAObjekt->First(); !MAObjekt->Eof(); MAObjekt->Next())
            m_schluessel.insert(objektSchluessel(NamedValue(MAObjekt, "OBJEKT"), NamedValue(MAObjekt, "PARTEIID")));
        m_schluesselAnzahl = MAObjekt->RecordCount();
    }
    if (gefiltert) MAObjekt->SetFiltered(true);
    return m_schluessel.contains(objektSchluessel(Objekt, Partei));
}

void TDMBasisLoadObjekte::LoadLeistungen()
{
    // Closing and opening makes the query take the object of the source row now current, which it
    // gets through SRMaster.
    TALeistung->Close();
    TALeistung->Open();
    for (TALeistung->First(); !TALeistung->Eof(); TALeistung->Next()) AddLeistung();
}

void TDMBasisLoadObjekte::LoadEvidenzen()
{
    TAEvidenz->Close();
    TAEvidenz->Open();
    for (TAEvidenz->First(); !TAEvidenz->Eof(); TAEvidenz->Next()) AddEvidenz();
}

// Descendants call this first and then edit the posted row, which therefore has to remain the
// current one.
void TDMBasisLoadObjekte::AddLeistung()
{
    MALeistung->Append();
    copyRecord(*TALeistung, *MALeistung, false);
    MALeistung->Post();
}

void TDMBasisLoadObjekte::AddEvidenz()
{
    MAEvidenz->Append();
    copyRecord(*TAEvidenz, *MAEvidenz, false);
    MAEvidenz->Post();
}

void TDMBasisLoadObjekte::HookFieldEvents() {}

void TDMBasisLoadObjekte::AfterLoadObjekt() {}

// Removes the current object with its details. Services are matched by the object alone, tasks by
// object and party, the same way the two filters show them.
void TDMBasisLoadObjekte::DeleteObjekt()
{
    if (!MAObjekt->Active() || MAObjekt->IsEmpty()) return;
    const QVariant objekt = NamedValue(MAObjekt, "OBJEKT");
    const QVariant partei = NamedValue(MAObjekt, "PARTEIID");
    const bool leistungFilter = MALeistung->Filtered();
    const bool evidenzFilter = MAEvidenz->Filtered();
    MALeistung->SetFiltered(false);
    MAEvidenz->SetFiltered(false);
    // Deleting moves the next row into place, so the walk steps on only when nothing was deleted.
    for (MALeistung->First(); !MALeistung->Eof();)
        if (NamedValue(MALeistung, "OBJEKT") == objekt)
            MALeistung->Delete();
        else
            MALeistung->Next();
    for (MAEvidenz->First(); !MAEvidenz->Eof();)
        if (NamedValue(MAEvidenz, "OBJEKT") == objekt && gleichePartei(NamedValue(MAEvidenz, "PARTEIID"), partei))
            MAEvidenz->Delete();
        else
            MAEvidenz->Next();
    MALeistung->SetFiltered(leistungFilter);
    MAEvidenz->SetFiltered(evidenzFilter);
    // The object goes last, after the detail filters are back and its keys are no longer needed.
    MAObjekt->Delete();
}

void TDMBasisLoadObjekte::LoadAktuellesObjekt()
{
    // KZValidate compares with the object's month, so the table is rebuilt with that column if it
    // lacks it. This empties the list.
    if (!MAObjekt->FindField(QStringLiteral("MONAT"))) {
        PrepareMemoryTables();
        MAObjekt->Close();
        AddMemoryField(MAObjekt, "MONAT", data::FieldType::Integer);
        MAObjekt->Open();
    }
    const QVariant nummer = SendProgramMessage(MSG_GET_OBJEKT_NUMMER, 0, this);
    // Unanswered, the message comes back with the 0 it was sent with.
    if (nummer.isNull() || nummer.typeId() == QMetaType::Int || nummer.toString().trimmed().isEmpty()) return;
    const QVariant listentyp = TAMaster->Active() ? NamedValue(TAMaster, "LISTENTYP") : QVariant();
    QString sql = SQLStrings->GetSection(QStringLiteral("Kehrliste"));
    // The condition is appended behind the statement, so the closing semicolon has to go and the
    // section has to end inside its WHERE clause.
    if (sql.endsWith(u';')) sql.chop(1);
    TALoadAdditional->Close();
    TALoadAdditional->SetSelectSQL(ohneKontaktauswahl(sql) + QStringLiteral(" AND O.OBJEKT = :OBJEKT"));
    TALoadAdditional->SetTransaction(TAMaster->Transaction());
    TALoadAdditional->SetDatabase(TAMaster->Database());
    // The list's contact parameters as the master has them, then year, list type and the object.
    const fb::SqlVarList& masterParams = TAMaster->Params();
    for (int i = 0; i < masterParams.Count(); ++i)
        if (fb::SqlVar* p = TALoadAdditional->FindParam(masterParams[i].Name())) p->SetValue(masterParams[i].Value());
    TALoadAdditional->ParamByName(QStringLiteral("JAHR")).SetValue(GetOptionInt(1));
    TALoadAdditional->ParamByName(QStringLiteral("LISTENTYP")).SetValue(listentyp.isNull() ? QVariant(0) : listentyp);
    TALoadAdditional->ParamByName(QStringLiteral("OBJEKT")).SetValue(nummer.toString().trimmed());
    // The service and task queries follow this source, so it points to the additional query during
    // the load. Both ways out have to set it back to the master.
    SRMaster->SetDataSet(TALoadAdditional);
    try {
        LoadObjekte(true);
        // LoadObjekte ends on the first row, so the new object is looked up afterwards.
        MAObjekt->Locate(QStringLiteral("OBJEKT"), nummer.toString().trimmed());
    } catch (...) {
        SRMaster->SetDataSet(TAMaster);
        TALoadAdditional->Close();
        throw;
    }
    SRMaster->SetDataSet(TAMaster);
    TALoadAdditional->Close();
}

// -------------------------------------------------------------------------------------- filters

void TDMBasisLoadObjekte::MAObjektFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    const int gekehrt = NamedValue(DataSet, "GEKEHRT").toInt();
    if (SaveMode) {
        // The save sees the rows in work whose state is above 1. Clearing INBEARBEITUNG is
        // therefore enough to take a written row out of the walk.
        Accept = NamedValue(DataSet, "INBEARBEITUNG").toBool() && gekehrt > 1;
        return;
    }
    // Negative shows everything and 0 to 2 show exactly that state. 3 combines the states 1 and 2,
    // which shifts the later values by one: 4 shows state 3.
    if (GekehrtFilter < 0)
        Accept = true;
    else if (GekehrtFilter <= 2)
        Accept = gekehrt == GekehrtFilter;
    else if (GekehrtFilter == 3)
        Accept = gekehrt == 1 || gekehrt == 2;
    else
        Accept = gekehrt + 1 == GekehrtFilter;
}

void TDMBasisLoadObjekte::MALeistungFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    // With no current object no service passes, so an empty list also shows empty details.
    Accept = MAObjekt->Active() && !MAObjekt->IsEmpty() &&
             NamedValue(DataSet, "OBJEKT") == NamedValue(MAObjekt, "OBJEKT");
}

void TDMBasisLoadObjekte::MAEvidenzFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    Accept = MAObjekt->Active() && !MAObjekt->IsEmpty() &&
             NamedValue(DataSet, "OBJEKT") == NamedValue(MAObjekt, "OBJEKT") &&
             gleichePartei(NamedValue(DataSet, "PARTEIID"), NamedValue(MAObjekt, "PARTEIID"));
}

void TDMBasisLoadObjekte::SetGekehrtFilter(bool Active, int Value)
{
    // Minus one stands for "no state filter", whatever value was passed along.
    GekehrtFilter = Active ? Value : -1;
    MAObjekt->SetFiltered(false);
    MAObjekt->SetFiltered(Active);
}

// The detail filters depend on the current object, so they are applied afresh after a move. The
// callback runs last and finds the details already fitting. While the controls are disabled a move
// is part of a walk and is ignored.
void TDMBasisLoadObjekte::MAObjektAfterScroll()
{
    if (MAObjekt->ControlsDisabled()) return;
    for (TZPMemoryData* t : {MALeistung, MAEvidenz})
        if (t->Active()) {
            t->SetFiltered(false);
            t->SetFiltered(true);
        }
    if (OnObjektScrolled) OnObjektScrolled(this);
}

// ------------------------------------------------------------------------------------------ saving

void TDMBasisLoadObjekte::SaveObjekte()
{
    struct Geschrieben
    {
        QVariant objekt;
        QVariant partei;
    };
    QList<Geschrieben> geschrieben;
    // Server and client stations keep separate marks, so an object written by the client can still
    // be written by the server.
    const char* eintragFeld = m_istServer ? "EINTRAGAMSERVER" : "EINTRAGAMCLIENT";
    // The position is remembered by key: the save changes the filter, and row numbers would not
    // survive that.
    const QVariant objekt = MAObjekt->IsEmpty() ? QVariant() : NamedValue(MAObjekt, "OBJEKT");
    const QVariant partei = MAObjekt->IsEmpty() ? QVariant() : NamedValue(MAObjekt, "PARTEIID");
    const bool warGefiltert = MAObjekt->Filtered();
    const auto zurueck = [&] {
        // SaveMode has to be off before the filter is applied again, or the table would still show
        // the save's selection. If the remembered object is not visible, the first row becomes
        // current.
        SaveMode = false;
        MAObjekt->SetFiltered(false);
        MAObjekt->SetFiltered(warGefiltert);
        for (MAObjekt->First(); !MAObjekt->Eof(); MAObjekt->Next())
            if (NamedValue(MAObjekt, "OBJEKT") == objekt && gleichePartei(NamedValue(MAObjekt, "PARTEIID"), partei))
                return;
        MAObjekt->First();
    };
    SaveMode = true;
    MAObjekt->SetFiltered(false);
    MAObjekt->SetFiltered(true);
    try {
        if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
        MAObjekt->First();
        while (!MAObjekt->Eof()) {
            // Rows this station has already written are passed over; they do not leave the view by
            // themselves, so the walk steps on here.
            if (NamedValue(MAObjekt, eintragFeld).toBool()) {
                MAObjekt->Next();
                continue;
            }
            SaveObjekt();
            // Noted after SaveObjekt came through, so the list holds just the objects whose marks
            // must be taken back if a later one fails.
            geschrieben << Geschrieben{NamedValue(MAObjekt, "OBJEKT"), NamedValue(MAObjekt, "PARTEIID")};
            MAObjekt->Edit();
            SetNamed(MAObjekt, "INBEARBEITUNG", false);
            SetNamed(MAObjekt, eintragFeld, true);
            // Posting takes the row out of the view: the walk goes on from the row now current.
            MAObjekt->Post();
        }
    } catch (...) {
        // The transaction goes back, so the rows written in it are not written: they stay in work
        // and a second save writes them again.
        if (blEditing(MAObjekt)) MAObjekt->Cancel();
        if (Transaction() && Transaction()->Active()) Transaction()->Rollback();
        // The filter has to be off: the rows written so far are no longer in work and would not
        // appear in the save's view.
        MAObjekt->SetFiltered(false);
        for (const Geschrieben& g : geschrieben)
            for (MAObjekt->First(); !MAObjekt->Eof(); MAObjekt->Next())
                if (NamedValue(MAObjekt, "OBJEKT") == g.objekt && gleichePartei(NamedValue(MAObjekt, "PARTEIID"), g.partei)) {
                    MAObjekt->Edit();
                    SetNamed(MAObjekt, "INBEARBEITUNG", true);
                    SetNamed(MAObjekt, eintragFeld, false);
                    MAObjekt->Post();
                    break;
                }
        zurueck();
        throw;
    }
    zurueck();
}

// The exchange files come after the objects, so that they carry the marks SaveObjekte has just
// set. An exception from either step keeps the base from going on.
void TDMBasisLoadObjekte::Save()
{
    SaveObjekte();
    if (!ExternDatei.isEmpty()) SaveExtern(ExternDatei);
    TDMFRKehrliste::Save();
}

void TDMBasisLoadObjekte::Undo()
{
    if (UpdatesPending() &&
        MessageDlg(QStringLiteral("ACHTUNG: Änderungen werden NICHT gespeichert !"), TMsgDlgType::Warning,
                   mbOK | mbCancel) != mrOk)
        return;
    TDMFRKehrliste::Undo();
    if (Transaction() && Transaction()->Active()) Transaction()->Rollback();
    SetModified(false);
    Reload();
}

// Callers stop when this returns false. With "yes" an exception from Save passes through, so the
// caller does not go on to replace a list that could not be saved.
bool TDMBasisLoadObjekte::CheckSaved()
{
    if (!UpdatesPending()) return true;
    switch (MessageDlg(QStringLiteral("Änderungen nicht gespeichert!\n\rJetzt speichern ?"),
                       TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel)) {
    case mrYes: Save(); return true;
    case mrNo: Undo(); return true;
    default: return false;
    }
}

// Walks the services as filtered and tries to lock their sweep-book rows. One failure ends it with
// false; locks taken before that stay until the transaction ends.
bool TDMBasisLoadObjekte::LockLeistungen()
{
    TZPQuery sperre;
    sperre.SetSQL(TALockLeistung->UpdateSQL());
    try {
        if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
        sperre.SetDatabase(TALockLeistung->Database());
        sperre.SetTransaction(TALockLeistung->Transaction());
        for (MALeistung->First(); !MALeistung->Eof(); MALeistung->Next()) {
            const int kbid = NamedValue(MALeistung, "KBID").toInt();
            // Rows without a positive KBID, null included, have no sweep-book row to lock.
            if (kbid <= 0) continue;
            TALockLeistung->Close();
            TALockLeistung->ParamByName(QStringLiteral("KBID")).SetValue(kbid);
            TALockLeistung->Open();
            // A row that is gone from the sweep book is no obstacle to the others.
            if (TALockLeistung->IsEmpty()) continue;
            // The dummy update holds the row until this module's transaction ends; the transaction
            // does not wait for a row another one holds.
            sperre.ParamByName(QStringLiteral("KBID")).SetValue(kbid);
            sperre.ExecQuery();
            sperre.Close();
        }
        TALockLeistung->Close();
    } catch (const std::exception&) {
        sperre.Close();
        TALockLeistung->Close();
        return false;
    }
    return true;
}

// At the server station, puts the objects entered at a client but not yet at the server back into
// work, which the save's filter requires. The object filter is lifted so that hidden entries are
// marked too, and the module counts as modified only if one was found.
void TDMBasisLoadObjekte::MarkClientEintraege()
{
    if (!m_istServer) return;
    bool markiert = false;
    const bool gefiltert = MAObjekt->Filtered();
    MAObjekt->SetFiltered(false);
    for (MAObjekt->First(); !MAObjekt->Eof(); MAObjekt->Next())
        if (!NamedValue(MAObjekt, "EINTRAGAMSERVER").toBool() && NamedValue(MAObjekt, "EINTRAGAMCLIENT").toBool()) {
            MAObjekt->Edit();
            SetNamed(MAObjekt, "INBEARBEITUNG", true);
            MAObjekt->Post();
            markiert = true;
        }
    MAObjekt->SetFiltered(gefiltert);
    if (markiert) SetModified(true);
}

void TDMBasisLoadObjekte::SetMitarbeiter(const QString& Code)
{
    Mitarbeiter = Code;
}

void TDMBasisLoadObjekte::DoChanged()
{
    if (OnChange) OnChange(this);
}

// -------------------------------------------------------------------------------- month flags

void TDMBasisLoadObjekte::KZChange(data::Field& Sender)
{
    // Switching a flag on needs no check. This also ends the second call that SetValue(true) below
    // sets off.
    if (Sender.AsBoolean()) return;
    const int monat = Sender.FieldName().mid(2).toInt();
    // The month-th "+"-separated field (the first one before the first "+"); a month that already has
    // a sweep day stays on.
    const QString tag = NamedValue(MALeistung, "KEHRTAG").toString().split(u'+').value(monat - 1).trimmed();
    if (monat >= 1 && !tag.isEmpty()) Sender.SetValue(true);
}

void TDMBasisLoadObjekte::KZValidate(data::Field& Sender)
{
    const int monat = Sender.FieldName().mid(2).toInt();
    // The flags of other months change the plan alone; the object's own month also decides whether
    // the service is due now.
    if (monat != NamedValue(MAObjekt, "MONAT").toInt()) return;
    if (Sender.AsBoolean()) {
        SetNamed(MALeistung, "OK", true);
        SetNamed(MALeistung, "KEHRUNGDURCHFUEHREN", true);
    } else {
        // Switching the month off clears the due mark and leaves OK as it is.
        SetNamed(MALeistung, "KEHRUNGDURCHFUEHREN", false);
    }
}

// ------------------------------------------------------------------------------- exchange files

QString TDMBasisLoadObjekte::ExternBasis(const QString& FileName)
{
    // Only the last component loses its extension: a dotted folder keeps the set inside it.
    const qsizetype slash = qMax(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    // The first dot behind the last slash counts: "daten.alt/liste.2.vx1" gives "daten.alt/liste".
    // Without a slash the search starts at position 0.
    const qsizetype punkt = FileName.indexOf(u'.', slash + 1);
    return punkt < 0 ? FileName : FileName.left(punkt);
}

void TDMBasisLoadObjekte::WriteExternTable(const QString& FileName, TZPMemoryData* Table)
{
    const bool gefiltert = Table->Filtered();
    // The file gets the whole table, not the rows of the current object or filter. Both ways out
    // put the filter back and release the table from the shared writer source.
    Table->SetFiltered(false);
    // Walking the table for the file is no scroll of the list: the detail tables are not refiltered.
    const ControlsHeld gehalten(Table);
    try {
        SRWriter->SetDataSet(Table);
        ZPAsciiWriter->SetDataSource(SRWriter);
        ZPAsciiWriter->SetFilename(FileName);
        ZPAsciiWriter->Execute();
        ZPAsciiWriter->SaveToFile();
    } catch (...) {
        SRWriter->SetDataSet(nullptr);
        Table->SetFiltered(gefiltert);
        throw;
    }
    SRWriter->SetDataSet(nullptr);
    Table->SetFiltered(gefiltert);
}

void TDMBasisLoadObjekte::SaveExtern(const QString& FileName)
{
    const QString basis = ExternBasis(FileName);
    WriteExternTable(basis + QStringLiteral(".vx1"), MAObjekt);
    // The number advances once the object file is written; if that fails, it stays.
    ++ListenNr;
    WriteExternTable(basis + QStringLiteral(".vx2"), MALeistung);
    WriteExternTable(basis + QStringLiteral(".vx3"), MAEvidenz);
}

void TDMBasisLoadObjekte::ReadExternTable(const QString& FileName, const QList<data::FieldDef>& Defs,
                                          TZPMemoryData& Result)
{
    QFile datei(FileName);
    if (!datei.exists())
        throw ERuVexaError(QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(QDir::toNativeSeparators(FileName)));
    if (!datei.open(QIODevice::ReadOnly))
        throw ERuVexaError(QStringLiteral("Die Datei %1 kann nicht gelesen werden:\n%2")
                               .arg(QDir::toNativeSeparators(FileName), datei.errorString()));
    ReadExternBytes(datei.readAll(), QDir::toNativeSeparators(FileName), Defs, Result);
}

void TDMBasisLoadObjekte::ReadExternBytes(const QByteArray& Bytes, const QString& Name,
                                          const QList<data::FieldDef>& Defs, TZPMemoryData& Result)
{
    // The result table is emptied and gets the expected structure, so columns of the file that are
    // unknown there are ignored.
    setStructure(&Result, Defs);
    Result.Open();
    TCSVHandler leser;
    leser.SetTrennzeichen(u';');
    try {
        leser.OpenBytes(Bytes);
    } catch (const std::exception& e) {
        throw ERuVexaError(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden:\n%2").arg(Name, QString::fromUtf8(e.what())));
    }
    // Columns by name without regard to case, the names with or without their quotes.
    QStringList kopf;
    for (const QString& name : leser.Input().FieldNames()) kopf << ohneAnfuehrung(name.trimmed()).toLower();
    QList<int> spalten;
    // A field without a column in the file gets -1 and stays null in the rows read, so files with
    // fewer columns can be read.
    for (data::Field* f : Result.Fields()) spalten << int(kopf.indexOf(f->FieldName().toLower()));
    int zeile = 1;
    for (leser.First(); !leser.Eof(); leser.Next()) {
        ++zeile;
        Result.Append();
        int i = 0;
        for (data::Field* f : Result.Fields()) {
            const int spalte = spalten.at(i++);
            if (spalte < 0) continue;
            QString wert = leser.Input().GetFieldValueByIndex(spalte);
            while (!wert.isEmpty() && wert.back().unicode() <= 32) wert.chop(1);
            // The quotes come off after the trailing blanks, because a blank behind the closing
            // quote would hide the pair.
            wert = ohneAnfuehrung(wert);
            bool passt = false;
            try {
                passt = SetExternText(*f, wert);
            } catch (const std::exception&) {
                passt = false;
            }
            if (!passt) {
                // The row begun is dropped before the error leaves, so the table is not left in an
                // open insert.
                Result.Cancel();
                throw ERuVexaError(QStringLiteral("Die Datei %1 enthält in Zeile %2 im Feld %3 einen ungültigen Wert: %4")
                                       .arg(Name)
                                       .arg(zeile)
                                       .arg(f->FieldName(), wert));
            }
        }
        Result.Post();
    }
}

void TDMBasisLoadObjekte::LoadExtern(const QString& FileName)
{
    // Asks about unsaved changes and switches the master to the plain sweep list, whose structure
    // is read below.
    if (!PrepareTagesliste(false)) return;
    const QString basis = ExternBasis(FileName);
    // The structure of the list the statement gives, with the memory fields the tables carry; all three
    // files are read into it and checked before any table changes, so a broken file leaves the list as
    // it was.
    const auto struktur = [this](TZPMemoryData* Table, data::DataSet* Source) {
        QList<data::FieldDef> defs = sourceDefinitions(Source);
        QStringList namen;
        for (const data::FieldDef& d : defs) namen << d.name.toUpper();
        // Columns the source does not define, such as those from AddMemoryFields, are appended
        // behind its own, so the recorded state travels with the files.
        for (int i = 0; i < Table->FieldDefs().Count(); ++i)
            if (!namen.contains(Table->FieldDefs()[i].name.toUpper())) defs << Table->FieldDefs()[i];
        return defs;
    };
    const QList<data::FieldDef> defsObjekt = struktur(MAObjekt, TAMaster);
    const QList<data::FieldDef> defsLeistung = struktur(MALeistung, TALeistung);
    const QList<data::FieldDef> defsEvidenz = struktur(MAEvidenz, TAEvidenz);
    TZPMemoryData objekte, leistungen, evidenzen;
    ReadExternTable(basis + QStringLiteral(".vx1"), defsObjekt, objekte);
    ReadExternTable(basis + QStringLiteral(".vx2"), defsLeistung, leistungen);
    ReadExternTable(basis + QStringLiteral(".vx3"), defsEvidenz, evidenzen);
    // From here on the old list is gone; the three files have been read in full by now.
    setStructure(MAObjekt, defsObjekt);
    setStructure(MALeistung, defsLeistung);
    setStructure(MAEvidenz, defsEvidenz);
    for (TZPMemoryData* t : {MAObjekt, MALeistung, MAEvidenz}) t->Open();

    ExternGeladen = true;
    // Save writes back to this set of files after it has saved the objects.
    ExternDatei = FileName;
    tablesHeld();
    TBusyCursor busy;
    const auto uebernehmen = [](TZPMemoryData* Ziel, TZPMemoryData& Quelle) {
        const bool gefiltert = Ziel->Filtered();
        // The target's filter is off while rows are added and returns afterwards, so the copy does
        // not depend on which object is current.
        Ziel->SetFiltered(false);
        Ziel->EmptyTable();
        for (Quelle.First(); !Quelle.Eof(); Quelle.Next()) {
            Ziel->Append();
            Ziel->CopyFields(Quelle);
            Ziel->Post();
        }
        Ziel->SetFiltered(gefiltert);
    };
    bool markiert = false;
    try {
        uebernehmen(MAObjekt, objekte);
        uebernehmen(MALeistung, leistungen);
        uebernehmen(MAEvidenz, evidenzen);
        const bool gefiltert = MAObjekt->Filtered();
        MAObjekt->SetFiltered(false);
        for (MAObjekt->First(); !MAObjekt->Eof(); MAObjekt->Next()) {
            ListenNr = qMax(ListenNr, NamedValue(MAObjekt, "EINTRAGNR").toInt());
            // The same rule as in MarkClientEintraege, applied during this walk because the
            // highest list number is looked for here anyway.
            if (m_istServer && !NamedValue(MAObjekt, "EINTRAGAMSERVER").toBool() &&
                NamedValue(MAObjekt, "EINTRAGAMCLIENT").toBool()) {
                MAObjekt->Edit();
                SetNamed(MAObjekt, "INBEARBEITUNG", true);
                MAObjekt->Post();
                markiert = true;
            }
        }
        MAObjekt->SetFiltered(gefiltert);
    } catch (...) {
        tablesBack();
        throw;
    }
    // The next number follows the highest one found: with entries up to 7 the list goes on with 8.
    ++ListenNr;
    if (markiert) SetModified(true);
    tablesBack();
    MAObjekt->First();
    // Called directly, so the details are filtered to the first object even if First did not have
    // to move the row.
    MAObjektAfterScroll();
}
