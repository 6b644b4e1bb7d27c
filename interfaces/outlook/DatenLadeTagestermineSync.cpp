#include "interfaces/outlook/DatenLadeTagestermineSync.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"
#include "shell/interfaces/IScriptStore.h"

#include <QDateTime>
#include <cmath>

namespace {

constexpr int kScriptNummer = 301;
const QString kSavepoint = QStringLiteral("SYNC");
const QString kCompanies = QStringLiteral("Ruvexa");
constexpr int kImportTyp = 7;

const char* const kSyncSelect =
    "SELECT T.ID, T.Mitarbeiter, T.Datum, T.Objekt, T.Durchgefuehrt, T.StatusID, T.Zeit, T.Termintyp, "
    "T.Bezeichnung, T.Text, T.Reminder, T.StatusID, T.Termintyp, TT.Kategorie, R.KURZBEZEICHNUNG ROUTEKURZ, "
    "R.ROUTENNAME, u_Str2Name(P.Titel, P.Vorname, P.Name1) TitelName, u_Str2Adresse(A.Strasse, P.HNR, "
    "P.HNRTxt) Adresse, Ort.PLZ, Ort.Ort, O.Kehrbuch, O.Kunde, A.Strasse, P.HNR, P.HNRTXT, P.Tel1, P.Tel2, "
    "P.Tel3 FROM VW_Termin T LEFT JOIN Termintypen TT ON T.TerminTyp=TT.ID LEFT JOIN Objekt O ON "
    "T.Objekt=O.Nummer LEFT JOIN person P ON O.Bewohner=P.ID LEFT JOIN Adresse A ON P.Adresse=A.ID LEFT "
    "JOIN Ort ON A.Ort=Ort.ID LEFT JOIN Route R ON O.Route=R.ID";

bool isNull(const QVariant& value)
{
    return value.isNull() || !value.isValid();
}

// Whole minutes between two times, halves to the even minute.
int minutesBetween(const QDateTime& Start, const QDateTime& End)
{
    return static_cast<int>(std::nearbyint(double(Start.msecsTo(End)) / 60000.0));
}

// The rows keep the entry's times to the second: the program's date fields would cut them to the day.
void setTime(data::DataSet* DataSet, const char* Name, const QDateTime& Value)
{
    if (auto* f = dynamic_cast<TZPDateField*>(DataSet->FindField(QString::fromLatin1(Name))))
        f->SetWithTime(true);
    SetNamed(DataSet, Name, Value.isValid() ? QVariant(Value) : QVariant());
}

void exec(TZPQuery* Query)
{
    if (Query->Transaction() && !Query->Transaction()->isActive()) Query->Transaction()->start();
    Query->ExecQuery();
}

} // namespace

