/*
 * Base data module for the paper forms: it holds the transaction and the property and examiner
 * datasets, and routes a control list's load and store callbacks into virtual methods that a form
 * overrides. Opening starts in RequestData, either straight from a pen page or through a message
 * and its answer, and ends in OpenData. Store drives the way back inside a savepoint: BeforeStore,
 * the list's StoreAll, PostEdits, then AfterStore. ErrorText is the shared error channel:
 * LocateObjekt sets it instead of throwing, and Store turns a non-empty text into a failed store.
 */
#include "inspections/forms/DatenFormularBasis.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/ZPControlList.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"

#include <QDate>
#include <QDateTime>

namespace {

const QString kFormularSavepoint = QStringLiteral("Formular");

// The object list does not carry the fire-inspection year and kind; they come from the object row.
const QString kFormularObjektSelect = QStringLiteral(
    "SELECT O.ID, O.Nummer, O.ObjektTyp, B.FBJahr, B.FBArt, O.Objektart, O.Kunde, O.Anrede, "
    "u_Str2Name(O.Titel, O.Vorname, O.Name1) TitelName, u_Str2SuchName(O.Titel, O.Vorname, O.Name1) "
    "SuchName, "
    "O.Titel, O.Name1, O.Name2, O.Name3, O.Tel1, O.Tel2, O.Fax, O.EMail, "
    "u_Str2Adresse(O.Strasse, O.HNR, O.HNRTxt) Adresse, O.Strasse, O.HNR, O.HNRTxt, O.PLZ, O.Ort "
    "FROM KehrObjekte O JOIN Objekt B ON B.Nummer = O.Nummer ORDER BY O.Nummer");

// The left join keeps examiners without an employee record, with a Null Mitarbeiter; the inner
// join drops address entries that have no person.
const QString kFormularPrueferSelect =
    QStringLiteral("SELECT A.Bezeichnung, u_Str2Name(P.Titel, P.Vorname, P.name1) Titelname, "
                   "M.Bezeichnung Mitarbeiter FROM Adressbuch A LEFT JOIN Mitarbeiter M ON A.ID=M.Pruefer "
                   "JOIN Person P ON A.Person=P.ID");

// The paper forms have no empty date of their own: an unfilled box arrives as a date of 1950 or before.
const QDate kFormularLeeresDatum(1950, 1, 1);

} // namespace

TDMFormularBasis::TDMFormularBasis(QObject* owner) : TDMModuleVater(owner)
{
    Transaction = new TZPTransaction(this);
    Transaction->setObjectName(QStringLiteral("Transaction"));
    MSMaster = NamedSource(this, "MSMaster");
    TAObjekt = NamedDataSet(this, "TAObjekt", kFormularObjektSelect);
    // The rows come from a join, so the write-back is spelled out: three columns of Objekt, found
    // by the number the row had before the edit.
    TAObjekt->SetUpdateSQL(QStringLiteral("update Objekt set FBJAHR = :FBJAHR, FBART = :FBART, OBJEKTART = "
                                          ":OBJEKTART where NUMMER = :OLD_NUMMER"));
    SRObjekt = NamedSource(this, "SRObjekt", TAObjekt);
    TAPruefer = NamedDataSet(this, "TAPruefer", kFormularPrueferSelect);
    BindErrorEvents(TAObjekt);
    SetTransaction(Transaction);
}

TDMFormularBasis::~TDMFormularBasis() = default;

void TDMFormularBasis::GetFieldValue(QWidget*, const QString&, const QString&, QVariant&, bool&, bool&) {}

// Normalises Value in place, so an override that calls this first goes on with Null instead of an
// empty box. 1 January 1950 becomes Null, 2 January 1950 stays; a text of blanks is not empty here
// and passes unchanged.
void TDMFormularBasis::SetFieldValue(QWidget*, const QString&, const QString&, QVariant& Value, bool&, bool&)
{
    if (Value.typeId() == QMetaType::QString && Value.toString().isEmpty()) {
        Value = QVariant();
    } else if (Value.typeId() == QMetaType::QDate || Value.typeId() == QMetaType::QDateTime) {
        if (Value.toDate() <= kFormularLeeresDatum) Value = QVariant();
    }
}

void TDMFormularBasis::AfterLoad(TZPControlList*) {}
void TDMFormularBasis::BeginGroup(TZPControlProp*) {}
void TDMFormularBasis::EndGroup(int) {}
void TDMFormularBasis::GetDefaultValue(QWidget*, const QString&, const QString&, QVariant&) {}
void TDMFormularBasis::BeforeStore() {}

// Moves TAObjekt to the property. An unknown number is reported through ErrorText rather than an
// exception, and a later successful call does not clear that text; Store empties it when it
// starts.
bool TDMFormularBasis::LocateObjekt(const QString& Nummer)
{
    if (!TAObjekt->Active()) TAObjekt->Open();
    if (TAObjekt->Locate(QStringLiteral("NUMMER"), Nummer)) return true;
    ErrorText = QStringLiteral("Objektnummer existiert nicht!");
    return false;
}

