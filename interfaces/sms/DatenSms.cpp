/*
 * Collects SMS recipients in a memory table, works out which of their mobile numbers get the text,
 * fills the template for each row and hands the messages to the web sender against a counted
 * credit. Rows come in through AppendRecipient, where a key set keeps out duplicates; recomputeRow
 * then turns raw numbers, permission bits and m_choice into target numbers, on which the table's
 * filter relies. Sending runs prepareCurrent per row and then countedSend, which books the credit,
 * sends, logs and commits in one transaction on Trans. A change of m_choice needs recomputeAll
 * afterwards, or rows and filter disagree.
 */
#include "interfaces/sms/DatenSms.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/sms/TSmsBase.h"
#include "foundation/system/InstallationIdentity.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/DocumentTexts.h"
#include "foundation/texts/TextHelpers.h"
#include "interfaces/sms/MessageSMSOrder.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"
#include "platform/data/MemTable.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QWidget>

namespace {

// Target columns, filled from the left by recomputeRow with the chosen, normalized numbers; an
// empty one is skipped when sending.
const char* const kTelefon[] = {"Telefon1", "Telefon2", "Telefon3"};
// Numbers as copied from the source list. The position counts: index i also selects bit i of
// SMSIndex in recomputeRow.
const char* const kTel[] = {"Tel1", "Tel2", "Tel3"};
// Longest text in characters that ExpandText cuts to. It must stay within the 1024 of TAPrepared's
// Inhalt column, which takes the same text.
constexpr int kMaxSmsText = 960;

// A missing or null field gives an empty text, so source lists with different columns can be read
// without checks at the caller.
QString smsField(const data::DataSet& ds, const char* name)
{
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Missing or null counts as 0, which recomputeRow reads as no permission and the filter as no SMS.
int smsInt(const data::DataSet& ds, const char* name)
{
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Brings the list into the state a caller expects back, also when the walk raised.
class SmsControlsOff
{
public:
    explicit SmsControlsOff(data::DataSet* a, data::DataSet* b = nullptr) : m_a(a), m_b(b)
    {
        if (m_a) m_a->DisableControls();
        if (m_b) m_b->DisableControls();
    }
    // Enables in the reverse order of disabling. Either pointer may be null, but a data set passed
    // in must outlive this object.
    ~SmsControlsOff()
    {
        if (m_b) m_b->EnableControls();
        if (m_a) m_a->EnableControls();
    }
    SmsControlsOff(const SmsControlsOff&) = delete;
    SmsControlsOff& operator=(const SmsControlsOff&) = delete;

private:
    data::DataSet* m_a;
    data::DataSet* m_b;
};

} // namespace

// The integer division makes 159 characters 1 SMS, 160 already 2 and 320 already 3.
// TFOSms::CounterText uses the same formula; change both together, or the counter shown and the
// credit booked drift apart.
int SmsPerNumber(int Length)
{
    return Length / 160 + 1;
}

TDMSMS::TDMSMS(QObject* owner) : TDMModuleVater(owner)
{
    setObjectName(QStringLiteral("DMSMS"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));

    TASMS = new data::MemTable(this);
    TASMS->setObjectName(QStringLiteral("TASMS"));
    // AppendRecipient copies by field name, so a column here is filled as soon as a source list
    // has one of the same name. Telefon1 to Telefon3, AnzahlSMS and IstMitarbeiter are set by this
    // class and replace whatever was copied.
    auto& defs = TASMS->FieldDefs();
    defs.Add(QStringLiteral("ID"), data::FieldType::Integer);
    defs.Add(QStringLiteral("DATUM"), data::FieldType::DateTime);
    defs.Add(QStringLiteral("Anrede"), data::FieldType::String, 255);
    defs.Add(QStringLiteral("Titelname"), data::FieldType::String, 255);
    for (const char* name : kTelefon)
        defs.Add(QString::fromLatin1(name), data::FieldType::String, 80);
    defs.Add(QStringLiteral("Adresse"), data::FieldType::String, 255);
    defs.Add(QStringLiteral("PLZ"), data::FieldType::String, 10);
    defs.Add(QStringLiteral("Ort"), data::FieldType::String, 40);
    defs.Add(QStringLiteral("VonZeit"), data::FieldType::Integer);
    defs.Add(QStringLiteral("BisZeit"), data::FieldType::Integer);
    defs.Add(QStringLiteral("Objekt"), data::FieldType::String, 10);
    defs.Add(QStringLiteral("Kunde"), data::FieldType::String, 10);
    defs.Add(QStringLiteral("SMSIndex"), data::FieldType::Integer);
    for (const char* name : kTel)
        defs.Add(QString::fromLatin1(name), data::FieldType::String, 80);
    defs.Add(QStringLiteral("AnzahlSMS"), data::FieldType::Integer);
    defs.Add(QStringLiteral("IstMitarbeiter"), data::FieldType::Boolean);
    defs.Add(QStringLiteral("Saldo"), data::FieldType::String, 15);
    defs.Add(QStringLiteral("ParteiID"), data::FieldType::Integer);
    TASMS->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TASMSFilterRecord(ds, accept); };
    TASMS->SetTag(1);

    TAPrepared = new data::MemTable(this);
    TAPrepared->setObjectName(QStringLiteral("TAPrepared"));
    TAPrepared->FieldDefs().Add(QStringLiteral("Objekt"), data::FieldType::String, 10);
    TAPrepared->FieldDefs().Add(QStringLiteral("ParteiID"), data::FieldType::Integer);
    TAPrepared->FieldDefs().Add(QStringLiteral("Inhalt"), data::FieldType::String, 1024);
    TAPrepared->SetTag(1);

    TASmsKontingent = new TZPDataSet(this);
    TASmsKontingent->setObjectName(QStringLiteral("TASmsKontingent"));
    TASmsKontingent->SetSelectSQL(QStringLiteral("SELECT WERT FROM SETTINGS WHERE ID=1"));
    // Insert and update run the same procedure, so countedSend may append or edit and the new
    // value is stored the same way.
    TASmsKontingent->SetInsertSQL(QStringLiteral("EXECUTE PROCEDURE CHANGE_SETTING (1, 'SMS', :WERT)"));
    TASmsKontingent->SetUpdateSQL(QStringLiteral("EXECUTE PROCEDURE CHANGE_SETTING (1, 'SMS', :WERT)"));
    TASmsKontingent->SetTag(1);

    SPOrder = new TZPQuery(this);
    SPOrder->setObjectName(QStringLiteral("SPOrder"));
    // Writes the same setting as the credit data set, but as a plain query: an order does not
    // touch the open data set, which shows the new value only after reopenCredit.
    SPOrder->SetSQL(QStringLiteral("EXECUTE PROCEDURE CHANGE_SETTING (:ID, :NAME, :WERT)"));

    TAMitarbeiter = new TZPDataSet(this);
    TAMitarbeiter->setObjectName(QStringLiteral("TAMitarbeiter"));
    // TitelName and Adresse are aliases that match the list's columns, so the copy by name picks
    // them up. The inner join on Person requires a person record, while a missing address or town
    // still leaves the employee in the result.
    TAMitarbeiter->SetSelectSQL(QStringLiteral(
        "SELECT M.ID, M.BEZEICHNUNG, M.PERSON, P.VorName, P.Name1, P.Name2, P.Name3, P.Anrede, P.Titel, "
        "u_Str2Name(P.Titel, P.Vorname, P.Name1) TitelName, u_Str2Adresse(A.Strasse, P.HNR, P.HNRTxt) "
        "Adresse, "
        "A.Strasse, P.HNR, P.HNRTxt, Ort.Staat, Ort.Plz, Ort.Ort, P.Tel1, P.Tel2, P.Tel3, P.SMSIndex, P.Fax, "
        "P.Email, P.ID P_ID FROM Mitarbeiter M JOIN Person P ON M.Person=P.ID LEFT JOIN Adresse A ON "
        "P.Adresse=A.ID LEFT JOIN Ort ON A.Ort=Ort.ID WHERE M.AKTIV='J' ORDER BY M.Bezeichnung"));
    TAMitarbeiter->SetTag(1);

    SPGetSaldo = new TZPQuery(this);
    SPGetSaldo->setObjectName(QStringLiteral("SPGetSaldo"));
    SPGetSaldo->SetSQL(QStringLiteral("SELECT SALDO FROM GET_SALDO(:KUNDE, :DATUM, :FIRMA, :SAMMELNR)"));

    SPAddBefund = new TZPQuery(this);
    SPAddBefund->setObjectName(QStringLiteral("SPAddBefund"));
    SPAddBefund->SetSQL(QStringLiteral(
        "insert into BEFUND (ID, OBJEKT, NAME, ART, DATUM, NOTIZ, JAHR, FORMULARTYP, PARTEIID) values "
        "(GEN_ID(G$ID, 1), :OBJEKT, 'SMS', 'SMS', Current_Timestamp, :INHALT, EXTRACT(YEAR FROM "
        "Current_Timestamp), 200, :PARTEIID)"));

    SetTransaction(Trans);

    const QString iniFile = GetProgramSetting(QStringLiteral("SMSCLIENT")).toString();
    QString temp = GetProgramSetting(QStringLiteral("TEMP")).toString();
    if (temp.isEmpty()) temp = QDir::tempPath();
    try {
        // A missing configuration file is reported by the sender itself and leaves it with defaults.
        m_sender = std::make_unique<TWebSms>(iniFile, QDir(temp).filePath(QStringLiteral("Order.txt")));
        m_sender->SetIdentification(InstallationIdentity().Firma);
    } catch (const std::exception&) {
        // The identification can raise after the sender is already stored. Dropping it here makes
        // a null m_sender the one sign of failure: the list still works, but prepareCurrent then
        // returns 0 and nothing is sent.
        m_sender.reset();
        MessageDlg(QStringLiteral("Konfigurationsdatei für SMS-Versand (SMSClient.ini) nicht gefunden!"),
                   TMsgDlgType::Error, mbOK);
    }
    ExecOrderDialog = [](TMSSmsOrder& Dialog) { return Dialog.exec(); };
}

// Defined here because the header only forward-declares TWebSms, and unique_ptr needs the complete
// type to delete it.
TDMSMS::~TDMSMS() = default;

// The memory tables can open because the constructor has defined their fields. GetCredit is called
// for its side effect, not its result: it leaves the credit data set open for the controls bound
// to it.
void TDMSMS::AfterConstruction()
{
    TDMModuleVater::AfterConstruction();
    TASMS->Open();
    TAPrepared->Open();
    GetCredit();
}

// Identity of a recipient: PARTEIID if it is filled, otherwise ID. Both columns are copied into
// TASMS, so RemoveCurrent gets the same key from the list row as AppendRecipient got from the
// source row.
QVariant TDMSMS::keyOf(const data::DataSet& DataSet)
{
    const data::Field* partei = DataSet.FindField(QStringLiteral("PARTEIID"));
    if (partei && !partei->IsNull()) return partei->Value();
    const data::Field* id = DataSet.FindField(QStringLiteral("ID"));
    return id ? id->Value() : QVariant();
}

// Shows employees only under choice 4 and the other recipients only under choices 0 to 3. Rows
// without a target number are hidden, not deleted, since another choice may give them one.
void TDMSMS::TASMSFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    Accept = smsInt(DataSet, "AnzahlSMS") > 0 &&
             DataSet.FieldByName(QStringLiteral("IstMitarbeiter"))->AsBoolean() == (m_choice == 4);
}

