#include "customers/objects/DatenPool.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

namespace {

struct PoolEntryColumn
{
    const char* field;
    const char* expression; // nullptr: built at run time
};

// The entry list: each entry with its property (view KEHROBJEKTE) and the property's route.
constexpr PoolEntryColumn kPoolEntryColumns[] = {
    {"POOLID", "PO.POOLID"},         {"OBJEKT", "PO.OBJEKT"},           {"SORTNR", "PO.SORTNR"},
    {"KUNDE", "K.KUNDE"},            {"VORNAME", "K.VORNAME"},          {"NAME1", "K.NAME1"},
    {"NAME2", "K.NAME2"},            {"NAME3", "K.NAME3"},              {"ANREDE", "K.ANREDE"},
    {"TITEL", "K.TITEL"},            {"TITELNAME", "K.TITELNAME"},      {"ADRESSE", "K.ADRESSE"},
    {"STRASSE", "K.STRASSE"},        {"HNR", "K.HNR"},                  {"HNRTXT", "K.HNRTXT"},
    {"PLZ", "K.PLZ"},                {"ORT", "K.ORT"},                  {"GEMEINDENR", "K.GEMEINDENR"},
    {"TEL1", "K.TEL1"},              {"TEL2", "K.TEL2"},                {"FAX", "K.FAX"},
    {"EMAIL", "K.EMAIL"},            {"PO_ID", "K.PID"},                {"FIRMA", "K.FIRMA"},
    {"SAMMELNR", "K.SAMMELNR"},      {"MITARBEITER", "K.MITARBEITER"},  {"HK", "K.HK"},
    {"SUCHCODE", "K.SUCHCODE"},      {"OBJEKTTYP", "K.OBJEKTTYP"},      {"QUITTIERUNG", "K.QUITTIERUNG"},
    {"MODUS", "K.MODUS"},            {"KEHRKARTE", "K.KEHRKARTE"},      {"AUFNAHME", "K.AUFNAHME"},
    {"FEUERBESCHAU", "K.FEUERBESCHAU"}, {"MESSUNG", "K.MESSUNG"},       {"ALIQUOT", "K.ALIQUOT"},
    {"JAHRESABSCHLUSS", "K.JAHRESABSCHLUSS"}, {"ABRECHNEN", "K.ABRECHNEN"}, {"PAUSCHALBETRAG", nullptr},
    {"WEGZEIT", "K.WEGZEIT"},        {"ID", "K.ID"},                    {"ROUTE", "R.KURZBEZEICHNUNG"},
    {"ROUTENNAME", "R.ROUTENNAME"},  {"KEHRBUCH", "K.KEHRBUCH"}};

// The flat amount is stored net; the list shows it gross with the installation's VAT.
QString grossFlatAmount()
{
    return QStringLiteral("K.PAUSCHALBETRAG * %1").arg(1.0 + GetInstallationUstProz() / 100.0, 0, 'f', 6);
}

QString poolEntryExpression(const PoolEntryColumn& column)
{
    return column.expression ? QString::fromLatin1(column.expression) : grossFlatAmount();
}

QString poolEntrySelect(const QString& Where, const QString& OrderBy)
{
    QStringList columns;
    for (const PoolEntryColumn& c : kPoolEntryColumns)
        columns << poolEntryExpression(c) + QStringLiteral(" AS ") + QString::fromLatin1(c.field);
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM POOLOBJEKT PO LEFT JOIN KEHROBJEKTE K ON K.NUMMER = PO.OBJEKT "
                                 "LEFT JOIN ROUTE R ON R.ID = K.ROUTE WHERE ") +
                  Where;
    if (!OrderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + OrderBy;
    return sql;
}

void cancelPending(data::DataSet* ds)
{
    if (ds->State() == data::DataSetState::Insert || ds->State() == data::DataSetState::Edit) ds->Cancel();
}

bool isEditing(const data::DataSet* ds)
{
    return ds->State() == data::DataSetState::Insert || ds->State() == data::DataSetState::Edit;
}

const QString kAddErrorQuestion = QStringLiteral("Fehler beim Hinzufügen eines Objekts zum Pool !\r\nWeitermachen ?");

} // namespace

