/*
 * Connects a report's data module with the print engine, the options, the scripts and the store of
 * serial letters, and builds the data sets for firm, employees and master rows. AfterConstruction
 * sets the read transaction, collects the user functions and sends the options to the module
 * itself. SetEngine hands the functions to the engine, which calls back through
 * HandleUserFunction; an optional reader is asked there before the module. TDMFRFirma and
 * TDMFRMaster build on this base, each adding data sets in its constructor. StoreSerienbrief files
 * a letter and its rows as one unit within the module's transaction.
 */
#include "reports/engine/TDMFRBasis.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "reports/engine/DatenExecStoreSerienbrief.h"
#include "reports/engine/MessageSerienbriefVorhanden.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/IScriptStore.h"
#include "shell/interfaces/ISerienbriefBlobdata.h"

#include <QDateTime>

namespace {

// The last number that SendAllOptions sends, inclusive. An option with a higher number gets no
// initial message, so this must grow with the options.
constexpr int kOptionCount = 290;

// The person and address columns that the firm and the employees share.
const char* const kPersonColumns =
    "P.VorName, P.Name1, P.Name2, P.Name3, P.Anrede, P.Titel, u_Str2Name(P.Titel, P.Vorname, P.Name1) AS "
    "TitelName, u_Str2Adresse(A.Strasse, P.HNR, P.HNRTxt) AS Adresse, A.Strasse, P.HNR, P.HNRTxt, O.Staat, "
    "O.Plz, O.Ort, P.Tel1, P.Tel2, P.Fax, P.Email, P.ID AS P_ID";

// The letterhead is the owner's person; the payment slip is the account the firm pays in to (FIRMA.BANK),
// so a firm without one still prints its name and address.
const char* const kFirmaSelect =
    "SELECT F.BEZEICHNUNG, F.MAHNGEBUEHR_1, F.MAHNGEBUEHR_2, F.MAHNGEBUEHR_3, F.MAHNTEXT_1, F.MAHNTEXT_2, "
    "F.MAHNTEXT_3, F.Text1, F.Text2, F.Text3, F.Text4, F.Text5, F.WERBUNG, F.FIRMENBUCHNR, F.LOGO, F.DVRNR, "
    "F.UIDNR, F.DGNR, F.CreditorID, F.BetriebNr, F.SteuerNr, %1, BK.Blz, BK.KtoNr, BK.IBAN AS KontoIBAN, "
    "BN.Bankname, BN.Swift FROM Firma F JOIN Person P ON P.ID=F.Person LEFT JOIN Adresse A ON A.ID=P.Adresse "
    "LEFT JOIN Ort O ON O.ID=A.Ort LEFT JOIN Bankkonto BK ON BK.ID=F.Bank LEFT JOIN Bank BN ON BN.Blz=BK.Blz "
    "ORDER BY F.Bezeichnung";

// The columns the master layer adds to the employee statement.
const char* const kMasterMitarbeiterColumns = ", M.Pruefer, M.Farbe, M.Aktiv, M.Erloeskonto, M.Kassakonto";

// Has no comma at the end, because MitarbeiterSQL joins the extra columns straight on. These must
// bring a leading comma, as kMasterMitarbeiterColumns does.
const char* const kMitarbeiterColumns =
    "M.BEZEICHNUNG, M.PERSON, M.GEBDATUM, M.SOZNR, M.EINSTELLDATUM, M.ANSTELLUNGSTYP, M.WOCHENSTUNDEN, "
    "M.GEHALT, M.ID";

TZPDataSet* frDataSet(QObject* owner, const char* name)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    return ds;
}

TZPFilter* frFilter(QObject* owner, const char* name, TZPDataSet* dataSet)
{
    auto* filter = new TZPFilter(owner);
    filter->setObjectName(QString::fromLatin1(name));
    filter->SetDataSet(dataSet);
    return filter;
}

} // namespace

// --- TDMFRBasis ------------------------------------------------------------------------------------------

