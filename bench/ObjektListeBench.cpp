// The property list of the property module over 100,000 properties: opening it (all rows fetched), the
// first screen of rows, and an incremental search per typed character on NUMMER, SUCHNAME and ADRESSE
// (partial, case-insensitive), as the search field of the property window does it. Printed: the times of
// the open and the first screen, and milliseconds per keystroke (target below 50 ms).
#include "bench/ObjektBenchDaten.h"
#include "customers/objects/DatenObjekt.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

constexpr int kErsterBildschirm = 40;

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void tippe(TZPDataSet* liste, const char* feld, const QString& wort)
{
    liste->First();
    double summe = 0, maximum = 0;
    for (int i = 1; i <= wort.size(); ++i) {
        QElapsedTimer t;
        t.start();
        const bool gefunden = liste->Locate(QString::fromLatin1(feld), wort.left(i),
                                            data::loCaseInsensitive | data::loPartialKey);
        const double d = ms(t);
        summe += d;
        maximum = std::max(maximum, d);
        if (!gefunden) std::printf("  %s: \"%s\" nicht gefunden\n", feld, qPrintable(wort.left(i)));
    }
    std::printf("%-9s \"%s\": %d keystrokes, %.1f ms per keystroke on average, %.1f ms at most (target < 50 ms)\n",
                feld, qPrintable(wort), int(wort.size()), summe / wort.size(), maximum);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("objektbench.fdb"));
    std::printf("Filling %d properties with occupant, customer and address ...\n", kObjekte);
    fuelleDatenbank(temp.db());
    SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2024") : QString(); });

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    std::unique_ptr<TDMObjekt> dm(CreateDataModule<TDMObjekt>());

    QElapsedTimer t;
    auto raw = [&](const QString& sql) {
        t.start();
        fb::Transaction tr(connection->DB());
        fb::Statement st(connection->DB(), tr);
        st.prepare(sql);
        st.execute();
        int n = 0;
        while (st.fetch()) ++n;
        return ms(t);
    };
    const QString sql = dm->TAMaster->SelectSQL();
    std::printf("The list's select through the raw client cursor: %.0f ms\n", raw(sql));
    t.start();
    dm->TAMaster->Open();
    const double offen = ms(t);
    t.restart();
    dm->TAMaster->First();
    QString letzte;
    for (int i = 0; i < kErsterBildschirm && !dm->TAMaster->Eof(); ++i) {
        for (const char* f : {"NUMMER", "SUCHNAME", "ADRESSE", "PLZ", "ORT", "ANZTXT1"})
            letzte = dm->TAMaster->FieldByName(QString::fromLatin1(f))->DisplayText();
        dm->TAMaster->Next();
    }
    const double bildschirm = ms(t);
    std::printf("Open of the property list with %d rows fetched: %.0f ms; first screen (%d rows): %.1f ms\n",
                dm->TAMaster->RecordCount(), offen, kErsterBildschirm, bildschirm);

    // Words of a row near the end of the list, typed in lower case.
    dm->TAMaster->GotoRecordNo(kObjekte * 9 / 10);
    const QString nummer = dm->TAMaster->FieldByName(QStringLiteral("NUMMER"))->AsString();
    const QString suchname = dm->TAMaster->FieldByName(QStringLiteral("SUCHNAME"))->AsString().toLower();
    const QString adresse = dm->TAMaster->FieldByName(QStringLiteral("ADRESSE"))->AsString().toLower();
    tippe(dm->TAMaster, "NUMMER", nummer);
    tippe(dm->TAMaster, "SUCHNAME", suchname);
    tippe(dm->TAMaster, "ADRESSE", adresse);
    dm.reset();
    SetOptionTextReader(nullptr);
    return 0;
}