int TStrassenListe::Add(const QString& Strasse)
{
    // Sorted as the office expects street names, without regard to case; each street once.
    const auto at =
        std::lower_bound(m_lines.begin(), m_lines.end(), Strasse, [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    const int index = int(at - m_lines.begin());
    if (at != m_lines.end() && at->compare(Strasse, Qt::CaseInsensitive) == 0) return index;
    m_lines.insert(index, Strasse);
    return index;
}

QString TStrassenListe::CommaText() const
{
    QStringList parts;
    for (const QString& line : m_lines) {
        bool quote = line.isEmpty();
        for (const QChar c : line)
            quote = quote || c.unicode() <= u' ' || c == u',' || c == u'"';
        if (quote) {
            QString inner = line;
            inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            parts << u'"' + inner + u'"';
        } else {
            parts << line;
        }
    }
    return parts.join(u',');
}

QString TStrassenListe::Text() const
{
    return m_lines.isEmpty() ? QString() : m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

TDMLadeTagesTermineSync::TDMLadeTagesTermineSync(QObject* owner) : TDMLadeTagesTermine(owner)
{
    setObjectName(QStringLiteral("DMLadeTagesTermineSync"));
    TAMaster->SetSelectSQL(QString::fromLatin1(kSyncSelect));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE TERMIN SET DATUM = :DATUM, MITARBEITER = :MITARBEITER, TERMINTYP = :TERMINTYP, "
        "BEZEICHNUNG = :BEZEICHNUNG, TEXT = :TEXT, ZEIT = :ZEIT, REMINDER = :REMINDER WHERE ID = :ID"));

    TAMitarbeiter =
        NamedDataSet(this, "TAMitarbeiter",
                     QStringLiteral("SELECT M.BEZEICHNUNG, u_Str2Name(P.Titel, P.Vorname, P.Name1) "
                                    "TitelName FROM Mitarbeiter M JOIN Person P ON M.Person=P.ID "
                                    "WHERE M.Aktiv='J' ORDER BY M.Bezeichnung"));
    TATermintypen =
        NamedDataSet(this, "TATermintypen", QStringLiteral("SELECT ID, KATEGORIE FROM TERMINTYPEN"));
    SPDelAppTermin = NamedQuery(this, "SPDelAppTermin",
                                QStringLiteral("DELETE FROM OutlookAppTermin WHERE AppointmentID=:AppID"));
    SPInsAppTermin =
        NamedQuery(this, "SPInsAppTermin",
                   QStringLiteral("INSERT INTO OUTLOOKAPPTERMIN (TERMINID, APPOINTMENTID) VALUES "
                                  "(:TERMINID, :APPID)"));
    SPNewAppointment = NamedQuery(
        this, "SPNewAppointment",
        QStringLiteral(
            "INSERT INTO OUTLOOKAPPOINTMENT (ID, KALENDERID, DATUM, LASTMODIFICATION, ENTRYID, UPDSTATUS, "
            "ROUTEID, TERMINID) VALUES (:ID, :KALENDERID, :DATUM, :LASTMODIFICATION, :ENTRYID, "
            ":UPDSTATUS, :ROUTEID, :TERMINID)"));
    SPInsertTermin = NamedQuery(
        this, "SPInsertTermin",
        QStringLiteral(
            "INSERT INTO TERMIN (ID, OBJEKT, DATUM, MITARBEITER, TERMINTYP, PFLICHTTERMIN, BEZEICHNUNG, "
            "TEXT, ZEIT) VALUES (:ID, :OBJEKT, :DATUM, :MITARBEITER, :TERMINTYP, 'J', :BEZEICHNUNG, "
            ":TEXT, :ZEIT)"));
    SPDeleteTermin = NamedQuery(this, "SPDeleteTermin",
                                QStringLiteral("UPDATE OutlookAppointment SET SYNCSTATUS='5' WHERE ID=:ID"));
    SPFindObjekt =
        NamedQuery(this, "SPFindObjekt", QStringLiteral("SELECT Nummer FROM Objekt WHERE Nummer=:Objekt"));

    StrStrassen = new TStrassenListe(this);
    StrStrassen->setObjectName(QStringLiteral("StrStrassen"));
    LoadScript();
}

TDMLadeTagesTermineSync::~TDMLadeTagesTermineSync() = default;

void TDMLadeTagesTermineSync::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMLadeTagesTermine::ApplyTransaction(Transaction);
    for (TZPQuery* q :
         {SPNewAppointment, SPInsAppTermin, SPDelAppTermin, SPInsertTermin, SPDeleteTermin, SPFindObjekt})
        if (q) q->SetTransaction(Transaction);
}

void TDMLadeTagesTermineSync::LoadScript()
{
    m_script = nullptr;
    m_scriptObject = nullptr;
    m_scriptIsObject = false;
    // Without a script every text is built in; a broken script store must not stop the synchronisation.
    try {
        if (IScriptStore* store = ScriptStore())
            m_script = store->GetScriptModule(this, kScriptNummer, [this](IScriptModule& Module) {
                Module.AddObject(QStringLiteral("TAMaster"), TAMaster);
                Module.AddObject(QStringLiteral("TAKehrzeit"), TAKehrzeit);
                Module.AddObject(QStringLiteral("StrStrassen"), StrStrassen);
            });
    } catch (...) {
        m_script = nullptr;
    }
    m_scriptObject = dynamic_cast<QObject*>(m_script);
    m_scriptIsObject = m_scriptObject != nullptr;
}

IScriptModule* TDMLadeTagesTermineSync::Script() const
{
    // The store frees the module with its owner or by itself; a freed one is no script.
    if (m_script && m_scriptIsObject && !m_scriptObject) return nullptr;
    return m_script;
}

