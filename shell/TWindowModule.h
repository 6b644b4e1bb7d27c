#pragma once

#include <QObject>

namespace data {
class DataSet;
}

// The part of the data-module protocol that windows and frames call: save, undo, delete, posting and
// cancelling the pending edits, the modified state and the master data set. Data modules are QObjects
// whose components (data sets, queries, nested modules) are their direct children, found by object
// name ("TAMaster", ...).
//
// The names and meanings are those of TDMModuleVater; once the module chain is part of the program,
// TWindowModule becomes an alias of TDMModuleVater and the windows stay as they are.
class TWindowModule : public QObject
{
    Q_OBJECT

public:
    explicit TWindowModule(QObject* owner = nullptr) : QObject(owner) {}

    virtual void PostEdits() {}
    virtual void CancelEdits() {}
    // Post, commit, modified off; errors of the post or commit propagate.
    virtual void Save() = 0;
    // Cancel, roll back, modified off.
    virtual void Undo() = 0;
    virtual void Delete() {}
    virtual void PrepareClose() {}
    virtual void SetModified(bool Value) = 0;
    virtual bool UpdatesPending() const = 0;
    virtual data::DataSet* GetMasterDataSet() { return nullptr; }
};