TDMPool::TDMPool(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMPool"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Trans"));

    TAMaster->SetSelectSQL(
        QStringLiteral("SELECT ID, BEZEICHNUNG, DATUM, JAHR, MOBILE, ORDERSTRING FROM POOL ORDER BY BEZEICHNUNG"));
    // DATUM takes the table's default, the day of creation.
    TAMaster->SetInsertSQL(QStringLiteral("INSERT INTO POOL (ID, BEZEICHNUNG, JAHR, MOBILE, ORDERSTRING) "
                                          "VALUES (:ID, :BEZEICHNUNG, :JAHR, :MOBILE, :ORDERSTRING)"));
    TAMaster->SetUpdateSQL(QStringLiteral("UPDATE POOL SET BEZEICHNUNG = :BEZEICHNUNG, JAHR = :JAHR, MOBILE = :MOBILE, "
                                          "ORDERSTRING = :ORDERSTRING WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM POOL WHERE ID = :OLD_ID"));
    TAMaster->SetRefreshSQL(QStringLiteral(
        "SELECT ID, BEZEICHNUNG, DATUM, JAHR, MOBILE, ORDERSTRING FROM POOL WHERE ID = :ID"));
    TAMaster->SetRefreshAfterPost(true);
    TAMaster->KeyFromGenerator();
    TAMaster->BeforePost = [](data::DataSet& ds) {
        data::Field* name = ds.FieldByName(QStringLiteral("BEZEICHNUNG"));
        if (!name->IsNull() && name->AsString().trimmed().isEmpty()) name->Clear();
    };
    TAMaster->AfterScroll = [this](data::DataSet&) { poolChanged(); };
    OnMasterAfterOpen = [this](data::DataSet&) { poolChanged(); };
    BindErrorEvents(TAMaster);
    SRMaster->SetAutoOpen(true);

    TAObjekte = new TZPDataSet(this);
    TAObjekte->setObjectName(QStringLiteral("TAObjekte"));
    TAObjekte->SetSelectSQL(poolEntrySelect(QStringLiteral("PO.POOLID = :ID"), QString()));
    TAObjekte->SetInsertSQL(
        QStringLiteral("INSERT INTO POOLOBJEKT (POOLID, OBJEKT, SORTNR) VALUES (:POOLID, :OBJEKT, :SORTNR)"));
    TAObjekte->SetUpdateSQL(QStringLiteral(
        "UPDATE POOLOBJEKT SET SORTNR = :SORTNR WHERE POOLID = :OLD_POOLID AND OBJEKT = :OLD_OBJEKT"));
    TAObjekte->SetDeleteSQL(QStringLiteral("DELETE FROM POOLOBJEKT WHERE POOLID = :OLD_POOLID AND OBJEKT = :OLD_OBJEKT"));
    TAObjekte->SetRefreshSQL(
        poolEntrySelect(QStringLiteral("PO.POOLID = :POOLID AND PO.OBJEKT = :OBJEKT"), QString()));
    TAObjekte->SetRefreshAfterPost(true);
    TAObjekte->SetDataSource(SRMaster);
    BindErrorEvents(TAObjekte);
    BindStateChange(TAObjekte);
    // Only the sort number is typed into the list; the module writes the key itself.
    TAObjekte->AfterOpen = [](data::DataSet& ds) {
        for (data::Field* field : ds.Fields())
            field->SetReadOnly(field->FieldName() != QLatin1String("SORTNR"));
    };
    SRObjekte = new TZPDataSource(this);
    SRObjekte->setObjectName(QStringLiteral("SRObjekte"));
    SRObjekte->SetDataSet(TAObjekte);

    QRRechnung = new TZPDataSet(this);
    QRRechnung->setObjectName(QStringLiteral("QRRechnung"));
    QRRechnung->SetSelectSQL(QStringLiteral("SELECT OA.OBJEKT FROM OBJEKTABRECHNUNG OA JOIN RECHNUNG R ON "
                                            "OA.RECHNUNG = R.ID WHERE R.RENR = :RENR"));
    QRRechnung->SetTag(1);
    QRKunde = new TZPDataSet(this);
    QRKunde->setObjectName(QStringLiteral("QRKunde"));
    QRKunde->SetSelectSQL(QStringLiteral("SELECT NUMMER AS OBJEKT FROM OBJEKT WHERE KUNDE = :KUNDE"));
    QRKunde->SetTag(1);

    SetTransaction(Trans);
}

