// "Alle verrechnen" of the window "Aufträge verrechnen": 500 done orders of 2026, each of its own
// property and customer with two lines (20 % and 10 % VAT), billed through the order report module's run
// into one invoice each, committed once at the end. Printed: orders per second and the run's time (aim:
// under 30 s). Every order must be billed.
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/modules/DatenFRAuftrag.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

const int kAuftraege = BenchSize(500, 10);

void anlegen(fb::Database& db, int anzahl)
{
    const char* const stammdaten[] = {
        "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (90001, '6020', 'A', 'Innsbruck')",
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (90001, 'Anichstraße', 90001)",
        "INSERT INTO KONTONAME (ID, NUMMER, KONTOART, UST_PROZ) VALUES (90001, '4100', 1, 20)",
        "INSERT INTO KONTONAME (ID, NUMMER, KONTOART, UST_PROZ) VALUES (90002, '4110', 1, 10)",
    };
    for (const char* sql : stammdaten)
        fb::testing::execute(db, QString::fromUtf8(sql));
    fb::testing::execute(
        db,
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (100000 + :I, 'Kunde ' || :I, 90001, 1); "
            "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (100000 + :I, 'K' || :I, 100000 + :I); "
            "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (100000 + :I, 'A' || :I, "
            "'K' || :I, 100000 + :I, 'J'); "
            "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, PREISKLASSE) VALUES (100000 + :I, "
            "'A' || :I, 2026, 'K' || :I, 100000 + :I, 0); "
            "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (100000 + :I, 'A' || :I, 2026, "
            "0); "
            "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP) VALUES (100000 + "
            ":I, "
            "'A' || :I, 2026, '2026-05-04', 'A', 2); "
            "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, ERLEDIGTID, ISBRUTTO, "
            "BISMONAT) VALUES (100000 + :I, 2026, 'A' || :I, 'K' || :I, 0, 2, 2, 100000 + :I, 0, 5); "
            "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIFTYP, BEZEICHNUNG, HLPREIS, NLPREIS, ANZAHL, "
            "ZUSCHLAG, STK, GM, LFDNR) VALUES (200000 + :I, 100000 + :I, 90001, 0, 'Reinigung', 80, 0, 1, 0, "
            "1, 0, 1); "
            "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIFTYP, BEZEICHNUNG, HLPREIS, NLPREIS, ANZAHL, "
            "ZUSCHLAG, STK, GM, LFDNR) VALUES (300000 + :I, 100000 + :I, 90002, 0, 'Messung', 40, 0, 1, 0, "
            "1, 0, 2); "
            "I = I + 1; END END")
            .arg(anzahl));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("auftragbench.fdb"));
    std::printf("Filling %d done orders of two lines ...\n", kAuftraege);
    anlegen(temp.db(), kAuftraege);

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    QTemporaryDir logs;
    TDMErrorHandling::SetLogFolderFunction([&logs] { return logs.path(); });
    std::unique_ptr<TDMErrorHandling> errors(CreateDataModule<TDMErrorHandling>());
    errors->SetTransaction(&connection->Transaction());
    int meldungen = 0;
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        ++meldungen;
        std::printf("message: %s\n", qPrintable(text));
        return int(mrOk);
    });
    SetOptionDirect(1, 2026);
    SetOptionDirect(104, 2026);
    RegisterReportModules();
    // the run's result goes to a window that only notes it
    struct Anzeige : IAuftragVerrechnetAnzeige
    {
        void Zeigen(const TAuftragVerrechnetErgebnis&, const QStringList&) override {}
    };
    RegisterAuftragVerrechnetAnzeige(QStringLiteral("TMSAuftragVerrechnet"),
                                     [](QWidget*) -> IAuftragVerrechnetAnzeige* { return new Anzeige; });

    std::unique_ptr<TDMFRAuftrag> modul(
        dynamic_cast<TDMFRAuftrag*>(CreateModuleOfClass(QStringLiteral("TDMFRAuftrag"), nullptr)));
    modul->ClearParams();
    modul->OpenAll();

    QElapsedTimer timer;
    timer.start();
    modul->Verrechnen(0, false, QDate(2026, 6, 30), QDate(2026, 7, 14));
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;

    const QVariantList pruefung = fb::testing::firstColumn(
        temp.db(),
        QStringLiteral("SELECT COUNT(*) FROM AUFTRAG WHERE STATUS = 6 AND RECHNUNGID IS NOT NULL"));
    std::printf("%d orders billed through \"Alle verrechnen\" in %.2f s: %.1f orders/s (aim: under 30 s), "
                "errors %d, invoice sum %s, messages %d\n",
                modul->AnzahlVerrechnet, sekunden, modul->AnzahlVerrechnet / sekunden, modul->AnzahlFehler,
                qPrintable(modul->Rechnungssumme.format(2)), meldungen);
    for (const QString& zeile : modul->ErrorLog)
        std::printf("  %s\n", qPrintable(zeile));
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig =
        modul->AnzahlVerrechnet != kAuftraege || pruefung.value(0).toInt() != kAuftraege;
    if (unvollstaendig) std::printf("Rechnungen nicht geschrieben\n");
    if (!BenchSmall() && sekunden >= 30) std::printf("MISSED: the run took 30 s or more\n");
    modul.reset();
    UnregisterReportModules();
    errors.reset();
    SetMessageDlgFunction(nullptr);
    TDMErrorHandling::SetLogFolderFunction(nullptr);
    return unvollstaendig ? 1 : 0;
}
