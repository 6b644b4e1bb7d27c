#pragma once
// The report generator's catalogue on the catalogue's test database and surroundings, with report rows
// of its own written straight into the table.
#include "programs/berigo/DatenREPAuswahlDesigner.h"
#include "reports/engine/tests/CatalogueTestSupport.h"

#include <QByteArray>
#include <QVariant>

namespace designertest {

// A REPORT row as the tests write it; a null QVariant is stored as Null.
struct StoredRow
{
    int id;
    QString name;
    QVariant typ, dmTyp, dmName, wizardTyp, frVersion, baseId, optId, aktiv, beschreibung, options;
    QVariant report, hintergrund, wsq;
};

inline void insertRow(fb::Database& db, const StoredRow& r)
{
    cataloguetest::exec(
        db,
        QStringLiteral("INSERT INTO REPORT (ID, NAME, TYP, DMTYP, DMNAME, WIZARDTYP, FRVERSION, "
                       "BASEID, OPTID, AKTIV, BESCHREIBUNG, OPTIONS, REPORT, HINTERGRUND, WSQ) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {r.id, r.name, r.typ, r.dmTyp, r.dmName, r.wizardTyp, r.frVersion, r.baseId, r.optId, r.aktiv,
         r.beschreibung, r.options, r.report, r.hintergrund, r.wsq});
}

class DesignerFixture : public cataloguetest::CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        designer = CreateDataModule<TDMREPAuswahlDesigner>(nullptr);
    }
    void TearDown() override
    {
        delete designer;
        CatalogueFixture::TearDown();
    }
    fb::Database& db() { return cataloguetest::catalogueDatabase().db(); }
    // The row shown and current in the designer's catalogue, inactive rows included.
    void stand(int id)
    {
        designer->ShowInactiveReports(true);
        ASSERT_TRUE(designer->LocateId(id)) << id;
    }

    TDMREPAuswahlDesigner* designer = nullptr;
};

inline QByteArray readAll(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace designertest