TDMPool::~TDMPool() = default;

void TDMPool::GetNewNummer(QVariant& Nummer)
{
    Nummer.clear();
}

data::DataSet* TDMPool::GetMasterDataSet()
{
    return TAObjekte;
}

void TDMPool::PostEdits()
{
    SetErrorSeen(false);
    if (isEditing(TAMaster)) TAMaster->Post();
    if (isEditing(TAObjekte)) TAObjekte->Post();
}

void TDMPool::Save()
{
    TRecordPosition position;
    SaveRecordPosition(TAMaster, position);
    PostEdits();
    TDMModuleVater::Save();
    if (!TAMaster->Active()) TAMaster->Open();
    RestoreRecordPosition(TAMaster, position);
}

void TDMPool::Undo()
{
    TRecordPosition position;
    SaveRecordPosition(TAMaster, position);
    TDMVaterMaster::Undo();
    if (!TAMaster->Active()) TAMaster->Open();
    RestoreRecordPosition(TAMaster, position);
}

void TDMPool::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMVaterMaster::ZPSoruceMessage(Mess);
    // Every pool module answers for its own pool; the record goes on to the others.
    if (Mess.Msg == MSG_ADD_TO_POOL) AddObjekt(Mess.Value);
}

void TDMPool::RaiseUniqueError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    // A property that is already in the pool: the insert ends silently (the caller cancels it).
    if (&DataSet == TAObjekte) {
        Action = data::DataAction::Abort;
        return;
    }
    TDMVaterMaster::RaiseUniqueError(DataSet, ConstraintNumber, Action);
}

void TDMPool::OpenPools()
{
    if (!TAMaster->Active()) TAMaster->Open();
    if (!TAObjekte->Active()) TAObjekte->Open();
}

QVariant TDMPool::CurrentPoolID() const
{
    if (!TAMaster->Active() || TAMaster->Fields().empty()) return {};
    return TAMaster->FieldByName(QStringLiteral("ID"))->Value();
}

void TDMPool::SelectPool(const QString& Name)
{
    OpenPools();
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next())
        if (TAMaster->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString() == Name) return;
    TAMaster->Append();
    TAMaster->FieldByName(QStringLiteral("BEZEICHNUNG"))->SetValue(Name);
    TAMaster->Post();
    if (!TAObjekte->Active()) TAObjekte->Open();
}

bool TDMPool::AskClearPool()
{
    OpenPools();
    if (TAObjekte->IsEmpty()) return false;
    switch (MessageDlg(QStringLiteral("ACHTUNG: \r\nDas angegebene Pool ist nicht leer. \r\nSoll das Pool vor der "
                                      "Befüllung gelöscht werden ?"),
                       TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel)) {
    case mrYes:
        DeleteAllRecords(TAObjekte);
        return false;
    case mrNo:
        return true;
    default:
        return false;
    }
}