// Takes over the current row of the given data set. Closed or empty sets and recipients already in
// m_keys add nothing; a new one is copied by field name, checked for a mobile number, posted and
// then given its target numbers.
void TDMSMS::AppendRecipient(data::DataSet* DataSet)
{
    if (!DataSet || !DataSet->Active() || DataSet->IsEmpty()) return;
    // The new row has no AnzahlSMS until recomputeRow has run, so an active filter would reject it
    // too early.
    TASMS->SetFiltered(false);
    const QString key = keyOf(*DataSet).toString();
    if (!m_keys.contains(key)) {
        TASMS->Append();
        for (data::Field* f : TASMS->Fields()) {
            if (const data::Field* source = DataSet->FindField(f->FieldName())) f->SetValue(source->Value());
        }
        data::Field* titel = TASMS->FieldByName(QStringLiteral("Titelname"));
        // A source without a Titelname column supplies Suchname instead, and Name1 if that is
        // empty. A source that has the column keeps its value, even an empty one.
        if (!DataSet->FindField(titel->FieldName())) {
            QString name = smsField(*DataSet, "Suchname");
            if (name.isEmpty()) name = smsField(*DataSet, "Name1");
            titel->SetAsString(name);
        }
        if (!DataSet->FindField(QStringLiteral("Objekt")))
            TASMS->FieldByName(QStringLiteral("Objekt"))->SetAsString(smsField(*DataSet, "NUMMER"));
        bool mobile = false;
        for (const char* tel : kTel)
            mobile = mobile || IsMobileNumber(smsField(*TASMS, tel));
        if (!mobile) {
            // The key is not stored in this case, so the same recipient can be tried again later,
            // for example once a mobile number has been entered.
            TASMS->Cancel();
        } else {
            // Employees are recognised by the data set object they come from, not by their
            // content, so they must be read through TAMitarbeiter itself.
            const bool employee = DataSet == TAMitarbeiter;
            if (employee) m_employeesLoaded = true;
            TASMS->FieldByName(QStringLiteral("IstMitarbeiter"))->SetAsBoolean(employee);
            TASMS->Post();
            recomputeRow();
            m_keys.insert(key);
        }
    }
    // Left off, the list would show and send to rows without numbers until the choice changes.
    TASMS->SetFiltered(true);
}

