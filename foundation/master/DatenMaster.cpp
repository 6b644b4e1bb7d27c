/*
 * Adds the pick-list data set TAEingabe to the master module and sees to it that its rows are
 * written before the master rows that refer to them. PostEdits posts in that order. When a master
 * row is refused all the same, RaiseReferenceError goes through RetryOnce, which posts the pending
 * pick-list row and answers Retry once. The error-seen flag, cleared by PostEdits, limits this to
 * one attempt.
 */
#include "foundation/master/DatenMaster.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/firebird/FbError.h"

namespace {

bool pendingInsert(const data::DataSet* ds)
{
    return ds && ds->State() == data::DataSetState::Insert;
}

} // namespace

TDMMaster::TDMMaster(QObject* owner) : TDMVaterMaster(owner)
{
    // TAMaster was made by the base constructor, so both data sets can share these handlers, which
    // pass errors on to the module's own methods.
    auto bindErrors = [this](data::DataSet* ds) {
        ds->OnPostError = [this](data::DataSet& d, const std::exception& e, data::DataAction& a) {
            OnPostError(d, e, a);
        };
        ds->OnDeleteError = [this](data::DataSet& d, const std::exception& e, data::DataAction& a) {
            OnDeleteError(d, e, a);
        };
    };
    bindErrors(TAMaster);
    TAMaster->KeyFromGenerator();

    TAEingabe = new TZPDataSet(this);
    TAEingabe->setObjectName(QStringLiteral("TAEingabe"));
    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM EINGABE"));
    TAEingabe->SetInsertSQL(
        QStringLiteral("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (:ID, :WERT, :TYP)"));
    // ID is written and OLD_ID is searched for, so the key to store and the key of the existing
    // row are separate parameters.
    TAEingabe->SetUpdateSQL(
        QStringLiteral("UPDATE EINGABE SET ID = :ID, WERT = :WERT, TYP = :TYP WHERE ID = :OLD_ID"));
    TAEingabe->SetDeleteSQL(QStringLiteral("DELETE FROM EINGABE WHERE ID = :OLD_ID"));
    TAEingabe->SetRefreshSQL(QStringLiteral("SELECT * FROM EINGABE WHERE ID = :ID"));
    TAEingabe->KeyFromGenerator(QStringLiteral("ID"), QStringLiteral("E$ID"));
    bindErrors(TAEingabe);
    BindStateChange(TAEingabe);
}

TDMMaster::~TDMMaster() = default;

bool TDMMaster::IsEingabeReference(int ConstraintNumber)
{
    switch (ConstraintNumber) {
    case 105:
    case 108:
    case 146:
    case 159:
    case 161:
        return true;
    default:
        // For example, 170 and 184 are pick-list references, while 173 to 183 are not.
        return (ConstraintNumber >= 167 && ConstraintNumber <= 172) ||
               (ConstraintNumber >= 184 && ConstraintNumber <= 187);
    }
}

void TDMMaster::RetryOnce(data::DataAction& Action, const std::function<bool()>& PostPending,
                          const QString& Message)
{
    if (!ErrorSeen()) {
        // Set before PostPending runs, so that the refusal of the repeated post finds the flag set
        // and ends in the exception instead of another retry.
        SetErrorSeen(true);
        if (PostPending()) {
            Action = data::DataAction::Retry;
            return;
        }
    }
    throw ERVDataSetError(Message);
}

void TDMMaster::RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    if (!IsEingabeReference(ConstraintNumber)) {
        TDMVaterMaster::RaiseReferenceError(DataSet, ConstraintNumber, Action);
        return;
    }
    RetryOnce(
        Action,
        [this] {
            // Only a row being inserted can be the missing one; posting an edit of an existing row
            // would not supply the key.
            if (!pendingInsert(TAEingabe)) return false;
            TAEingabe->Post();
            return true;
        },
        QStringLiteral("Wert konnte nicht in der Eingabetabelle gefunden werden."));
}

void TDMMaster::PostEdits()
{
    SetErrorSeen(false);
    if (TAEingabe->State() == data::DataSetState::Edit || TAEingabe->State() == data::DataSetState::Insert)
        TAEingabe->Post();
    TDMVaterMaster::PostEdits();
}

void TDMMaster::OnPostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action)
{
    Action = data::DataAction::Abort;
    const auto* fbError = dynamic_cast<const fb::Error*>(&E);
    // A lost connection, an error that is no fb::Error and the errors of TAMaster go to the
    // inherited handler.
    if (fbError && &DataSet == TAEingabe && !fbError->isConnectionLost()) {
        // Firebird reports -803 for a duplicate value in a unique key.
        if (fbError->sqlCode() == -803)
            throw ERVDataSetError(QStringLiteral("Der ID für die Tabelle \"Eingabe\" wurde bereits verwendet\n\r"
                                                 "Prüfen Sie den Generatorwert E$ID"));
        throw ERVDataSetError(QStringLiteral("Unbekannter Fehler beim Schreiben der Tabelle \"Eingabe\""));
    }
    TDMVaterMaster::OnPostError(DataSet, E, Action);
}