void TDMPool::FillFromDataSet(data::DataSet* DataSet, const QString& KeyField)
{
    if (!DataSet) return;
    QString key = KeyField;
    if (key.isEmpty()) {
        for (const char* candidate : {"OBJEKT", "RENR", "NUMMER", "KUNDE"})
            if (DataSet->FindField(QString::fromLatin1(candidate))) {
                key = QString::fromLatin1(candidate);
                break;
            }
    }
    if (key.isEmpty() || !DataSet->FindField(key)) return;
    const bool check = AskClearPool();
    const data::Bookmark bookmark = DataSet->GetBookmark();
    DataSet->DisableControls();
    TBusyCursor busy;
    m_askErrors = true;
    m_stop = false;
    try {
        AddFromDataSet(DataSet, key.toUpper(), check);
    } catch (...) {
        if (DataSet->BookmarkValid(bookmark)) DataSet->GotoBookmark(bookmark);
        DataSet->EnableControls();
        throw;
    }
    if (DataSet->BookmarkValid(bookmark)) DataSet->GotoBookmark(bookmark);
    DataSet->EnableControls();
}

void TDMPool::AddFromDataSet(data::DataSet* DataSet, const QString& KeyField, bool Check)
{
    for (DataSet->First(); !DataSet->Eof() && !m_stop; DataSet->Next()) {
        const QVariant value = DataSet->FieldByName(KeyField)->Value();
        if (KeyField == QLatin1String("RENR"))
            addFromQuery(QRRechnung, QStringLiteral("RENR"), value, Check);
        else if (KeyField == QLatin1String("KUNDE"))
            addFromQuery(QRKunde, QStringLiteral("KUNDE"), value, Check);
        else
            appendEntry(DataSet->FieldByName(KeyField)->AsString(), QVariant(), Check);
    }
}

void TDMPool::addFromQuery(TZPDataSet* Query, const QString& Param, const QVariant& Value, bool Check)
{
    Query->Close();
    Query->ParamByName(Param).SetValue(Value);
    Query->Open();
    AddFromDataSet(Query, QStringLiteral("OBJEKT"), Check);
    Query->Close();
}

bool TDMPool::appendEntry(const QString& Objekt, const QVariant& SortNr, bool Check)
{
    const QString objekt = Objekt.trimmed();
    if (objekt.isEmpty()) return false;
    if (Check && !TAObjekte->Lookup(QStringLiteral("OBJEKT"), objekt, QStringLiteral("OBJEKT")).isNull())
        return false;
    try {
        data::Field* objektFeld = TAObjekte->FieldByName(QStringLiteral("OBJEKT"));
        // The field would cut a longer number into another property's.
        if (objektFeld->Size() > 0 && objekt.size() > objektFeld->Size())
            throw ERVDataSetError(QStringLiteral("Die Objektnummer \"%1\" ist zu lang.").arg(objekt));
        data::Field* poolFeld = TAObjekte->FieldByName(QStringLiteral("POOLID"));
        TAObjekte->Append();
        poolFeld->SetReadOnly(false);
        objektFeld->SetReadOnly(false);
        poolFeld->SetValue(CurrentPoolID());
        objektFeld->SetValue(objekt);
        poolFeld->SetReadOnly(true);
        objektFeld->SetReadOnly(true);
        const QString sortNr = SortNr.toString().trimmed();
        if (!sortNr.isEmpty()) {
            bool ok = false;
            const short number = sortNr.toShort(&ok);
            if (!ok) throw ERVDataSetError(QStringLiteral("Ungültige Sortiernummer: ") + sortNr);
            TAObjekte->FieldByName(QStringLiteral("SORTNR"))->SetValue(number);
        }
        TAObjekte->Post();
        return true;
    } catch (const data::EAbort&) {
        // A duplicate (the key refused it) or an insert that a handler stopped.
        cancelPending(TAObjekte);
    } catch (const fb::Error& e) {
        cancelPending(TAObjekte);
        handleAddError(e.message());
    } catch (const ERuVexaError& e) {
        cancelPending(TAObjekte);
        handleAddError(e.message());
    }
    return false;
}