TDMFRBasis::TDMFRBasis(QObject* owner) : TWindowModule(owner)
{
    // Each derived constructor sets its own name after this one, so the last in the chain stays: a
    // TDMFR ends up as DMFR.
    setObjectName(QStringLiteral("DMFRBasis"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));
    // Get_ID runs in the read transaction too, which it starts by itself.
    SetTransaction(ReadTrans);
}

// The engine's user-function handler holds the module weakly and answers nothing once it is gone.
TDMFRBasis::~TDMFRBasis()
{
    // Cut here and not left to the QObject destructor, so that an engine going away cannot call
    // SetEngine on a module that is already partly taken down.
    disconnect(m_engineGone);
}

void TDMFRBasis::AfterConstruction()
{
    TWindowModule::AfterConstruction();
    PrintedFlag = false;
    SetReadTransaction(ReadTrans);
    RegisterUserFunctions();
    // Comes last, so a ReportOptionChanged that reacts to these messages finds the read
    // transaction set and the user functions collected.
    SendAllOptions();
}

void TDMFRBasis::OpenAll() {}

void TDMFRBasis::ReportOptionChanged(int, const QVariant&) {}

// The starting values take the same way as a later change: each goes out as a message to this
// module, and ZPSoruceMessage turns it into a call of ReportOptionChanged. A derived class thus
// handles both in one place. Without a message handler nothing is sent.
void TDMFRBasis::SendAllOptions()
{
    if (!ProgramMessageHandler()) return;
    for (int number = 1; number <= kOptionCount; ++number)
        SendProgramMessageTo(MSG_OPTION_INIT, MakeOptionPayload(number, GetOptionValue(number)), this, this);
}

void TDMFRBasis::ZPSoruceMessage(TZPMessage& Mess)
{
    TWindowModule::ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_OPTION_CHANGED && Mess.Msg != MSG_OPTION_INIT) return;
    TOptionPayload option;
    // A payload that cannot be read is dropped without an error.
    if (ReadOptionPayload(Mess.Value, option)) ReportOptionChanged(option.Number, option.Value);
}

void TDMFRBasis::SetEngine(TDMREPEngineBasis* Engine)
{
    // The old engine has to be let go first. Its later destruction would otherwise call
    // SetEngine(nullptr) and take away the new engine.
    disconnect(m_engineGone);
    m_engine = Engine;
    if (!Engine) return;
    // The module does not own the engine, so it listens for its end and clears the pointer before
    // anything can use it again.
    m_engineGone = connect(Engine, &QObject::destroyed, this, [this] { SetEngine(nullptr); });
    RegisterWithEngine(Engine);
    if (m_reader) m_reader->SetEngine(Engine);
}

void TDMFRBasis::RegisterUserFunctions() {}

void TDMFRBasis::AddUserFunction(const QString& Declaration, const QString& Help)
{
    // The list is passed on by RegisterWithEngine. A function added after that stays unknown to
    // the engine until the module is registered with it again.
    m_userFunctions.append({Declaration, Help});
}

void TDMFRBasis::RegisterWithEngine(TDMREPEngineBasis* Engine)
{
    if (!Engine) return;
    // The declarations come from a reader that exists at this moment, so CreateWSQReader should
    // run before the engine is set if its functions are to be declared here.
    if (m_reader) Engine->AddUserFunctions(m_reader->UserFunctionDeclarations());
    Engine->AddUserFunctions(m_userFunctions);
    QPointer<TDMFRBasis> self(this);
    // The handler is assigned and not added to others, so among several modules registered with
    // one engine the last receives the calls.
    Engine->OnUserFunction = [self](const QString& name, QVariantList& params, QVariant& result) {
        return self && self->HandleUserFunction(name, params, result);
    };
}

bool TDMFRBasis::HandleUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    // The reader goes first: where both know a name, its answer counts and the module's own
    // function is not run.
    if (m_reader && m_reader->CallUserFunction(Name, Params, Val)) return true;
    return ExecuteUserFunction(Name, Params, Val);
}

