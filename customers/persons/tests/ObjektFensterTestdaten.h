#pragma once

// What the object window tests share: the property rows of their fixtures and a desktop that only
// writes down what it was asked to open.

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/shell/Shell.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

// Records what the desktop would open; answers with succeed.
class TObjektTestShell : public ShellBackend
{
public:
    bool openUrl(const QUrl& url) override
    {
        urls << url;
        return succeed;
    }
    QList<QUrl> urls;
    bool succeed = true;
};

// The program-wide settings of an object window test while it lives: the options the test keeps in its
// map (read as they are when asked), the clock at 15 March 2024 9:00 and the years archived up to 2020.
// At its end the option reader, the clock and the login role are cleared and the archived years put back.
class TObjektFensterUmgebung
{
public:
    explicit TObjektFensterUmgebung(const QMap<int, QString>& Optionen)
        : m_archiviertBis(GetArchivedUntilYear())
    {
        SetOptionTextReader([&Optionen](int nummer) { return Optionen.value(nummer); });
        SetProgramClock([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 0)); });
        SetArchivedUntilYear(2020);
    }
    ~TObjektFensterUmgebung()
    {
        SetProgramClock(nullptr);
        SetArchivedUntilYear(m_archiviertBis);
        SetConnectionCredentials(QString(), QString());
        SetOptionTextReader(nullptr);
    }
    TObjektFensterUmgebung(const TObjektFensterUmgebung&) = delete;
    TObjektFensterUmgebung& operator=(const TObjektFensterUmgebung&) = delete;

private:
    int m_archiviertBis;
};

// A property of a fixture: its occupant (PERSON ID), the property (OBJEKT ID, swept, year 2024), its
// customer (KUNDE ID + 100000) and its row of 2024 (OBJEKT_JAHR ID + 200000). Further columns are given as
// name and SQL literal.
struct TTestObjekt
{
    using Spalten = QList<QPair<QString, QString>>;
    int ID = 0;
    QString Nummer;
    QString Kunde;
    Spalten Person;
    Spalten Objekt;
    Spalten Jahr;

    QStringList Statements() const
    {
        auto namen = [](const Spalten& s) {
            QString t;
            for (const auto& p : s)
                t += QStringLiteral(", ") + p.first;
            return t;
        };
        auto werte = [](const Spalten& s) {
            QString t;
            for (const auto& p : s)
                t += QStringLiteral(", ") + p.second;
            return t;
        };
        const QString id = QString::number(ID);
        return {
            QStringLiteral("INSERT INTO PERSON (ID%1) VALUES (%2%3)").arg(namen(Person), id, werte(Person)),
            QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR%1) VALUES "
                           "(%2, '%3', '%4', %2, 'J', 2024%5)")
                .arg(namen(Objekt), id, Nummer, Kunde, werte(Objekt)),
            QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (%1, '%2', %3)")
                .arg(QString::number(ID + 100000), Kunde, id),
            QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER%1) VALUES "
                           "(%2, '%3', 2024, '%4', %5%6)")
                .arg(namen(Jahr), QString::number(ID + 200000), Nummer, Kunde, id, werte(Jahr))};
    }
};

// Shows an object window on its module as the program does: the options to both, the module's data sets
// opened (Binden: then handed to the window), the window on the bus and shown (at the given size; an
// invalid size leaves it the size it gives itself), the property with the number current. False when
// there is no such property.
template <class W, class M>
bool ObjektFensterZeigen(W& Fenster, M& Modul, bool Binden, const QMap<int, QString>& Optionen,
                         TZPMessageHandler* Bus, QSize Groesse, const QString& Nummer)
{
    for (auto it = Optionen.cbegin(); it != Optionen.cend(); ++it)
        Modul.OptionChanged(it.key(), it.value());
    Modul.OpenDataSets();
    if (Binden) Fenster.SetDataModule(&Modul);
    for (auto it = Optionen.cbegin(); it != Optionen.cend(); ++it)
        Fenster.OptionChanged(it.key(), it.value());
    Fenster.ZPSource()->SetMessageHandler(Bus);
    if (Groesse.isValid()) Fenster.resize(Groesse);
    Fenster.show();
    if (!Modul.TAMaster->Locate(QStringLiteral("NUMMER"), Nummer)) return false;
    Fenster.SyncControls();
    return true;
}