bool TDMPool::handleAddError(const QString& Message)
{
    // A single property (message 39) is not a filling to go on with: the user learns why it failed.
    if (m_single) {
        MessageDlg(Message, TMsgDlgType::Error, mbOK);
        return false;
    }
    if (!m_askErrors) return true;
    if (MessageDlg(kAddErrorQuestion, TMsgDlgType::Warning, mbYes | mbNo) == mrYes) {
        m_askErrors = false;
        return true;
    }
    m_stop = true;
    return false;
}

void TDMPool::FillFromList(const QStringList& Lines, const QString& KeyField)
{
    const QString key = KeyField.toUpper();
    const bool check = AskClearPool();
    TBusyCursor busy;
    m_askErrors = true;
    m_stop = false;
    for (const QString& line : Lines) {
        if (m_stop) break;
        const qsizetype semicolon = line.indexOf(u';');
        const QString value = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
        if (value.isEmpty()) continue;
        if (key == QLatin1String("RENR"))
            addFromQuery(QRRechnung, QStringLiteral("RENR"), value, check);
        else if (key == QLatin1String("KUNDE"))
            addFromQuery(QRKunde, QStringLiteral("KUNDE"), value, check);
        else
            appendEntry(value, semicolon < 0 ? QVariant() : QVariant(line.mid(semicolon + 1, 10)), check);
    }
}

void TDMPool::SaveToListFile(const QString& FileName)
{
    OpenPools();
    QList<TPoolListLine> lines;
    const data::Bookmark bookmark = TAObjekte->GetBookmark();
    TAObjekte->DisableControls();
    for (TAObjekte->First(); !TAObjekte->Eof(); TAObjekte->Next())
        lines << TPoolListLine{TAObjekte->FieldByName(QStringLiteral("OBJEKT"))->AsString(),
                               TAObjekte->FieldByName(QStringLiteral("SORTNR"))->AsString()};
    if (TAObjekte->BookmarkValid(bookmark)) TAObjekte->GotoBookmark(bookmark);
    TAObjekte->EnableControls();

    const QByteArray bytes = FormatPoolList(lines);
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        MessageDlg(QStringLiteral("Die Liste konnte nicht gespeichert werden: %1").arg(file.errorString()),
                   TMsgDlgType::Error, mbOK);
        return;
    }
    MessageDlg(QStringLiteral("Die Liste wurde gespeichert"), TMsgDlgType::Information, mbOK);
}

void TDMPool::LoadFromListFile(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageDlg(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(FileName), TMsgDlgType::Error,
                   mbOK);
        return;
    }
    const QList<TPoolListLine> entries = ParsePoolList(file.readAll());
    const QString name = PoolNameOfListFile(FileName).trimmed();
    if (name.isEmpty()) {
        MessageDlg(QStringLiteral("Der Dateiname \"%1\" nennt kein Pool.").arg(FileName), TMsgDlgType::Error, mbOK);
        return;
    }
    SelectPool(name);
    QStringList lines;
    for (const TPoolListLine& entry : entries)
        lines << entry.Objekt + u';' + entry.SortNr;
    FillFromList(lines, QStringLiteral("OBJEKT"));
}

void TDMPool::Renumber(int Step)
{
    OpenPools();
    TAObjekte->DisableControls();
    int number = Step;
    try {
        for (TAObjekte->First(); !TAObjekte->Eof(); TAObjekte->Next()) {
            TAObjekte->Edit();
            TAObjekte->FieldByName(QStringLiteral("SORTNR"))->SetValue(number);
            TAObjekte->Post();
            number += Step;
        }
    } catch (...) {
        TAObjekte->EnableControls();
        throw;
    }
    TAObjekte->EnableControls();
}