QString TDMLadeTagesTermineSync::scriptText(const char* Function, const std::function<QString()>& Default)
{
    IScriptModule* script = Script();
    // Without script 301 (a new installation has none) the built-in texts apply, as for a script
    // that lacks the function: an entry without subject, body and place tells the employee nothing.
    if (!script) return Default();
    const QVariant answer = script->CallFunction(QString::fromLatin1(Function), QVariant());
    if (!isNull(answer)) return answer.toString();
    return Default();
}

QString TDMLadeTagesTermineSync::MacheKehrBetreffString()
{
    return scriptText("MacheKehrBetreffString", [this] {
        int anzahl = 0;
        for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next())
            ++anzahl;
        TAMaster->First();
        return NamedText(TAMaster, "ROUTENNAME") + QStringLiteral(" (") + QString::number(anzahl) + u')';
    });
}

QString TDMLadeTagesTermineSync::MacheKehrTextString()
{
    return scriptText("MacheKehrTextString", [this] {
        StrStrassen->Clear();
        QStringList zeilen;
        for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
            const QString strasse = NamedText(TAMaster, "STRASSE");
            // An appointment without an address names no street; an empty one would show as "".
            if (!strasse.isEmpty()) StrStrassen->Add(strasse);
            zeilen << NamedText(TAMaster, "OBJEKT") + QStringLiteral(": ") +
                          NamedText(TAMaster, "TITELNAME") + QStringLiteral(", ") +
                          NamedText(TAMaster, "ADRESSE") + QStringLiteral(", ") + NamedText(TAMaster, "PLZ") +
                          u' ' + NamedText(TAMaster, "ORT");
        }
        TAMaster->First();
        return zeilen.join(QStringLiteral("\r\n"));
    });
}

QString TDMLadeTagesTermineSync::MacheKehrOrtString()
{
    return scriptText("MacheKehrOrtString", [this] { return StrStrassen->CommaText(); });
}

QString TDMLadeTagesTermineSync::MacheExtraBetreffString()
{
    return scriptText("MacheExtraBetreffString", [this] {
        return NamedText(TAMaster, "TITELNAME") + QStringLiteral(": ") + NamedText(TAMaster, "BEZEICHNUNG");
    });
}

QString TDMLadeTagesTermineSync::MacheExtraTextString()
{
    return scriptText("MacheExtraTextString", [this] { return NamedText(TAMaster, "TEXT"); });
}

QString TDMLadeTagesTermineSync::MacheExtraOrtString()
{
    return scriptText("MacheExtraOrtString", [this] {
        const QString ort = NamedText(TAMaster, "ADRESSE") + QStringLiteral(", ") +
                            NamedText(TAMaster, "PLZ") + u' ' + NamedText(TAMaster, "ORT");
        return ort.trimmed() == QStringLiteral(",") ? QString() : ort;
    });
}

