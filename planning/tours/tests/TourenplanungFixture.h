#pragma once

// The tour planning module on the tour test data, whose objects lie on a route of tour planning.
#include "planning/tours/tests/TourFixture.h"

#include "foundation/data/ZPMemTab.h"
#include "planning/tours/DatenTourenplanung.h"

#include <QList>
#include <QStringList>

class TourenplanungFixture : public TourFixture<TDMTourenplanung>
{
public:
    void SetUp() override
    {
        TourFixture<TDMTourenplanung>::SetUp();
        run(QStringLiteral("DELETE FROM ROUTE WHERE ID = 9108"));
        run(QStringLiteral("INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, PLANUNGSTYP) "
                           "VALUES (9108, 'TP', 'Tourroute', '8')"));
        run(QStringLiteral("UPDATE OBJEKT_JAHR SET ROUTE = 9108 WHERE OBJEKT STARTING WITH 'TT'"));
    }
    // The work-list rows of these objects, in list order.
    QList<data::Bookmark> zeilenVon(const QStringList& objekte)
    {
        QList<data::Bookmark> auswahl;
        for (dm->TAListe->First(); !dm->TAListe->Eof(); dm->TAListe->Next())
            if (objekte.contains(NamedText(dm->TAListe, "OBJEKT"))) auswahl << dm->TAListe->GetBookmark();
        return auswahl;
    }
    // The first column of each row the test's transaction sees, as text.
    QStringList texte(const QString& sql)
    {
        QStringList t;
        for (const QVariant& v : gesehen(sql))
            t << v.toString();
        return t;
    }
};
