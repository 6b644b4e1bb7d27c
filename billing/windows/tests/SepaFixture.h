#pragma once

// The SEPA mandates and the IBAN conversion on a fresh database per test: the program's connection,
// error module and bus, the billing windows registered as the program registers them, message boxes that
// note their texts, and two customers with persons, addresses and places: "K1" (Maria Huber, payment by
// bank collection) and "K2" (Josef Gruber).
#include "billing/windows/BillingWindowsClasses.h"
#include "billing/windows/tests/KontoFensterFixture.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/persons/SepaMandatSeam.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/firebird/Transaction.h"

#include <QProcess>
#include <QStandardPaths>

class SepaFixture : public KontoFensterFixture
{
public:
    QList<QVariant> located;
    std::unique_ptr<QObject> recorder;

    void SetUp() override
    {
        KontoFensterFixture::SetUp();
        for (const char* sql : {
                 "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (5001, '4020', 'Linz', 'A')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (5011, 'Hauptstraße', 5001)",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (5012, 'Landstraße', 5001)",
                 "INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1, ADRESSE, HNR, HNRTXT) VALUES (5021, 'Mag.', "
                 "'Maria', 'Huber', 5011, 12, 'a')",
                 "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (5022, 'Josef', 'Gruber', "
                 "5012, 3)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (5031, 'K1', 5021, '1')",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (5032, 'K2', 5022, '1')",
             })
            exec(sql);
        recorder = std::make_unique<QObject>();
        auto* source = new TZPMessageSource(recorder.get(), &bus);
        source->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_LOCATE) located << m.Value;
        });
    }
    void TearDown() override
    {
        recorder.reset();
        UnregisterModuleClass(QStringLiteral("TDMSepaMandat"));
        RegisterNeighbour<ISepaMandatDialog>(QStringLiteral("TDLGSepaMandat"), {});
        UnregisterWindowClass(QStringLiteral("TFOIbanKonvertierung"));
        KontoFensterFixture::TearDown();
    }

    QVariantList column(const char* sql)
    {
        return fb::testing::firstColumn(temp->db(), QString::fromUtf8(sql));
    }
    QVariant one(const char* sql) { return column(sql).value(0); }
    QVariant one(const QString& sql) { return fb::testing::firstColumn(temp->db(), sql).value(0); }
    // The values of the first row of a select, as committed.
    QVariantList row(const QString& sql)
    {
        fb::Transaction tr(temp->db());
        tr.start();
        const QVariantList values = fb::testing::seenIn(temp->db(), tr, sql);
        tr.commit();
        return values;
    }

    // The Debian python3 with its packages (the oracles of python3-stdnum); empty when there is none.
    static QString python()
    {
        const QString system = QStringLiteral("/usr/bin/python3");
        if (QFile::exists(system)) return system;
        return QStandardPaths::findExecutable(QStringLiteral("python3"));
    }
    // What the python program prints for the arguments.
    static QString runPython(const QString& program, const QStringList& arguments)
    {
        QProcess p;
        p.start(python(), QStringList{QStringLiteral("-c"), program} + arguments);
        if (!p.waitForFinished(60000)) return QString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};
