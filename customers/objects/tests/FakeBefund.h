#pragma once

// A stand-in for the findings module of the documents subsystem, for the property tests.
#include "customers/objects/ObjektEingabeSeams.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/master/DatenVaterMaster.h"
#include "platform/data/Field.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QVariant>

// The findings of the property as the findings module lists them; its document store notes the
// files it was given and whether they were there at that moment.
class TBefundStandIn : public TDMVaterMaster, public IBefundModule, public IBlobdata
{
public:
    static inline QStringList gespeichert;
    static inline QList<QVariantList> kopiert;

    explicit TBefundStandIn(QObject* owner) : TDMVaterMaster(owner)
    {
        setObjectName(QStringLiteral("DMBefund"));
        TAMaster->SetSelectSQL(QStringLiteral("SELECT * FROM BEFUND WHERE OBJEKT = :NUMMER"));
        TAMaster->SetInsertSQL(QStringLiteral("INSERT INTO BEFUND (ID, OBJEKT, JAHR, DATUM, LETZTEAENDERUNG, ART, NAME, "
                                              "PARTEIID) VALUES (:ID, :OBJEKT, :JAHR, :DATUM, :LETZTEAENDERUNG, :ART, "
                                              ":NAME, :PARTEIID)"));
        TAMaster->SetUpdateSQL(QStringLiteral("UPDATE BEFUND SET PARTEIID = :PARTEIID WHERE ID = :ID"));
        TAMaster->AfterInsert = [this](data::DataSet& ds) {
            ds.FieldByName(QStringLiteral("ID"))->SetValue(NewID());
            ds.FieldByName(QStringLiteral("OBJEKT"))->SetValue(MSMaster->DataSet()->FieldByName(QStringLiteral("NUMMER"))->Value());
            ds.FieldByName(QStringLiteral("JAHR"))->SetValue(2024);
        };
        TAMaster->AfterOpen = [](data::DataSet& ds) {
            for (data::Field* f : ds.Fields()) f->SetRequired(false);
        };
        MSMaster->SetAutoOpen(true);
    }
    void GetNewNummer(QVariant&) override {}
    IBlobdata* GetBlobdata() override { return this; }
    void CopyBefund(const QVariant& ID, const QVariant& ArchivID) override { kopiert << QVariantList{ID, ArchivID}; }
    void SaveFileToBlob(const QString& FileName) override
    {
        gespeichert << FileName + (QFile::exists(FileName) ? QStringLiteral(" da") : QStringLiteral(" fehlt"));
    }
    void GetWordServer() override {}
};
