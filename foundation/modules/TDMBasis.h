#pragma once

#include "platform/data/DataTypes.h"

#include <QObject>
#include <QString>
#include <exception>

namespace data {
class DataSet;
class Field;
} // namespace data

// The components a module owns directly, of one class, in creation order.
template <class T> QList<T*> OwnedComponents(const QObject* module)
{
    return module->findChildren<T*>(Qt::FindDirectChildrenOnly);
}

// The root of every data module: it turns the database errors of its data sets into the program's
// German exceptions.
//
// A data module is a QObject whose children are its components (data sets, data sources, statements,
// transactions, nested modules), each known by its objectName(), so that windows and frames find them
// by name ("SR" + stem for a data source, "TA" + stem for its data set). Tag 1 keeps a component or a
// nested module out of the automatic open, close and enable walks.
//
// A module binds its data sets' OnPostError and OnDeleteError to OnPostError and OnDeleteError
// (BindErrorEvents). A database error while posting or deleting then reaches the caller as
// ERVDataSetError, ERVDeleteError or ERVDeadlock with the German text for its SQL code, its constraint
// number or its database exception; the data set keeps its state and the typed values. A record that
// another user changed or deleted since it was read comes as ERVDeadlock with the data set's text. A lost
// connection is the one database error that passes unchanged, so that the main window's handler
// closes the program's windows.
class TDMBasis : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBasis)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    explicit TDMBasis(QObject* owner = nullptr);
    ~TDMBasis() override;

protected:
    // Drops the handlers on the module's data sets and data sources. They capture the module, whose
    // own part is gone once a base destructor runs, while the data sets go only after the bases: the
    // base destructors call it before they end a transaction (which closes the data sets) or free
    // anything that moves them.
    void DisarmOwnEvents();

public:

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The handlers of the data sets' post and delete error events.
    void OnPostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action);
    void OnDeleteError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action);
    // Binds both handlers to the data set.
    void BindErrorEvents(data::DataSet* DataSet);

    // Each raises the exception for its kind of violation; descendants give their own texts for their
    // constraint numbers first and call the inherited operation for the rest. A foreign key without a
    // text of its own names the field of the data set that holds the refused value.
    virtual void RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action);
    virtual void RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action);
    virtual void RaiseUniqueError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action);
    virtual void RaiseDatabaseException(data::DataSet& DataSet, const QString& ServerMessage);

private:
    int m_tag = 0;
    // The column a foreign key refused, as the server names it in its message.
    QString m_referenceColumn;
};

// No behaviour of its own: the common root of the data modules and the print and template sources.
class TSRCBasis : public TDMBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TSRCBasis)

public:
    explicit TSRCBasis(QObject* owner = nullptr) : TDMBasis(owner) {}
};

// The German texts of the translation, by constraint number or database exception name.
QString UniqueErrorText(int ConstraintNumber);
QString ReferenceErrorText(int ConstraintNumber);
// The text of a foreign key without a text of its own, naming the field the window shows the refused
// value in: "Referenzdatensatz nicht vorhanden" and the hint to that field, or the bare text when the
// field has no label.
QString ReferenceErrorText(int ConstraintNumber, const data::Field* Field);
// The name the clerk knows a field by: its display label, else the caption of the control a window shows
// it in; empty when it has neither, since a column name is no word for a message.
QString FieldLabel(const data::Field& Field);
// "Bitte prüfen Sie die Eingabe im Feld "<label>"."
QString CheckFieldHint(const QString& Label);
// Refuses (ERVFieldError) an IBAN field whose text has wrong check digits or a length its country does
// not have, naming the field by its label ("IBAN" where it has none); an empty field passes. Every
// window that takes an IBAN says the same.
void CheckIbanField(const data::Field& Iban);
// The text of the first known exception name the server message contains, "Fehler durch
// RuVexa-Exception" when it contains none.
QString DatabaseExceptionText(const QString& ServerMessage);

// Fixed texts the data modules share.
extern const QString kDeleteInUseText;  // "Datensatz wird in anderen Tabellen verwendet ..."
extern const QString kRecordInEditText; // "Der aktuelle Datensatz ist gerade in Bearbeitung. ..."
extern const QString kNoRightText;      // "Der User hat keine Berechtigung diese Aktion auszuführen"
