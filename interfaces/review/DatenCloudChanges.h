#pragma once

#include "foundation/master/DatenVaterMaster.h"

class QTreeWidget;
class TZPTransaction;

// The changes made in the cloud that the office has not decided on yet: appointments and the addresses of
// properties and customers, already applied, with the previous version the database kept. Accepting keeps
// a change, resetting writes the previous version back (both through the database's APPROVE); the
// decisions wait in the module's transaction for the window's save.
class TDMCloudChanges : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMCloudChanges)

public:
    explicit TDMCloudChanges(QObject* owner = nullptr);
    ~TDMCloudChanges() override;

    TZPTransaction* Trans = nullptr;
    // The appointment and the person of a change with their previous values as "<name>_ALT".
    TZPDataSet* TATermin = nullptr;
    TZPDataSet* TAPerson = nullptr;

    // Nothing is created in this list.
    void GetNewNummer(QVariant& Nummer) override;

    // "TERMIN", "OBJEKTANSCHRIFT" or "KUNDENANSCHRIFT" for the kinds 1 to 3.
    static QString TypText(int Typ);
    // The current change is accepted ("A") or reset to its previous version ("D"), posted and the list
    // moves on. A refusal of the database is raised here and leaves the change in edit.
    void Approve(bool Accept);
    // The fields of the current change: caption, current and previous value, for every field that is
    // calculated, always shown or has a previous value different from the current one. A change of an
    // unknown kind leaves the list as it is.
    void ShowFields(QTreeWidget* ListView);
};