// Walks the whole source with its controls and those of the list switched off, then puts the
// source back on its old row. The ID is read before the walk so that the list can be moved to the
// same recipient.
void TDMSMS::AppendRecipients(data::DataSet* DataSet)
{
    if (!DataSet || !DataSet->Active()) return;
    const data::Bookmark position = DataSet->GetBookmark();
    const QVariant currentId = DataSet->IsEmpty() ? QVariant() : DataSet->FieldValues(QStringLiteral("ID"));
    {
        SmsControlsOff off(DataSet, TASMS);
        TBusyCursor busy;
        DataSet->First();
        while (!DataSet->Eof()) {
            AppendRecipient(DataSet);
            DataSet->Next();
        }
        if (DataSet->BookmarkValid(position)) DataSet->GotoBookmark(position);
        TASMS->SetFiltered(true);
        if (!currentId.isNull()) TASMS->Locate(QStringLiteral("ID"), currentId);
    }
}

// Rebuilds Telefon1 to Telefon3 and AnzahlSMS of the current row from Tel1 to Tel3. With three
// mobile numbers and SMSIndex 5 (bits 0 and 2), choice 0 takes Tel1, choice 1 takes Tel1 and Tel3,
// choice 2 takes Tel1 without asking for permission, and choice 3 takes all three.
void TDMSMS::recomputeRow()
{
    TASMS->Edit();
    for (const char* name : kTelefon)
        TASMS->FieldByName(QString::fromLatin1(name))->Clear();
    TASMS->FieldByName(QStringLiteral("AnzahlSMS"))->SetAsInteger(0);
    const int bits = smsInt(*TASMS, "SMSIndex");
    QStringList numbers;
    for (int i = 0; i < 3; ++i) {
        const QString tel = smsField(*TASMS, kTel[i]);
        if (!IsMobileNumber(tel)) continue;
        const bool permitted = (bits & (1 << i)) != 0;
        bool take = false;
        switch (m_choice) {
        case 0:
            take = permitted && numbers.isEmpty();
            break;
        case 1:
        case 4:
            take = permitted;
            break;
        case 2:
            take = numbers.isEmpty();
            break;
        default:
            take = true;
            break;
        }
        if (take) numbers << NormalizePhoneNumber(tel, QString());
    }
    // Chosen numbers move up without gaps: if Tel1 and Tel3 are taken, Tel3 lands in Telefon2.
    for (int i = 0; i < numbers.size(); ++i)
        TASMS->FieldByName(QString::fromLatin1(kTelefon[i]))->SetAsString(numbers[i]);
    TASMS->FieldByName(QStringLiteral("AnzahlSMS"))->SetAsInteger(int(numbers.size()));
    TASMS->Post();
}