void TDMPool::AddObjekt(const QVariant& Objekt)
{
    const QString objekt = Objekt.isNull() ? QString() : Objekt.toString().trimmed();
    if (objekt.isEmpty()) {
        MessageDlg(QStringLiteral("Keine ObjektNr ! --> Kann nicht hinzugefügt werden !"), TMsgDlgType::Warning, mbOK);
        return;
    }
    OpenPools();
    if (CurrentPoolID().isNull()) return;
    m_single = true;
    try {
        appendEntry(objekt, QVariant(), false);
    } catch (...) {
        m_single = false;
        throw;
    }
    m_single = false;
}

void TDMPool::DeletePool()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    if (CurrentPoolID().toInt() == StandardPool)
        throw ERVDataSetError(QStringLiteral("Standard-Pool darf nicht gelöscht werden !"));
    TAMaster->Delete();
}

QStringList TDMPool::OrderFields()
{
    QStringList fields;
    for (const PoolEntryColumn& c : kPoolEntryColumns)
        fields << QString::fromLatin1(c.field);
    return fields;
}

const TOrderStringList& TDMPool::Order() const
{
    return m_order;
}

void TDMPool::SetOrderString(const QString& OrderString)
{
    TOrderStringList order;
    const QStringList known = OrderFields();
    for (const QString& part : OrderString.split(u',', Qt::SkipEmptyParts)) {
        const QString entry = part.trimmed().toUpper();
        const bool descending = entry.contains(QLatin1String(" DESC"));
        const QString field = entry.section(u' ', 0, 0);
        // Only the list's own columns: the stored text never reaches the statement as it stands.
        if (known.contains(field) && order.indexOf(field) < 0) order.add(field, !descending);
    }
    m_order.assign(order);
    applyOrder();
}

void TDMPool::ToggleOrderField(const QString& Field)
{
    const QString field = Field.toUpper();
    if (!OrderFields().contains(field)) return;
    m_order.ToggleField(field);
    applyOrder();
    StoreOrder();
}

void TDMPool::ClearOrder()
{
    m_order.clear();
    applyOrder();
    StoreOrder();
}

QString TDMPool::OrderString() const
{
    QStringList parts;
    for (const TOrderStringList::Entry& e : m_order.entries())
        parts << (e.descending ? e.text + QStringLiteral(" DESC") : e.text);
    return parts.join(u',');
}

void TDMPool::StoreOrder()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    const QString text = OrderString();
    data::Field* field = TAMaster->FieldByName(QStringLiteral("ORDERSTRING"));
    if (field->AsString() == text) return;
    TAMaster->Edit();
    if (text.isEmpty())
        field->Clear();
    else
        field->SetValue(text);
    TAMaster->Post();
}

void TDMPool::applyOrder()
{
    QStringList orderBy;
    for (const TOrderStringList::Entry& e : m_order.entries()) {
        for (const PoolEntryColumn& c : kPoolEntryColumns)
            if (e.text == QLatin1String(c.field)) {
                orderBy << poolEntryExpression(c) + (e.descending ? QStringLiteral(" DESC") : QString());
                break;
            }
    }
    // Without an order of its own the list keeps the sort numbers' order.
    orderBy << QStringLiteral("PO.SORTNR") << QStringLiteral("PO.OBJEKT");
    const QString sql = poolEntrySelect(QStringLiteral("PO.POOLID = :ID"), orderBy.join(QStringLiteral(", ")));
    // Read again also when the text stays: rows appended since show in their place.
    const bool wasActive = TAObjekte->Active();
    TAObjekte->Close();
    TAObjekte->SetSelectSQL(sql);
    if (wasActive || TAMaster->Active()) TAObjekte->Open();
    if (OnOrderChange) OnOrderChange(m_order);
}

void TDMPool::poolChanged()
{
    const QVariant id = CurrentPoolID();
    if (id == m_shownPool && TAObjekte->SelectSQL().contains(QLatin1String(" ORDER BY "))) return;
    m_shownPool = id;
    SetOrderString(TAMaster->Active() && !TAMaster->IsEmpty()
                       ? TAMaster->FieldByName(QStringLiteral("ORDERSTRING"))->AsString()
                       : QString());
}
