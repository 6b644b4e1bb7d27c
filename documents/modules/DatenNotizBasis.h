#pragma once

#include "customers/persons/INotizModule.h"
#include "foundation/master/DatenMaster.h"

#include <QVariant>

// The notes of a record: table NOTIZ, each row naming the table code (TABELLE) and key (DATENSATZ) of
// the record it belongs to and the object number. A master-data module makes it by class name
// ("TDMNotiz") and links MSMaster to its own TAMaster, so that the parameter NUMMER of the statement
// follows the owner's current object. The note window remembers the keys of the record it shows and
// lets a new note take them (AssignKeys).
class TDMNotizBasis : public TDMMaster, public INotizModule
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMNotizBasis)

public:
    explicit TDMNotizBasis(QObject* owner = nullptr);
    ~TDMNotizBasis() override;

    // Keys the next new note takes while AssignKeys is set.
    QVariant Datensatz;
    QVariant Objekt;
    QVariant Tabelle;
    bool AssignKeys = false;

    void GetNewNummer(QVariant& Nummer) override;
    // The pick list first, then the notes; cancelling the other way round.
    void PostEdits() override;
    void CancelEdits() override;

    // INotizModule
    void MoveNotizToText(data::DataSet* Target) override;
    void SetFilterOffene(bool Offene) override;
    void AddSelectLines(const QString& Condition, const QString& Order) override;

    // Remembers the object number and shows only the notes of that object.
    void SetObjekt(const QVariant& Value);

    // The display text of a note type, empty for a type without one.
    static QString TypText(const QVariant& Typ);
    // Text for an RTF body: control characters of RTF escaped, other characters as Unicode escapes.
    static QString RtfEscaped(const QString& Text);

protected:
    virtual void TAMasterAfterInsert(data::DataSet& DataSet);
    void TAMasterBeforePost(data::DataSet& DataSet);
    static void DATUMValidate(data::Field& Sender);
};

// The notes module that master-data modules make by class name.
class TDMNotiz : public TDMNotizBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMNotiz)

public:
    explicit TDMNotiz(QObject* owner = nullptr) : TDMNotizBasis(owner) {}

protected:
    void TAMasterAfterInsert(data::DataSet& DataSet) override;
};

// Registers "TDMNotiz" in the module registry.
void RegisterTDMNotiz();