// The filter must be off during the walk: rows hidden under the old choice would otherwise be
// skipped and never get numbers under the new one. Afterwards the list stands on its first visible
// row.
void TDMSMS::recomputeAll()
{
    SmsControlsOff off(TASMS);
    TASMS->SetFiltered(false);
    TASMS->First();
    while (!TASMS->Eof()) {
        recomputeRow();
        TASMS->Next();
    }
    TASMS->SetFiltered(true);
    TASMS->First();
}

// Values outside 0 to 4 are ignored. m_choice is set before the employees are loaded because
// recomputeRow and the filter already read it for each appended row.
void TDMSMS::SetNumberChoice(int Choice)
{
    if (Choice < 0 || Choice > 4) return;
    m_choice = Choice;
    if (Choice == 4 && !m_employeesLoaded) {
        if (!TAMitarbeiter->Active()) TAMitarbeiter->Open();
        AppendRecipients(TAMitarbeiter);
        // Set here as well, because AppendRecipient sets it only for an employee with a mobile
        // number; without any such employee the list would be read again on every call.
        m_employeesLoaded = true;
    }
    recomputeAll();
}

// Keys and the loaded flag go together with the rows. If they stayed, the same recipients would be
// refused as duplicates and choice 4 would not load the employees again.
void TDMSMS::ClearList()
{
    m_keys.clear();
    m_employeesLoaded = false;
    if (!TASMS->Active()) TASMS->Open();
    TASMS->EmptyTable();
    if (m_sender) m_sender->ClearRecipients();
}