bool TDMLadeTagesTermineSync::FillItem(const TOutlookAppointmentItem& Item, const QVariant& KalenderID,
                                       const QVariant& Key, bool IsSweepDay)
{
    try {
        TAMaster->First();
        const QString mitarbeiter = NamedText(TAMaster, "MITARBEITER");
        const QList<TPropSet> props{{QStringLiteral("RVID"), 3, Key},
                                    {QStringLiteral("RVMitarbeiter"), 1, mitarbeiter},
                                    {QStringLiteral("RVIDTyp"), 3, IsSweepDay ? 0 : 1},
                                    {QStringLiteral("RVKalenderID"), 3, KalenderID}};
        const QString categories =
            NamedText(TAMaster, "KATEGORIE") + QStringLiteral("; ") + EmployeeTitle(mitarbeiter);
        QString entryId;
        if (IsSweepDay) {
            // The body fills the street list that the location is built from.
            const QString body = MacheKehrTextString();
            const QString subject = MacheKehrBetreffString();
            const QString location = MacheKehrOrtString();
            const QDateTime start = NamedValue(TAMaster, "DATUM").toDateTime();
            entryId = WriteAppointmentItem(Item, subject, body, location, categories, kCompanies, start,
                                           start, QVariant(), true, props);
        } else {
            const QVariant reminder = NamedValue(TAMaster, "REMINDER");
            const QDateTime datum = NamedValue(TAMaster, "DATUM").toDateTime();
            // A reminder dismissed in the calendar is not set again. A new entry has had none to
            // dismiss (a new Outlook entry carries the default reminder).
            if (Item && !Item->EntryID().isEmpty() && !isNull(reminder) &&
                datum.addMSecs(-qint64(reminder.toDouble() * 60000.0)) < QDateTime::currentDateTime() &&
                !Item->ReminderSet) {
                TAMaster->Edit();
                SetNamed(TAMaster, "REMINDER", QVariant());
                TAMaster->Post();
            }
            const QString body = MacheExtraTextString();
            const QString subject = MacheExtraBetreffString();
            const QString location = MacheExtraOrtString();
            const QVariant zeit = NamedValue(TAMaster, "ZEIT");
            const QDateTime ende = isNull(zeit) ? datum : datum.addSecs(qint64(zeit.toInt()) * 60);
            entryId = WriteAppointmentItem(Item, subject, body, location, categories, kCompanies, datum, ende,
                                           NamedValue(TAMaster, "REMINDER"), false, props);
        }
        return !entryId.isEmpty();
    } catch (...) {
        // The run goes on with the next entry; this one stays unsaved and is not recorded.
        if (TAMaster->State() == data::DataSetState::Edit) TAMaster->Cancel();
        return false;
    }
}

void TDMLadeTagesTermineSync::insertLinks(const QVariant& AppointmentID)
{
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
        SPInsAppTermin->ParamByName(QStringLiteral("TERMINID")).SetValue(NamedValue(TAMaster, "ID"));
        SPInsAppTermin->ParamByName(QStringLiteral("APPID")).SetValue(AppointmentID);
        exec(SPInsAppTermin);
    }
    TAMaster->First();
}

bool TDMLadeTagesTermineSync::StoreRow(const TOutlookAppointmentItem& Item, data::DataSet* DataSet)
{
    TZPTransaction* trans = Transaction();
    if (!trans || !Item || !DataSet) return false;
    if (!trans->Active()) trans->StartTransaction();
    trans->savepoint(kSavepoint);
    bool ok = false;
    try {
        QVariant linkId;
        data::Field* id = DataSet->FindField(QStringLiteral("ID"));
        if (id && !id->IsNull()) {
            linkId = id->Value();
            SPDelAppTermin->ParamByName(QStringLiteral("APPID")).SetValue(linkId);
            exec(SPDelAppTermin);
            DataSet->Edit();
            SetNamed(DataSet, "ENTRYID", Item->EntryID());
            setTime(DataSet, "DATUM", Item->Start);
            setTime(DataSet, "LASTMODIFICATION", Item->LastModificationTime());
            SetNamed(DataSet, "UPDSTATUS", QVariant());
            SetNamed(DataSet, "SYNCSTATUS", QVariant());
            DataSet->Post();
        } else {
            linkId = NewID();
            SPNewAppointment->ParamByName(QStringLiteral("ID")).SetValue(linkId);
            SPNewAppointment->ParamByName(QStringLiteral("KALENDERID"))
                .SetValue(NamedValue(DataSet, "KALENDERID"));
            SPNewAppointment->ParamByName(QStringLiteral("DATUM")).SetValue(Item->Start);
            SPNewAppointment->ParamByName(QStringLiteral("LASTMODIFICATION"))
                .SetValue(Item->LastModificationTime());
            SPNewAppointment->ParamByName(QStringLiteral("ENTRYID")).SetValue(Item->EntryID());
            SPNewAppointment->ParamByName(QStringLiteral("UPDSTATUS")).SetValue(QVariant());
            SPNewAppointment->ParamByName(QStringLiteral("ROUTEID")).SetValue(NamedValue(DataSet, "ROUTEID"));
            SPNewAppointment->ParamByName(QStringLiteral("TERMINID"))
                .SetValue(NamedValue(DataSet, "TERMINID"));
            exec(SPNewAppointment);
        }
        insertLinks(linkId);
        ok = true;
    } catch (...) {
        // The row and its links stay as they were before this entry; the run goes on.
        if (DataSet->State() == data::DataSetState::Edit) DataSet->Cancel();
        if (trans->Active()) trans->rollbackToSavepoint(kSavepoint);
    }
    if (trans->Active()) trans->releaseSavepoint(kSavepoint);
    return ok;
}

