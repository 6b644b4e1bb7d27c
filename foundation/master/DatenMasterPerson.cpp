/*
 * Keeps the person row ahead of the master row that refers to it. NewRecord writes the person
 * directly by SQL and then posts a master row carrying its key. PostEdits posts the person module
 * before the master chain, and a refused person reference gets one retry through
 * PostPersonAndRetry and the inherited RetryOnce.
 */
#include "foundation/master/DatenMasterPerson.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"

TDMMasterPerson::TDMMasterPerson(QObject* owner) : TDMMasterEdit(owner)
{
    SPCreatePerson = new TZPQuery(this);
    SPCreatePerson->setObjectName(QStringLiteral("SPCreatePerson"));
    SPCreatePerson->SetSQL(QStringLiteral("INSERT INTO Person (ID, NAME1, Adresse) VALUES (:ID, '', :AID)"));
    TDMModuleVater* person = CreateModuleOfClass(QStringLiteral("TDMPerson"), this);
    m_person = qobject_cast<TDMMaster*>(person);
    // A module that is no TDMMaster cannot be used here and is deleted at once; m_person then
    // stays nullptr, which the other methods check for.
    if (person && !m_person) delete person;
}

TDMMasterPerson::~TDMMasterPerson()
{
    delete m_person;
    m_person = nullptr;
}

bool TDMMasterPerson::IsPersonReference(int ConstraintNumber)
{
    switch (ConstraintNumber) {
    case 104:
    case 109:
    case 110:
    case 113:
    case 131:
    case 148:
    case 154:
        return true;
    default:
        return false;
    }
}

void TDMMasterPerson::RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber,
                                          data::DataAction& Action)
{
    if (IsPersonReference(ConstraintNumber))
        PostPersonAndRetry(DataSet, Action);
    else
        TDMMasterEdit::RaiseReferenceError(DataSet, ConstraintNumber, Action);
}

void TDMMasterPerson::PostPersonAndRetry(data::DataSet&, data::DataAction& Action)
{
    RetryOnce(
        Action,
        [this] {
            // Without a person module or a person being inserted there is nothing to supply the
            // missing key, so RetryOnce raises its message.
            if (!m_person || m_person->TAMaster->State() != data::DataSetState::Insert) return false;
            m_person->PostEdits();
            return true;
        },
        QStringLiteral("Person nicht vorhanden"));
}

void TDMMasterPerson::PostEdits()
{
    SetErrorSeen(false);
    if (m_person) m_person->PostEdits();
    TDMMasterEdit::PostEdits();
}

void TDMMasterPerson::CreatePerson(QVariant& Key)
{
    // The key is drawn before the insert, so the caller gets it without reading the row back.
    Key = NewID();
    SPCreatePerson->ParamByName(QStringLiteral("ID")).SetValue(Key);
    const data::Field* aid = TAMaster->FindField(QStringLiteral("AID"));
    // An absent AID field or a closed TAMaster gives a null address.
    SPCreatePerson->ParamByName(QStringLiteral("AID"))
        .SetValue(aid && TAMaster->Active() ? aid->Value() : QVariant());
    SPCreatePerson->ExecQuery();
}

void TDMMasterPerson::NewRecord()
{
    QVariant person;
    // Runs before TAMaster->Insert(), so that AID is read from the row current until now and the
    // person exists when the master row is posted.
    CreatePerson(person);
    QVariant nummer;
    GetNewNummer(nummer);
    TAMaster->Insert();
    auto set = [this](const char* name, const QVariant& value) {
        // Fields the data set lacks are skipped, so descendants may carry only some of the names
        // below.
        if (data::Field* f = TAMaster->FindField(QString::fromLatin1(name))) f->SetValue(value);
    };
    set("PID", person);
    set("BESITZER", person);
    set("BEZEICHNUNG", nummer);
    set("NUMMER", nummer);
    set("KUNDE", nummer);
    TAMaster->Post();
}