void TDMSMS::RemoveCurrent()
{
    if (!TASMS->Active() || TASMS->IsEmpty()) return;
    // The key has to be taken before Delete, while the row is still current; without it the
    // recipient could not be added again. A removed employee does not return by choosing 4 again,
    // only after ClearList.
    m_keys.remove(keyOf(*TASMS).toString());
    TASMS->Delete();
}

// Fetches the balance once per row and keeps it in Saldo, so the preview and the later sending
// share one query. No result row counts as 0. The Post brings the list back to browsing, the state
// ExpandText demands.
QString TDMSMS::balanceText()
{
    data::Field* saldo = TASMS->FieldByName(QStringLiteral("Saldo"));
    if (saldo->AsString().isEmpty()) {
        if (Trans && !Trans->Active()) Trans->StartTransaction();
        const QString kunde = smsField(*TASMS, "Kunde");
        SPGetSaldo->ParamByName(QStringLiteral("KUNDE")).SetValue(kunde);
        SPGetSaldo->ParamByName(QStringLiteral("DATUM")).SetValue(QDateTime::currentDateTime());
        SPGetSaldo->ParamByName(QStringLiteral("FIRMA")).SetValue(QVariant());
        SPGetSaldo->ParamByName(QStringLiteral("SAMMELNR")).SetValue(QVariant());
        SPGetSaldo->ExecQuery();
        const double value =
            SPGetSaldo->Eof() ? 0.0 : SPGetSaldo->FieldByName(QStringLiteral("SALDO")).AsDouble();
        SPGetSaldo->Close();
        TASMS->Edit();
        saldo->SetAsString(data::FloatToStrCurrency(value, 2));
        TASMS->Post();
    }
    return saldo->AsString();
}