bool TDMFRBasis::ExecuteUserFunction(const QString&, QVariantList&, QVariant&)
{
    return false;
}

void TDMFRBasis::RegisterScriptObjects(IScriptModule& Script)
{
    QPointer<TDMFRBasis> self(this);
    Script.AddFunction(
        QStringLiteral(
            "function ExecuteUserFunction(const MethodName: String; var Params, Val: Variant): Boolean"),
        [self](QVariantList& args) -> QVariant {
            if (!self) return false;
            // The script hands the arguments as one variant array, or a single value.
            const QVariant given = args.value(1);
            QVariantList params;
            // An array of two values becomes two parameters and a single 5 becomes one, while Null
            // or a missing argument gives an empty list.
            if (given.typeId() == QMetaType::QVariantList)
                params = given.toList();
            else if (given.isValid() && !given.isNull())
                params << given;
            QVariant val = args.value(2);
            // This goes straight to the module's own functions and does not ask the reader, unlike
            // a call that comes from the engine.
            const bool handled = self->ExecuteUserFunction(args.value(0).toString(), params, val);
            // Index 2 is the var parameter Val, and writing into the list hands its new value back
            // to the script. A call with fewer arguments has no place for it.
            if (args.size() > 2) args[2] = val;
            // The Boolean result carries a Boolean value itself; any other value reaches the script
            // through Val, and the result says whether a function answered.
            return val.typeId() == QMetaType::Bool ? val : QVariant(handled);
        });
    // The prefix keeps the script names apart from the component names: SRMaster is known to
    // scripts as ObjSRMaster. Sources without a name, or owned by a child, are left out.
    for (TZPDataSource* source : findChildren<TZPDataSource*>(Qt::FindDirectChildrenOnly))
        if (!source->objectName().isEmpty())
            Script.AddObject(QStringLiteral("Obj") + source->objectName(), source);
}

void TDMFRBasis::PrepareAuswahl() {}

void TDMFRBasis::ResetData()
{
    PrintedFlag = false;
    if (m_reader) m_reader->ReopenDataSets();
}

void TDMFRBasis::AfterPrint() {}

void TDMFRBasis::AfterPreviewPrint() {}

void TDMFRBasis::CreateWSQReader()
{
    // A second call keeps the existing reader with its open data.
    if (m_reader) return;
    // The creator is looked up by name, so this module needs no knowledge of the reader's class.
    // If none is registered, the module works on without a reader.
    const TReportDataReaderCreator create =
        ClassRegistry<TReportDataReaderCreator>::Find(QStringLiteral("TDMLeseWSQReport"));
    if (!create) return;
    // Falls back on the module's own transaction when no read transaction has been set.
    m_reader = create(this, ReadTransaction() ? ReadTransaction() : ReadTrans);
    if (!m_reader) return;
    // the reader is a component of the module; forget it when it goes first
    connect(m_reader->ReaderObject(), &QObject::destroyed, this, [this] { m_reader = nullptr; });
    if (m_engine) m_reader->SetEngine(m_engine);
    QPointer<TDMFRBasis> self(this);
    m_reader->SetOnCalcDataSet([self](const QString& dataSetName) {
        // mid(2) drops the first two characters, so TAMaster would reach the script function
        // CalcDataSet as 'Master'. The engine is looked up at the time of the call, so a later
        // SetEngine takes effect here too.
        if (self && self->m_engine)
            self->m_engine->CallScriptFunction(QStringLiteral("CalcDataSet"), {dataSetName.mid(2)});
    });
}