void TDMLadeTagesTermineSync::UpdateTerminFromItem(const TOutlookAppointmentItem& Item)
{
    if (!Item) return;
    TAMaster->First();
    TAMaster->Edit();
    try {
        const QString builtBody = MacheExtraTextString();
        const QString builtSubject = MacheExtraBetreffString();
        setTime(TAMaster, "DATUM", Item->Start);
        SetNamed(TAMaster, "ZEIT", minutesBetween(Item->Start, Item->End));
        if (Item->Body != builtBody) SetNamed(TAMaster, "TEXT", Item->Body);
        if (Item->Subject != builtSubject) SetNamed(TAMaster, "BEZEICHNUNG", Item->Subject);
        SetNamed(TAMaster, "TERMINTYP", CategoryToType(Item->Categories, NamedValue(TAMaster, "TERMINTYP")));
        SetNamed(TAMaster, "MITARBEITER",
                 CategoryToEmployee(Item->Categories, NamedValue(TAMaster, "MITARBEITER")));
        SetNamed(TAMaster, "REMINDER",
                 Item->ReminderSet ? QVariant(Item->ReminderMinutesBeforeStart) : QVariant());
        TAMaster->Post();
    } catch (...) {
        if (TAMaster->State() == data::DataSetState::Edit) TAMaster->Cancel();
        throw;
    }
}

void TDMLadeTagesTermineSync::MarkConflict(const TOutlookAppointmentItem& Item, data::DataSet* DataSet)
{
    if (!Item || !DataSet) return;
    DataSet->Edit();
    try {
        SetNamed(DataSet, "SYNCSTATUS", QStringLiteral("2"));
        setTime(DataSet, "DATUM", Item->Start);
        SetNamed(DataSet, "SUBJECT", Item->Subject);
        SetNamed(DataSet, "TEXT", Item->Body);
        DataSet->Post();
    } catch (...) {
        if (DataSet->State() == data::DataSetState::Edit) DataSet->Cancel();
        throw;
    }
    const QVariant id = NamedValue(DataSet, "ID");
    SPDelAppTermin->ParamByName(QStringLiteral("APPID")).SetValue(id);
    exec(SPDelAppTermin);
    insertLinks(id);
}

void TDMLadeTagesTermineSync::MarkDeletedInOutlook(const QVariant& ID)
{
    SPDeleteTermin->ParamByName(QStringLiteral("ID")).SetValue(ID);
    exec(SPDeleteTermin);
}

void TDMLadeTagesTermineSync::DeleteRowAndItem(const TOutlookAppointmentItem& Item, data::DataSet* DataSet)
{
    // A row or entry that cannot go now is found again by the next run.
    try {
        if (DataSet) DataSet->Delete();
        if (Item) Item->Delete();
    } catch (...) {
    }
}

void TDMLadeTagesTermineSync::ImportNewItem(const TOutlookAppointmentItem& Item, const QVariant& KalenderID,
                                            const QString& Employee)
{
    if (!Item) return;
    const QVariant typ = CategoryToType(Item->Categories, kImportTyp);
    // An entry that cannot be taken over stays the calendar's own; the next run tries again.
    try {
        const int key = NewID();
        WriteItemUserProperties(Item, {{QStringLiteral("RVID"), 3, key},
                                       {QStringLiteral("RVMitarbeiter"), 1, Employee},
                                       {QStringLiteral("RVIDTyp"), 3, 1},
                                       {QStringLiteral("RVKalenderID"), 3, KalenderID}});
        const QVariant objekt = FindObjektByLocation(Item->Location.trimmed());
        Item->Companies = kCompanies;
        Item->Save();
        SPInsertTermin->ParamByName(QStringLiteral("ID")).SetValue(key);
        SPInsertTermin->ParamByName(QStringLiteral("OBJEKT")).SetValue(objekt);
        SPInsertTermin->ParamByName(QStringLiteral("DATUM")).SetValue(Item->Start);
        SPInsertTermin->ParamByName(QStringLiteral("MITARBEITER")).SetValue(Employee);
        SPInsertTermin->ParamByName(QStringLiteral("TERMINTYP")).SetValue(typ);
        SPInsertTermin->ParamByName(QStringLiteral("BEZEICHNUNG")).SetValue(Item->Subject);
        SPInsertTermin->ParamByName(QStringLiteral("TEXT")).SetValue(Item->Body);
        SPInsertTermin->ParamByName(QStringLiteral("ZEIT")).SetValue(minutesBetween(Item->Start, Item->End));
        exec(SPInsertTermin);
    } catch (...) {
    }
}

