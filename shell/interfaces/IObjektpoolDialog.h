#pragma once

#include <QString>
#include <QStringList>

namespace data {
class DataSet;
}

// The pool dialog "Objektpool schreiben" ("TDLGObjektpool", made by class name): the user picks or
// names a pool; after OK the dialog fills it from every record of a data set or from a list of keys.
// The key field decides what a key is: a property number ("OBJEKT", "NUMMER"), an invoice number
// ("RENR") or a customer number ("KUNDE") whose properties are added; an empty key field takes the
// first of "OBJEKT", "RENR", "NUMMER", "KUNDE" that the data set has.
class IObjektpoolDialog
{
public:
    virtual ~IObjektpoolDialog() = default;
    // Shows the dialog; true after OK.
    virtual bool Execute() = 0;
    virtual void AddObjekte(data::DataSet* DataSet, const QString& KeyField) = 0;
    // Each line's key is its text up to the first ";"; with property numbers the rest is the sort number.
    virtual void AddObjekteListe(const QStringList& Lines, const QString& KeyField) = 0;

    void WriteDataSet(data::DataSet* DataSet) { AddObjekte(DataSet, QString()); }
    void WriteKeys(const QStringList& Keys, const QString& KeyField) { AddObjekteListe(Keys, KeyField); }
};