QVariant TDMFRBasis::GetParam(const QVariantList& Params, int Index, bool Evaluate) const
{
    // An index outside the list gives an invalid variant, the same as an argument that fails to
    // evaluate, so callers have one case to check for a missing value.
    if (Index < 0 || Index >= Params.size()) return QVariant();
    try {
        // Without an engine nothing can be evaluated, and the argument is returned as it was
        // written, even with Evaluate set.
        if (Evaluate && m_engine) return m_engine->EvaluateExpression(Params.at(Index));
        return Params.at(Index);
    } catch (...) {
        // an argument the engine cannot read counts as missing: the function works with an empty value
        return QVariant();
    }
}

QString TDMFRBasis::GetParamStr(const QVariantList& Params, int Index, bool Evaluate) const
{
    const QVariant value = GetParam(Params, Index, Evaluate);
    if (value.isNull() || !value.isValid()) return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly 00:00 is left out, so midnight looks the same as a date without a
        // time; 14:30 is written as 14:30:00 after the date.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Double:
        // Fifteen significant digits hide the rounding of binary fractions: 0.1 + 0.2 gives '0,3'
        // and not '0,30000000000000004'. From 1e15 on the format changes to an exponent, as in
        // '1e+15'.
        return QString::number(value.toDouble(), 'g', 15).replace(u'.', u',');
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    // Currency is a registered type whose id is known at run time, so it cannot be a case label
    // and is tested after the switch.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().format(4, Currency::Symbol::None, Currency::Grouping::None);
    return value.toString().trimmed();
}

data::DataSet* TDMFRBasis::FindReportDataSet(const QString& Reference) const
{
    if (!m_engine || !m_engine->Connector) return nullptr;
    // The result is also null when the connector finds an object that is no data set, so callers
    // check for null alone.
    return qobject_cast<data::DataSet*>(m_engine->Connector->FindDataSet(Reference));
}

void TDMFRBasis::DoProgress(int, int) {}

bool TDMFRBasis::ObjectClicked(Qt::MouseButton, Qt::KeyboardModifiers, const QString&, const QString&,
                               const QString&)
{
    return false;
}

void TDMFRBasis::Notify()
{
    if (OnNotify) OnNotify(this);
}

// --- TDMFRFirma ------------------------------------------------------------------------------------------

TDMFRFirma::TDMFRFirma(QObject* owner) : TDMFRBasis(owner)
{
    setObjectName(QStringLiteral("DMFRFirma"));
    TAFirma = frDataSet(this, "TAFirma");
    // %1 in the statement takes the person columns, which the employee statement uses as well, so
    // both deliver these fields under the same names.
    TAFirma->SetSelectSQL(QString::fromLatin1(kFirmaSelect).arg(QLatin1String(kPersonColumns)));
    // Fields added by hand fix the class of a column in advance: the fees become currency, the
    // long texts and the logo blobs or memos.
    for (const char* name : {"MAHNGEBUEHR_1", "MAHNGEBUEHR_2", "MAHNGEBUEHR_3"})
        TAFirma->AddField<TZPCurrencyField>(QString::fromLatin1(name));
    for (const char* name : {"MAHNTEXT_1", "MAHNTEXT_2", "MAHNTEXT_3", "WERBUNG", "LOGO"})
        TAFirma->AddField<data::BlobField>(QString::fromLatin1(name));
    for (const char* name : {"TEXT1", "TEXT2", "TEXT3", "TEXT4", "TEXT5"})
        TAFirma->AddField<data::MemoField>(QString::fromLatin1(name));
    TAFirma->AddField<data::StringField>(QStringLiteral("CREDITORID"))->SetSize(18);
    TAFirma->AddField<data::StringField>(QStringLiteral("SWIFT"))->SetSize(11);
    // IBAN is not a column of the statement; the stored number arrives as KontoIBAN. The
    // calculated field holds the one to print, which TAFirmaCalcFields fills for each row.
    TAFirma->AddField<data::StringField>(QStringLiteral("IBAN"), data::FieldKind::Calculated)->SetSize(34);
    TAFirma->OnCalcFields = [this](data::DataSet& ds) { TAFirmaCalcFields(ds); };
    FLTFirma = frFilter(this, "FLTFirma", TAFirma);

    TAMitarbeiter = frDataSet(this, "TAMitarbeiter");
    // The first of up to three statements for this set: the TDMFRMaster constructor replaces it
    // with one that has more columns, and TDMFR then limits that to active employees.
    TAMitarbeiter->SetSelectSQL(MitarbeiterSQL(QString(), QString()));
    TAMitarbeiter->AddField<TZPCurrencyField>(QStringLiteral("GEHALT"));
    FLTMitarbeiter = frFilter(this, "FLTMitarbeiter", TAMitarbeiter);
}