QVariant TDMLadeTagesTermineSync::FindObjektByLocation(const QString& Location)
{
    if (Location.isEmpty()) return QVariant();
    // The location is text from any invitation: every part goes to the database as a parameter.
    try {
        SPFindObjekt->Close();
        if (Location.startsWith(u'*')) {
            SPFindObjekt->SetSQL(QStringLiteral("SELECT Nummer FROM Objekt WHERE Nummer=:Objekt"));
            SPFindObjekt->ParamByName(QStringLiteral("OBJEKT")).SetValue(Location.mid(1).trimmed().left(15));
        } else {
            const QStringList parts = Location.toUpper().split(u',');
            static const char* const kBedingungen[] = {"WHERE UPPER(P.Name1) LIKE :Teil1",
                                                       "AND UPPER(A.Strasse) LIKE :Teil2",
                                                       "AND UPPER(Ort.Ort) LIKE :Teil3"};
            QStringList sql{QStringLiteral("SELECT Nummer FROM Objekt O"),
                            QStringLiteral("JOIN Person P ON O.Bewohner=P.ID"),
                            QStringLiteral("JOIN Adresse A ON P.Adresse=A.ID"),
                            QStringLiteral("JOIN Ort ON A.Ort=Ort.ID")};
            const int anzahl = std::min<int>(int(parts.size()), 3);
            for (int i = 0; i < anzahl; ++i)
                sql << QString::fromLatin1(kBedingungen[i]);
            SPFindObjekt->SetSQL(sql.join(u'\n'));
            for (int i = 0; i < anzahl; ++i)
                SPFindObjekt->ParamByName(QStringLiteral("TEIL%1").arg(i + 1))
                    .SetValue(u'%' + parts[i].trimmed() + u'%');
        }
        exec(SPFindObjekt);
        const QVariant nummer = SPFindObjekt->Eof() ? QVariant() : SPFindObjekt->Fields(0).Value();
        SPFindObjekt->Close();
        return nummer;
    } catch (...) {
        return QVariant();
    }
}

void TDMLadeTagesTermineSync::openLookup(TZPDataSet* DataSet)
{
    if (!DataSet->Active()) DataSet->Open();
}

QVariant TDMLadeTagesTermineSync::categoryLookup(TZPDataSet* DataSet, const char* NameField,
                                                 const char* ValueField, const QString& Categories,
                                                 const QVariant& Default)
{
    if (Categories.isEmpty()) return Default;
    openLookup(DataSet);
    for (const QString& part : Categories.split(u';')) {
        const QString name = part.trimmed();
        // An empty part names nothing: it would match every row without a name.
        if (name.isEmpty()) continue;
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
            if (NamedText(DataSet, NameField).compare(name, Qt::CaseInsensitive) == 0)
                return NamedValue(DataSet, ValueField);
    }
    return Default;
}

QVariant TDMLadeTagesTermineSync::CategoryToType(const QString& Categories, const QVariant& Default)
{
    return categoryLookup(TATermintypen, "KATEGORIE", "ID", Categories, Default);
}

QVariant TDMLadeTagesTermineSync::CategoryToEmployee(const QString& Categories, const QVariant& Default)
{
    return categoryLookup(TAMitarbeiter, "TITELNAME", "BEZEICHNUNG", Categories, Default);
}

QString TDMLadeTagesTermineSync::EmployeeTitle(const QString& Code)
{
    openLookup(TAMitarbeiter);
    for (TAMitarbeiter->First(); !TAMitarbeiter->Eof(); TAMitarbeiter->Next())
        if (NamedText(TAMitarbeiter, "BEZEICHNUNG") == Code) return NamedText(TAMitarbeiter, "TITELNAME");
    return QString();
}
