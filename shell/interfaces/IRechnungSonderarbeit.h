#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace data {
class DataSet;
}

// One entry of an invoice-template list: the template's name as the list shows it and its ID.
struct TSchemaEintrag
{
    QString Name;
    int ID = 0;
};
using TSchemaListe = QList<TSchemaEintrag>;

// What the special-work invoice dialog needs of the special-work invoice module of the billing
// subsystem, which lives above the shell. The module that implements it is also the dialog's data
// module: the dialog asks its bound module for this interface, and a module without it leaves the
// dialog's actions without effect.
//
// The operations work on the current entry of the module's list of special works (the list the
// billing window binds to the dialog's SRTermin) and, for billing, on the current record of the
// template module's master data set. They report their own failures as exceptions and roll back
// what they began; the dialog lets those exceptions pass.
class IRechnungSonderarbeit
{
public:
    virtual ~IRechnungSonderarbeit() = default;

    // The master data set of the invoice-template module (created on first use): the templates by
    // their ID. The dialog opens it when closed and locates the chosen template on field ID.
    virtual data::DataSet* GetSchemaMaster() = 0;
    // Replaces the list's content by the names (with their IDs) of the templates of one revenue group
    // (all groups with Group 0) whose name contains Filter.
    virtual void GetSchemaListe(TSchemaListe& List, int Group, const QString& Filter) = 0;
    // Bills the current special work with the current template: with AufPartei to the customer of
    // the work's party. Works not done yet are refused.
    virtual void CreateRechnungSonderarbeit(int Rechnungskreis, bool AufPartei,
                                            const QDate& Rechnungsdatum) = 0;
    // Marks the current work as not to be billed.
    virtual void SetNichtVerrechnen() = 0;
    // Bills the work order of the current work.
    virtual void CreateAuftragRechnung(int Rechnungskreis, const QDate& Rechnungsdatum) = 0;
    // Shows the work order of the current work.
    virtual void ShowAuftrag() = 0;
};