TDMFRFirma::~TDMFRFirma() = default;

void TDMFRFirma::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRBasis::ApplyReadTransaction(Transaction);
    for (TZPDataSet* ds : {TAFirma, TAMitarbeiter})
        ds->SetTransaction(Transaction);
}

// Where must contain its own WHERE keyword and is placed between the joins and ORDER BY, with a
// space added behind it; empty, it leaves no trace. Person is an inner join, so an employee
// without a person is missing from the result, while one without an address or town stays with
// those columns Null.
QString TDMFRFirma::MitarbeiterSQL(const QString& ExtraColumns, const QString& Where)
{
    return QStringLiteral("SELECT ") + QLatin1String(kMitarbeiterColumns) + ExtraColumns +
           QStringLiteral(", ") + QLatin1String(kPersonColumns) +
           QStringLiteral(" FROM Mitarbeiter M JOIN Person P ON P.ID=M.Person LEFT JOIN Adresse A ON "
                          "A.ID=P.Adresse LEFT JOIN Ort O ON O.ID=A.Ort ") +
           (Where.isEmpty() ? QString() : Where + u' ') + QStringLiteral("ORDER BY M.Bezeichnung");
}

data::DataSet* TDMFRFirma::GetFirmaDataSet()
{
    return TAFirma;
}

void TDMFRFirma::TAFirmaCalcFields(data::DataSet& DataSet)
{
    // An account entered by its IBAN alone has no bank code to build one from.
    const QString gespeichert = NamedText(DataSet, "KONTOIBAN").trimmed();
    // A stored IBAN wins over a built one, and one of blanks alone counts as empty because it was
    // trimmed. Otherwise the number is built from account number and bank code, where a missing
    // code is read as 0.
    SetNamed(DataSet, "IBAN",
             !gespeichert.isEmpty()
                 ? gespeichert
                 : BuildIbanAT(NamedText(DataSet, "KTONR"), NamedValue(DataSet, "BLZ").toInt()));
}

// --- TDMFRMaster -----------------------------------------------------------------------------------------

TDMFRMaster::TDMFRMaster(QObject* owner) : TDMFRFirma(owner)
{
    setObjectName(QStringLiteral("DMFRMaster"));
    // The set gets no statement here. SelectMasterSQL in TDMFR later takes one from the sections
    // in SQLStrings.
    TAMaster = frDataSet(this, "TAMaster");
    FLTMaster = frFilter(this, "FLTMaster", TAMaster);
    ORDMaster = new TZPOrder(this);
    ORDMaster->setObjectName(QStringLiteral("ORDMaster"));
    ORDMaster->SetDataSet(TAMaster);
    ORDMaster->SetActive(true);
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    SRMaster->SetDataSet(TAMaster);
    SQLStrings = new TZPStringContainer(this);
    SQLStrings->setObjectName(QStringLiteral("SQLStrings"));
    TAMitarbeiter->SetSelectSQL(MasterMitarbeiterSQL(QString()));
}

TDMFRMaster::~TDMFRMaster() = default;

QString TDMFRMaster::MasterMitarbeiterSQL(const QString& Where)
{
    return MitarbeiterSQL(QString::fromLatin1(kMasterMitarbeiterColumns), Where);
}

// --- serial letters