// Fills the placeholders from the current row, in any letter case. Missing values become empty
// text, and an invalid date empties #Datum, #Tag and #Uhrzeit.
QString TDMSMS::ExpandText(const QString& Template)
{
    QString text = Template;
    if (!TASMS->Active() || TASMS->State() != data::DataSetState::Browse || TASMS->IsEmpty()) return text;
    const auto put = [&text](const char* placeholder, const QString& value) {
        text.replace(QString::fromLatin1(placeholder), value, Qt::CaseInsensitive);
    };
    const data::Field* datumField = TASMS->FieldByName(QStringLiteral("DATUM"));
    const QDateTime datum = datumField->IsNull() ? QDateTime() : datumField->AsDateTime();
    const int von = smsInt(*TASMS, "VonZeit");
    const int bis = smsInt(*TASMS, "BisZeit");
    put("#Objekt", smsField(*TASMS, "Objekt"));
    put("#Kunde", smsField(*TASMS, "Kunde"));
    put("#Anrede", smsField(*TASMS, "Anrede"));
    // Only the written-out capitals ask for the balance: it costs a database round per recipient.
    if (text.contains(QStringLiteral("#Saldo"), Qt::CaseSensitive)) put("#Saldo", balanceText());
    put("#Name", smsField(*TASMS, "Titelname"));
    put("#Adresse", smsField(*TASMS, "Adresse"));
    put("#PLZ", smsField(*TASMS, "PLZ"));
    put("#Ort", smsField(*TASMS, "Ort"));
    put("#Datum", datum.isValid() ? data::DateTimeToStr(datum) : QString());
    put("#Tag", datum.isValid() ? datum.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    put("#Uhrzeit", datum.isValid() ? datum.toString(QStringLiteral("hh.mm")) : QString());
    put("#Zeitraum", FormatTerminZeit(von, bis, datum));
    put("#VONZEIT", FormatHHMM(von));
    put("#BISZEIT", FormatHHMM(bis));
    // Runs after the placeholders, so an ampersand inside a name is replaced too: "Huber&Sohn"
    // becomes "Huber und Sohn". The text grows by this, which is why the cut to the maximum length
    // comes last.
    text.replace(u'&', QStringLiteral(" und "));
    return text.trimmed().left(kMaxSmsText);
}

// Queues the text for each target number of the current row and returns the SMS it will cost. 200
// characters to two accepted numbers give 2 + 2 = 4; a number the sender refuses costs nothing.
// Without a sender the result is 0, so countedSend is not reached with a null m_sender.
int TDMSMS::prepareCurrent(const QString& Template)
{
    const QString text = ExpandText(Template);
    if (text.isEmpty() || !m_sender) return 0;
    int count = 0;
    for (const char* name : kTelefon) {
        const QString number = smsField(*TASMS, name);
        if (number.isEmpty()) continue;
        if (m_sender->AddMessage(number, text)) count += SmsPerNumber(int(text.size()));
    }
    // Only a recipient who gets the message has it logged.
    if (count > 0) {
        try {
            TAPrepared->Append();
            TAPrepared->FieldByName(QStringLiteral("Objekt"))
                ->SetValue(TASMS->FieldByName(QStringLiteral("Objekt"))->Value());
            TAPrepared->FieldByName(QStringLiteral("ParteiID"))
                ->SetValue(TASMS->FieldByName(QStringLiteral("ParteiID"))->Value());
            TAPrepared->FieldByName(QStringLiteral("Inhalt"))->SetAsString(text);
            TAPrepared->Post();
        } catch (const std::exception&) {
            // A message that cannot be noted is still sent; it only goes without its findings row.
            if (TAPrepared->State() != data::DataSetState::Browse) TAPrepared->Cancel();
        }
    }
    return count;
}

int TDMSMS::SendCurrent(const QString& Template)
{
    // Messages and log rows of an earlier attempt that failed or was declined may still be queued
    // and would otherwise go out with this one.
    if (m_sender) m_sender->ClearRecipients();
    TAPrepared->EmptyTable();
    if (!TASMS->Active() || TASMS->IsEmpty()) return 0;
    const int count = prepareCurrent(Template);
    if (count == 0) return 0;
    return countedSend(count) ? count : 0;
}

// Walks the filtered list, so only rows visible under the current choice are queued. Everything
// goes out in a single countedSend with the total, confirmed once.
int TDMSMS::SendAll(const QString& Template)
{
    if (m_sender) m_sender->ClearRecipients();
    TAPrepared->EmptyTable();
    if (!TASMS->Active() || TASMS->IsEmpty()) return 0;
    int total = 0;
    {
        // The inner block ends before countedSend, so the list is back on its row with live
        // controls when the confirmation appears.
        SmsControlsOff off(TASMS);
        const data::Bookmark position = TASMS->GetBookmark();
        TASMS->First();
        while (!TASMS->Eof()) {
            total += prepareCurrent(Template);
            TASMS->Next();
        }
        if (TASMS->BookmarkValid(position)) TASMS->GotoBookmark(position);
    }
    if (total < 1) return 0;
    return countedSend(total) ? total : 0;
}

// Closes and reopens the data set, starting a transaction if none is active. A data set being
// edited is not closed, which would drop the pending change. A missing row or a text that is no
// number gives 0.
int TDMSMS::GetCredit()
{
    // Other workstations send and order as well: the credit is read afresh every time.
    if (TASmsKontingent->Active() && TASmsKontingent->State() == data::DataSetState::Browse)
        TASmsKontingent->Close();
    if (!TASmsKontingent->Active()) {
        if (Trans && !Trans->Active()) Trans->StartTransaction();
        TASmsKontingent->Open();
    }
    if (TASmsKontingent->IsEmpty()) return 0;
    return TASmsKontingent->FieldByName(QStringLiteral("WERT"))->AsString().trimmed().toInt();
}

void TDMSMS::rollbackIfActive()
{
    if (Trans && Trans->Active()) Trans->Rollback();
}

// Used after a commit or rollback, so that bound controls show the stored credit again.
void TDMSMS::reopenCredit()
{
    GetCredit();
}

// Asks for confirmation, or offers an order when the credit is too small, and then books and
// sends. Returns true in the gateway's test mode too; callers tell the two apart by DebugSent.
bool TDMSMS::countedSend(int Count)
{
    if (GetCredit() >= Count) {
        if (MessageDlg(QStringLiteral("Sollen %1 SMS versendet werden?").arg(Count),
                       TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
            return false;
    } else {
        if (MessageDlg(QStringLiteral("Das verfügbare SMS-Kontingent reicht für den geplanten Versand nicht "
                                      "mehr aus.\r\nWollen sie SMS nachbestellen?"),
                       TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
            return false;
        OrderPackage();
    }
    bool sent = false;
    try {
        // Read again because an order just placed may have raised it. With a credit of 100 and 4
        // SMS, "96" is written; if the setting has no row yet, one is appended.
        const int credit = GetCredit();
        if (TASmsKontingent->IsEmpty())
            TASmsKontingent->Append();
        else
            TASmsKontingent->Edit();
        TASmsKontingent->FieldByName(QStringLiteral("WERT"))->SetAsString(QString::number(credit - Count));
        // Booked before sending but not yet committed: if the database refuses the change, nothing
        // has gone out, and if the gateway fails, the rollback restores the credit.
        TASmsKontingent->Post();
        m_lastAnswer = m_sender->Send();
        if (m_sender->Success()) {
            m_debugSent = m_sender->Debug();
            // Must run before the commit so that the findings rows and the reduced credit are
            // stored together.
            if (!m_debugSent) logPrepared();
            if (Trans->Active()) {
                // The gateway's test mode sent nothing: the credit stays as it was.
                if (m_debugSent)
                    Trans->Rollback();
                else
                    Trans->Commit();
            }
            sent = true;
        } else {
            rollbackIfActive();
            m_lastAnswer = m_sender->LastError();
        }
    } catch (...) {
        // A pending edit is cancelled first, because GetCredit reopens the data set only from the
        // browse state and would otherwise return the unsaved value.
        if (TASmsKontingent->State() != data::DataSetState::Browse && TASmsKontingent->Active())
            TASmsKontingent->Cancel();
        rollbackIfActive();
        reopenCredit();
        throw;
    }
    reopenCredit();
    return sent;
}

// Writes one findings row per prepared recipient inside the caller's transaction; the commit is
// left to countedSend. Each row has its own try block, so one failure does not stop the others.
void TDMSMS::logPrepared()
{
    TAPrepared->First();
    while (!TAPrepared->Eof()) {
        try {
            // Parameters keep their values between executions; clearing them stops a row from
            // inheriting those of the one before.
            SPAddBefund->Params().ClearValues();
            SPAddBefund->ParamByName(QStringLiteral("OBJEKT"))
                .SetValue(TAPrepared->FieldByName(QStringLiteral("Objekt"))->Value());
            SPAddBefund->ParamByName(QStringLiteral("PARTEIID"))
                .SetValue(TAPrepared->FieldByName(QStringLiteral("ParteiID"))->Value());
            SPAddBefund->ParamByName(QStringLiteral("INHALT"))
                .SetValue(TAPrepared->FieldByName(QStringLiteral("Inhalt"))->AsString());
            SPAddBefund->ExecQuery();
            SetModified(true);
        } catch (const std::exception&) {
            // The message went out; a findings row that cannot be written must not undo the credit.
        }
        TAPrepared->Next();
    }
    TAPrepared->EmptyTable();
}

// Lets the user pick a package, enters the raised credit and then places the order. Cancelling
// either dialog or a count of 0 leaves everything unchanged.
void TDMSMS::OrderPackage()
{
    // The owner is normally the SMS window; if it is no widget, the cast gives null and the dialog
    // opens without a parent.
    auto* window = qobject_cast<QWidget*>(parent());
    TMSSmsOrder dialog(window);
    dialog.SetSenderPrices(m_sender && !m_sender->SenderName().isEmpty());
    if (ExecOrderDialog(dialog) != QDialog::Accepted) return;
    const int count = dialog.PackageCount();
    if (count <= 0) return;
    if (MessageDlg(QStringLiteral("%1 SMS zum Preis von %2 verbindlich bestellen?")
                       .arg(count)
                       .arg(dialog.LbEuro->text()),
                   TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    TBusyCursor busy;
    // Kept from before the change because both steps need it: with 20 left and 500 ordered, "520"
    // is stored, while OrderSms receives 20 and 500 separately.
    const int credit = GetCredit();
    try {
        if (!Trans->Active()) Trans->StartTransaction();
        SPOrder->ParamByName(QStringLiteral("ID")).SetValue(1);
        SPOrder->ParamByName(QStringLiteral("NAME")).SetValue(QStringLiteral("SMS"));
        SPOrder->ParamByName(QStringLiteral("WERT")).SetValue(QString::number(credit + count));
        SPOrder->ExecQuery();
        SPOrder->Close();
    } catch (const std::exception& e) {
        MessageDlg(QStringLiteral("Bestellung nicht eingetragen:\r\n") + QString::fromUtf8(e.what()) +
                       QStringLiteral("\r\nBitte kontaktieren sie den Ruvexa-Support!"),
                   TMsgDlgType::Error, mbOK);
        rollbackIfActive();
        reopenCredit();
        return;
    }
    const TInstallationIdentity identity = InstallationIdentity();
    const bool ordered = m_sender && m_sender->OrderSms(identity.Installationsnummer, identity.Firma, credit,
                                                        count, dialog.SelectedPrice());
    // The raised credit is still uncommitted here, so a refused order or a missing sender is
    // undone by the rollback. Only an accepted order is committed.
    if (!ordered) {
        MessageDlg(
            QStringLiteral("Fehler beim Bestellvorgang:\r\n") +
                (m_sender
                     ? m_sender->LastError()
                     : QStringLiteral("Konfigurationsdatei für SMS-Versand (SMSClient.ini) nicht gefunden!")),
            TMsgDlgType::Error, mbOK);
        rollbackIfActive();
    } else if (Trans->Active()) {
        Trans->Commit();
    }
    reopenCredit();
}
