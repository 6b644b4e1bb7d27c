#pragma once

#include "customers/objects/ObjektLeistungSeams.h"
#include "shell/windows/MessageVater.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class QCheckBox;
class TZPBitBtn;
class TZPDataSource;
class TZPLookupEdit;
class TZPMaskEdit;
class TZPMemo;
class TZPTimeComboBox;

// "Neuer Termin": the day and month of a sweep appointment, its employee, the text for the work list,
// the time window, "Fixe Uhrzeit" and "Hauptkehrung". The year of the day follows from the reference
// month (a January day entered for a November appointment is in the next year). "OK" enters the
// planned appointment (1), "Erledigt" marks it done (6), "Löschen" deletes it (5).
class TMSTermin : public TMSVater, public INeuerTerminDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSTermin)

public:
    explicit TMSTermin(QWidget* parent = nullptr);
    ~TMSTermin() override;

    // The month by which the year of the entered day is chosen; 0 for none.
    void SetBezugsMonat(int Monat) override;
    int BezugsMonat() const { return m_bezugsMonat; }
    // The working year; with a reference month the year that day-month text falls in around it.
    int GetTerminJahr(const QString& TagMonat) const;
    // The entered day in its year; invalid when the text is no day.
    QDate GetTerminDatum() const override;
    // The same with the from-time when one is chosen.
    QDateTime GetTerminDatumZeit() const override;

    // OK and "Erledigt" need a valid day: otherwise a message and the dialog stays open.
    void done(int Result) override;

    // INeuerTerminDialog
    void SetMitarbeiterListe(const QStringList& Liste) override;
    void SetMitarbeiter(const QString& Mitarbeiter) override;
    void SetZeiten(const QVariant& VonZeit, const QVariant& BisZeit) override;
    void SetTermin(const QDateTime& Datum, const QString& Text, bool Hauptkehrung, bool FixeUhrzeit) override;
    int Execute() override;
    bool FixeUhrzeit() const override;
    bool Hauptkehrung() const override;
    QString Text() const override;
    QString Mitarbeiter() const override;
    QVariant VonZeit() const override;
    QVariant BisZeit() const override;

    TZPMaskEdit* EDDatum = nullptr;
    TZPLookupEdit* EDMitarbeiter = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    TZPMemo* METext = nullptr;
    TZPTimeComboBox* EDVonZeit = nullptr;
    TZPTimeComboBox* EDBisZeit = nullptr;
    QCheckBox* CBFix = nullptr;
    QCheckBox* CBHauptkehrung = nullptr;
    TZPBitBtn* BtnOK = nullptr;
    TZPBitBtn* BtnErledigt = nullptr;
    TZPBitBtn* BtnLoeschen = nullptr;
    TZPBitBtn* BtnAbbruch = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_bezugsMonat = 0;
};

// Registers "TMSTermin" for the object window.
void RegisterTMSTermin();
