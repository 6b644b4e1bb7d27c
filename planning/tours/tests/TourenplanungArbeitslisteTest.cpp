// The tour planning module on the objects window's work list (the answer to message 115, asked at the
// first load and again at every later load from it) and the pass flags from start dates of the passes.
#include "planning/tours/tests/TourenplanungFixture.h"

#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "planning/tours/DatenTourenplanung.h"
#include "planning/tours/MessageAuswahlTourfolge.h"
#include "shell/core/TMMRuvexa.h"

#include <QRadioButton>
#include <gtest/gtest.h>

#include <array>

namespace {

class TourenplanungArbeitslisteTest : public TourenplanungFixture
{
public:
    // A work list as the objects window holds it: no tour columns, closed until the module loads it.
    std::unique_ptr<TZPDataSet> arbeitsliste(const char* objekte)
    {
        auto ds = std::make_unique<TZPDataSet>();
        ds->SetDatabase(&connection->DB());
        ds->SetTransaction(&tr());
        ds->SetSelectSQL(QStringLiteral("SELECT OBJEKT, KEHRBUCH, MITARBEITER, SUCHNAME, ADRESSE, PLZ, ORT "
                                        "FROM JAHRESOBJEKTE WHERE JAHR = 2024 AND OBJEKT IN (%1) "
                                        "ORDER BY OBJEKT")
                             .arg(QString::fromLatin1(objekte)));
        return ds;
    }
    // "object/pass flags/tour 1/sweep minutes" of each work-list row.
    QStringList zeilen()
    {
        QStringList werte;
        for (dm->TAListe->First(); !dm->TAListe->Eof(); dm->TAListe->Next())
            werte << QStringLiteral("%1/%2/%3/%4")
                         .arg(NamedText(dm->TAListe, "OBJEKT"), NamedText(dm->TAListe, "KEHRGANG"),
                              NamedIsNull(dm->TAListe, "TOUR1") ? QStringLiteral("-")
                                                                : NamedText(dm->TAListe, "TOUR1"),
                              QString::number(NamedValue(dm->TAListe, "KEHRZEIT").toDouble()));
        return werte;
    }
};

} // namespace

TEST_F(TourenplanungArbeitslisteTest, TheObjectsWindowsWorkListIsOfferedLoadedAndAskedForAgain)
{
    TMMRuvexa mm;
    // The objects window: answers message 115 with its work list while it has one.
    TZPDataSet* liste = nullptr;
    int gefragt = 0;
    auto* fenster = new TZPMessageSource(&mm);
    fenster->SetMessageHandler(mm.ZP());
    fenster->SetOnMessage([&](TZPMessage& m) {
        if (m.Msg != MSG_OBJEKTLISTE) return;
        ++gefragt;
        if (!liste) return;
        m.Data = liste;
        m.Value = 1;
        m.Result = 1;
        m.Handled = true;
    });
    const auto erste = arbeitsliste("'TT2', 'TT4'");
    const auto zweite = arbeitsliste("'TT5'");

    const struct
    {
        TZPDataSet* liste;
        bool angeboten;
    } faelle[] = {{nullptr, false}, {erste.get(), true}};
    for (const auto& f : faelle) {
        liste = f.liste;
        bool sichtbar = !f.angeboten;
        dm->OnAuswahlZeigen = [&](TMSAuswahlTourfolge& d) {
            d.show();
            sichtbar = d.RBArbeitsliste->isVisible();
            return int(mrCancel);
        };
        dm->LoadListe(1);
        EXPECT_EQ(sichtbar, f.angeboten);
        EXPECT_EQ(dm->Lademodus(), -1);
    }

    int gezeigt = 0;
    dm->OnAuswahlZeigen = [&](TMSAuswahlTourfolge& d) {
        ++gezeigt;
        d.RBArbeitsliste->setChecked(true);
        return int(mrOk);
    };
    gefragt = 0;
    dm->LoadListe(1);
    EXPECT_EQ(dm->Lademodus(), 2);
    EXPECT_EQ(gefragt, 1);
    // Tours and pass flags come from the object years, the times from the pass.
    EXPECT_EQ(zeilen(), (QStringList{"TT2/211111/11/45", "TT4/211111/12/30"}));

    // Later loads ask the window again, without the dialog, and take what it holds now.
    liste = zweite.get();
    dm->LoadListe(1);
    EXPECT_EQ(gefragt, 2);
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(zeilen(), (QStringList{"TT5/211111/13/30"}));
}

TEST_F(TourenplanungArbeitslisteTest, PassFlagsFromStartDatesReachTheSelectedObjectsOfThatYearAndLater)
{
    run(QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KEHRGANG) VALUES (98101, 'TT1', 2025, "
                       "'111111')"));
    run(QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KEHRGANG) VALUES (98102, 'TT1', 2023, "
                       "'111111')"));
    // TT1 sweeps in March and September; its March sweep is planned for the 20th.
    const QDate keins;
    const struct
    {
        std::array<QDate, 5> daten;
        bool termin;
        const char* tt1;
    } faelle[] = {
        {{QDate(2024, 7, 1), keins, keins, keins, keins}, false, "221111"},
        {{QDate(2024, 2, 1), QDate(2024, 4, 1), keins, keins, keins}, false, "122111"},
        {{keins, QDate(2024, 10, 1), keins, keins, keins}, false, "211111"},
        // The first of March lies before the start of pass 2, the appointment on the 20th after it.
        {{QDate(2024, 3, 15), keins, keins, keins, keins}, false, "221111"},
        {{QDate(2024, 3, 15), keins, keins, keins, keins}, true, "121111"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.tt1);
        if (tr().Active()) tr().CommitRetaining();
        run(QStringLiteral("DELETE FROM TERMIN WHERE ID = 99201"));
        if (f.termin)
            run(QStringLiteral("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES "
                               "(99201, 'TT1', 2024, 3, '2024-03-20 08:00', 1)"));
        run(QStringLiteral("UPDATE OBJEKT_JAHR SET KEHRGANG = '111111' WHERE OBJEKT IN ('TT1', 'TT4')"));
        dm->SetLadeauswahl(0);
        dm->LoadListe(1);
        QStringList fortschritt;
        dm->OnProgress = [&](const QString& text, int wert, bool&) {
            fortschritt << QStringLiteral("%1 %2").arg(text).arg(wert);
        };
        dm->KehrgangFromDates(zeilenVon({"TT1"}), f.daten);
        dm->OnProgress = nullptr;
        EXPECT_EQ(fortschritt.mid(0, 3),
                  (QStringList{"Kehrgang berechnen -1", "Kehrgänge zuweisen 100", "Kehrgang berechnen -2"}));
        EXPECT_EQ(texte(QStringLiteral("SELECT JAHR || ':' || KEHRGANG FROM OBJEKT_JAHR WHERE OBJEKT = "
                                       "'TT1' ORDER BY JAHR")),
                  (QStringList{"2023:111111", QStringLiteral("2024:") + QString::fromLatin1(f.tt1),
                               QStringLiteral("2025:") + QString::fromLatin1(f.tt1)}));
        // Only the selected object; the list shows the new flags.
        EXPECT_EQ(
            eins(QStringLiteral("SELECT KEHRGANG FROM OBJEKT_JAHR WHERE OBJEKT = 'TT4' AND JAHR = 2024")),
            QVariant(QStringLiteral("111111")));
        EXPECT_EQ(zeilen().value(0).section(QLatin1Char('/'), 0, 1),
                  QStringLiteral("TT1/") + QString::fromLatin1(f.tt1));
    }
}
