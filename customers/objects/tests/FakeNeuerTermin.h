#pragma once
// The appointment dialog "TMSTermin" answered with OK: the date, time and text a test set beforehand,
// employee "M", a fixed main-sweep appointment from 8:00 to 9:00.

#include "customers/objects/ObjektLeistungSeams.h"
#include "foundation/errors/MessageDlg.h"

#include <QDateTime>
#include <QString>

class TFakeNeuerTermin : public INeuerTerminDialog
{
public:
    static inline QDateTime datum;
    static inline QString text;
    void SetMitarbeiterListe(const QStringList&) override {}
    void SetMitarbeiter(const QString&) override {}
    void SetBezugsMonat(int) override {}
    void SetZeiten(const QVariant&, const QVariant&) override {}
    int Execute() override { return mrOk; }
    QDate GetTerminDatum() const override { return datum.date(); }
    QDateTime GetTerminDatumZeit() const override { return datum; }
    bool FixeUhrzeit() const override { return true; }
    bool Hauptkehrung() const override { return true; }
    QString Text() const override { return text; }
    QString Mitarbeiter() const override { return QStringLiteral("M"); }
    QVariant VonZeit() const override { return 800; }
    QVariant BisZeit() const override { return 900; }
};
