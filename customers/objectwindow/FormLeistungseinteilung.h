#pragma once

#include "shell/windows/FormBasisMain.h"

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
class TZPDataSource;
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
// time; "Einteilen" assigns the current property's due services to that day and moves the time on by
// the property's work time. The loading of the day list and the assigning belong to the assignment
// module.
class TFOLeistungseinteilung : public TFOBasisMain
{
    Q_OBJECT

public:
    // Without a module the window makes "TDMLeistungsEinteilung" by class name.
    explicit TFOLeistungseinteilung(QWidget* owner = nullptr, ILeistungsEinteilung* Modul = nullptr);
    ~TFOLeistungseinteilung() override;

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
    TZPBitBtn* BtnEinteilen = nullptr;
    TZPBitBtn* BtnTerminLoeschen = nullptr;
    TZPDataSource* SRLeistung = nullptr;
    TZPDBGrid* GridLeistung = nullptr;

    ILeistungsEinteilung* Modul() const { return m_modul; }
    QDate PlanTag() const { return m_planTag; }
    // The last input check failed.
    bool EingabeFehler() const { return m_eingabeFehler; }

    void RefreshData() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void ZPSourceMessage(TZPMessage& Mess) override;
    virtual void MitarbeiterChanged();
    // Kind 1 assigns the current property's services to the planned day, kind 2 removes them; false
    // when the check failed.
    virtual bool CheckEingabe(int Kind);

    void SetPlanTag(const QDate& Datum);
    // The "ddmm" text in the working year, a year on when it has passed.
    void EDPlandatumExit();
    void UDDatumClick(int Delta);
    void UDMitarbeiterClick(int Delta);
    void EDMitarbeiterChange();
    void VerschiebenClick(QObject* Sender);
    void KalenderFocusDay(int Month, int Day);
    QTime Uhrzeit() const;

private:
    void zeigeMitarbeiter();
    int arbeitsjahr() const;

    ILeistungsEinteilung* m_modul = nullptr;
    QDate m_planTag;
    bool m_refreshed = false;
    bool m_eingabeFehler = false;
};