// The callbacks capture this and call virtual methods, so the list reaches the overrides of the
// concrete form; the module must outlive the list's use of them. A null list leaves the earlier
// binding in place.
void TDMFormularBasis::BindControlList(TZPControlList* List)
{
    if (!List) return;
    m_controlList = List;
    List->OnGetValue = [this](QWidget* c, const QString& d, const QString& f, QVariant& v, bool& done,
                              bool& again) { GetFieldValue(c, d, f, v, done, again); };
    List->OnSetValue = [this](QWidget* c, const QString& d, const QString& f, QVariant& v, bool& done,
                              bool& again) { SetFieldValue(c, d, f, v, done, again); };
    List->OnAfterLoad = [this](TZPControlList* l) { AfterLoad(l); };
    List->OnBeginGroup = [this](TZPControlProp* p) { BeginGroup(p); };
    List->OnEndGroup = [this](int g) { EndGroup(g); };
}

void TDMFormularBasis::RequestData()
{
    if (!PenMode && m_penData) {
        // The leading 4 is the selector OpenData switches on; the property and the inspection's ID
        // follow it.
        OpenData(QVariantList{QVariant::fromValue<quint8>(4), m_penData->Objekt, m_penData->TerminID});
        return;
    }
    // The window holding the context answers synchronously with MSG_FORMULAR_CONTEXT to this module.
    if (ProgramMessageHandler()) SendProgramMessage(MSG_FORMULAR_OPEN, GetFormularKind(), this);
}

void TDMFormularBasis::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMModuleVater::ZPSoruceMessage(Mess);
    // The target check keeps a module from opening on a context that was requested by another
    // form.
    if (Mess.Msg == MSG_FORMULAR_CONTEXT && Mess.Target == this) OpenData(Mess.Value);
}

bool TDMFormularBasis::Store(TZPControlList* List)
{
    // The member Transaction hides the inherited accessor of the same name, hence the qualified
    // call.
    TZPTransaction* trans = TDMFIBVater::Transaction();
    if (!trans->Active()) trans->StartTransaction();
    trans->savepoint(kFormularSavepoint);
    bool result = false;
    try {
        // Cleared first, because any text found after PostEdits fails the store; one left from an
        // earlier lookup would do so too.
        ErrorText.clear();
        BeforeStore();
        List->StoreAll();
        PostEdits();
        // Checked only after PostEdits, so errors recorded while posting count as well. AfterStore
        // still runs inside the try, so an exception from it also undoes the page.
        if (!ErrorText.isEmpty()) throw EFormularError(ErrorText);
        AfterStore();
        result = true;
    } catch (const std::exception& e) {
        const QString message = dynamic_cast<const ERuVexaError*>(&e)
                                    ? static_cast<const ERuVexaError&>(e).message()
                                    : QString::fromUtf8(e.what());
        MessageDlg(QStringLiteral("Fehler beim Speichern:\r\n") + message, TMsgDlgType::Error, mbOK);
        // Pending edits are dropped before the rollback, so no dataset stays in edit mode on a row
        // whose changes are undone.
        CancelEdits();
        trans->rollbackToSavepoint(kFormularSavepoint);
    }
    // Runs on both paths, since rolling back to a savepoint does not remove it.
    if (trans->Active()) trans->releaseSavepoint(kFormularSavepoint);
    return result;
}

void TDMFormularBasis::SetPenData(TDigmaPenData* Page)
{
    // Kept as a bare pointer that is not deleted here, so the page must live until another page or
    // null is set.
    m_penData = Page;
    if (!Page) return; // a store after the import still writes the last page's keys
    PenPdfID = Page->PdfID;
    PenPageDate = Page->PageDate;
}

bool TDMFormularBasis::FieldToVariant(data::Field* Field, QVariant& Value)
{
    if (!Field) return false;
    auto* currency = dynamic_cast<data::CurrencyField*>(Field);
    if (!currency) {
        Value = Field->AsVariant();
    } else if (Field->IsNull()) {
        Value = QVariant();
    } else if (!currency->DisplayFormat().isEmpty()) {
        Value = data::FormatFloat(currency->DisplayFormat(), Field->AsVariant().toDouble());
    } else {
        Value = Field->AsVariant();
    }
    return true;
}

// Tries the examiner's own code first and the employee code only if that fails. Either way the
// answer is the examiner's BEZEICHNUNG, or an empty string when neither is found.
QString TDMFormularBasis::GetPrueferName(const QString& Bezeichnung, const QString& Mitarbeiter)
{
    if (!TAPruefer->Active()) TAPruefer->Open();
    if (TAPruefer->Locate(QStringLiteral("BEZEICHNUNG"), Bezeichnung) ||
        TAPruefer->Locate(QStringLiteral("MITARBEITER"), Mitarbeiter))
        return TAPruefer->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString();
    return QString();
}
