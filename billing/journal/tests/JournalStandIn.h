/*
 * Serves the journal wizards three datasets with fixed SQL, plus a filter and a data source, and
 * records what they request. Report selections arrive as messages and are collected in Auswahl;
 * export formats arrive by direct call and are collected in Formate. A received selection is only
 * stored here, not applied to the datasets. One transaction is set for reading and writing alike.
 */
#pragma once

// A journal module as the journal wizards need it, until the report modules bring theirs: the clients
// ("TAMandant"), the accounts ("TAKontoName") and the bookings ("TAMaster") of the database, the report
// selections it receives written down, and the export formats asked of it.
#include "billing/core/IBuchungExport.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMModuleVater.h"
#include "shell/interfaces/WizardParts.h"

#include <QVariantList>

class JournalStandIn : public TDMModuleVater, public IReportModule, public IBuchungExport
{
public:
    explicit JournalStandIn(QObject* owner) : TDMModuleVater(owner)
    {
        setObjectName(QStringLiteral("DMFRBuchungExport"));
        Trans = new TZPTransaction(this);
        // DISTINCT lists a client with several firms once, and the order puts the highest number
        // last.
        TAMandant = menge("TAMandant", "SELECT DISTINCT MANDANT FROM VW_MANDANTEN ORDER BY MANDANT");
        TAKonto = menge("TAKontoName", "SELECT ID, NUMMER, BEZEICHNUNG FROM KONTONAME ORDER BY NUMMER");
        TAMaster = menge("TAMaster", "SELECT ID, DATUM, FIRMA, BRUTTO, SOLLNR, HABENNR FROM BUCHUNGSJOURNAL");
        FLTMaster = new TZPFilter(this);
        FLTMaster->setObjectName(QStringLiteral("FLTMaster"));
        SRMaster = new TZPDataSource(this);
        SRMaster->SetDataSet(TAMaster);
        SetTransaction(Trans);
        SetReadTransaction(Trans);
        // Other messages are ignored. The list is wrapped in a QVariant so that a selection stays
        // one entry; appending the bare list would spread its elements, and {"KONTO", 0} would
        // become two entries.
        ZPSoruce->SetOnMessage([this](TZPMessage& Mess) {
            if (Mess.Msg == MSG_REPORT_SELECTION) Auswahl << QVariant(Mess.Value.toList());
        });
    }

    TZPTransaction* Trans = nullptr;
    TZPDataSet* TAMandant = nullptr;
    TZPDataSet* TAKonto = nullptr;
    TZPDataSet* TAMaster = nullptr;
    TZPFilter* FLTMaster = nullptr;
    TZPDataSource* SRMaster = nullptr;
    QVariantList Auswahl;
    QList<int> Formate;

    TZPDataSet* ReportMaster() override { return TAMaster; }
    TZPFilter* ReportFilter() override { return FLTMaster; }
    data::DataSource* ReportMasterSource() override { return SRMaster; }
    // Nothing to prepare, because the master's SQL is set in the constructor.
    void PrepareMaster(QWidget*) override {}
    void ExportBuchungen(int Format) override { Formate << Format; }

private:
    // Sets name and SQL but does not open the dataset; that is left to its user.
    TZPDataSet* menge(const char* name, const char* sql)
    {
        auto* ds = new TZPDataSet(this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->SetSelectSQL(QString::fromLatin1(sql));
        return ds;
    }
};