ISerienbriefBlobdata* TDMFRBasis::GetBlobdata()
{
    // The store is made once and owned by the module. If it cannot be made, the pointer stays
    // empty and the next call tries again.
    if (!m_blobdata) {
        TDMModuleVater* store = CreateModuleOfClass(QStringLiteral("TDMBlobdataWordRuvexa"), this);
        if (!store) return nullptr;
        // Writing goes through the module's main transaction, the same one in which
        // StoreSerienbrief sets its savepoint, so a rollback there also covers what the store
        // wrote.
        store->SetTransaction(Transaction());
        store->SetReadTransaction(ReadTrans);
        m_blobdata = store;
    }
    // The pointer is kept as a module and cast on each call; a class without the interface gives
    // null, which StoreSerienbrief treats as no store.
    return dynamic_cast<ISerienbriefBlobdata*>(m_blobdata.data());
}

bool TDMFRBasis::StoreSerienbrief(const QString& Name, const QString& LetterFile, const QStringList& Objekte,
                                  const QString& DataFile)
{
    const QDate heute = ProgramNow().date();
    ISerienbriefBlobdata* store = GetBlobdata();
    if (!store) return false;
    // A null id means that no letter of this name has been filed today. Otherwise the user decides
    // what happens to the one found.
    QVariant id = store->FindSerialLetter(Name, heute);
    bool ueberschreiben = false;
    if (!id.isNull()) {
        TMSSerienbriefVorhanden dialog;
        // Yes files a second letter under a new id beside the old one. Retry keeps the found id,
        // so the letter and its rows are replaced.
        const int antwort = dialog.exec();
        if (antwort == mrYes)
            id = NewID();
        else if (antwort == 4 /* Retry: "Überschreiben" */)
            ueberschreiben = true;
        else
            // The close box and Escape are no answer to file a letter: nothing is stored.
            return false;
    } else {
        id = NewID();
    }
    // The letter and its rows go together: a letter whose rows failed must not stay in the store
    // without them.
    TZPTransaction* tr = Transaction();
    // A transaction that is already running is used as it is, since work begun earlier may be
    // waiting in it.
    if (!tr->Active()) tr->StartTransaction();
    const QString sicherung = QStringLiteral("SERIENBRIEFABLAGE");
    // The savepoint limits an undo to the letter and its rows; earlier changes in the same
    // transaction survive a failure.
    tr->savepoint(sicherung);
    bool ok = false;
    QString fehler;
    try {
        store->StoreSerialLetter(id, Name, LetterFile, DataFile, ueberschreiben);
        // The helper has no owner and is destroyed at the end of the try block, which is why its
        // error text is copied to fehler before that.
        std::unique_ptr<TDMExecStoreSerienbrief> exec(CreateDataModule<TDMExecStoreSerienbrief>(nullptr));
        exec->SetTransaction(tr);
        // Rows are replaced when an existing letter is overwritten, so its old rows do not remain
        // beside the new ones.
        ok = ueberschreiben ? exec->ReplaceRows(id, Name, Objekte) : exec->AddRows(id, Name, Objekte);
        fehler = exec->LastError();
    } catch (...) {
        // The rollback must come before the release, since a released savepoint can no longer be
        // returned to. The exception then goes on to the caller, without the message shown below.
        tr->rollbackToSavepoint(sicherung);
        tr->releaseSavepoint(sicherung);
        throw;
    }
    // AddRows and ReplaceRows report failure by returning false as well, and then the letter
    // stored just before is undone along with its rows.
    if (!ok) tr->rollbackToSavepoint(sicherung);
    tr->releaseSavepoint(sicherung);
    // The store commits a letter it files; here it files the letter with its rows, so both are
    // committed together once the rows are written.
    if (ok) tr->CommitRetaining();
    // The message waits for the user, so it is shown after the undo, when no half-filed letter is
    // pending in the transaction.
    if (!ok)
        MessageDlg(
            QStringLiteral("Der Serienbrief konnte nicht bei den Objekten abgelegt werden:\n%1").arg(fehler),
            TMsgDlgType::Error);
    return ok;
}
