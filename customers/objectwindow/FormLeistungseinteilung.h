#pragma once

#include "shell/loadlist/FormBasisLoadDetailObjekte.h"

#include <QColor>
#include <QDate>
#include <QTime>
#include <functional>
#include <memory>

class ILeistungsEinteilung;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TUpDown;
class TZPBitBtn;
class TZPCalendar;
class TZPDBGrid;

namespace data {
class DataSet;
}

// The colours of a service row's cell: swept services in the active caption colour, a due service
// processed but not OK in red, a due one not yet processed in the window text colour, one not due in
// grey; the month column being planned ("KZ" + EINTEILMONAT) on $C0DCC0.
struct TLeistungFarbe
{
    QColor Font;
    QColor Background; // invalid: the grid's
};
TLeistungFarbe LeistungFarbe(data::DataSet& Leistung, const QString& ColumnField, const QPalette& Palette);

// "Einteilung von Kehrleistungen": a day in the year calendar (or typed "ddmm"), an employee and a start
// time; "Einteilen" (the day-list base's BtnOK) assigns the current property's due services to that day and
// moves the time on by the property's work time, "Termin löschen" (BtnCancel) removes the assignment. The
// loading of the day list, the object list, the state filter and the exchange files come from the base;
// the assigning belongs to the assignment module, which the window reaches through ILeistungsEinteilung.
class TFOLeistungseinteilung : public TFOBasisLoadDetailObjekte
{
    Q_OBJECT

public:
    // Without a module the window makes "TDMLeistungsEinteilung" by class name and owns it. A module that
    // is a data module as well becomes the window's data module, so the base's loading reaches it.
    explicit TFOLeistungseinteilung(QWidget* owner = nullptr, ILeistungsEinteilung* Modul = nullptr);
    ~TFOLeistungseinteilung() override;

    // The serial-letter script of the object list.
    static constexpr int kListenScript = 102;

    // Today; tests put in their own day.
    std::function<QDate()> Heute = [] { return QDate::currentDate(); };

    TZPCalendar* Kalender = nullptr;
    QLabel* LblDatum = nullptr;
    QListWidget* LBListe = nullptr;
    QLineEdit* EDPlandatum = nullptr;
    TUpDown* UDDatum = nullptr;
    QComboBox* EDUhrzeit = nullptr;
    QComboBox* EDMitarbeiter = nullptr;
    TUpDown* UDMitarbeiter = nullptr;
    TZPBitBtn* BtnMonatLinks = nullptr;
    TZPBitBtn* BtnMonatRechts = nullptr;
    QCheckBox* CBKehrungVerschieben = nullptr;
    QCheckBox* CBPlanleistungVerschieben = nullptr;
    QCheckBox* CBNichtFaellig = nullptr;
    TZPDBGrid* GridLeistung = nullptr;

    ILeistungsEinteilung* Modul() const { return m_modul; }
    QDate PlanTag() const { return m_planTag; }
    // The last input check failed; a run over several selected objects stops.
    bool EingabeFehler() const { return RunAbbrechen; }

    void RefreshData() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void ZPSourceMessage(TZPMessage& Mess) override;
    void MitarbeiterChanged() override;
    // Kind 1 assigns the current property's services to the planned day, kind 2 removes them; a failed
    // check sets RunAbbrechen.
    void CheckEingabe(int Kind) override;

    void SetPlanTag(const QDate& Datum);
    // The "ddmm" text in the working year, a year on when it has passed.
    void EDPlandatumExit();
    void UDDatumClick(int Delta);
    void UDMitarbeiterClick(int Delta);
    void EDMitarbeiterChange();
    void VerschiebenClick(QObject* Sender);
    void KalenderFocusDay(int Month, int Day);
    // Leaving the day-list date: the base hands it to the module, then it becomes the planned day.
    void EDDatumExit();
    QTime Uhrzeit() const;

public slots:
    // Leaving the base's employee frame: its employee goes into the employee box.
    void FRMitarbeiterExit();

private:
    void zeigeMitarbeiter();
    void ladeKalender();
    int arbeitsjahr() const;

    ILeistungsEinteilung* m_modul = nullptr;
    QObject* m_eigenesModul = nullptr;
    QDate m_planTag;
    bool m_refreshed = false;
};

// Registers "TFOLeistungseinteilung" with the window factory.
void RegisterLeistungseinteilungWindow();
void UnregisterLeistungseinteilungWindow();
