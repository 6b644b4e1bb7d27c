#pragma once

#include "shell/loadlist/FormBasisLoadDetailObjekte.h"

#include <QDate>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class TDMArbeitsEinteilung;
class TUpDown;
class TZPCalendar;
class TZPDataSource;
class TZPDBGrid;
class TZPLookupEdit;

// "Einteilung von Sonderarbeiten": the kind of work (appointment type and description), a day in the
// employee's year calendar, a time and a duration; "Einteilen" plans the current object (or the selected
// ones) and moves the time on, "Nicht Einteilen" removes the plan. The save writes the appointments.
class TFOArbeitseinteilung : public TFOBasisLoadDetailObjekte
{
    Q_OBJECT

public:
    explicit TFOArbeitseinteilung(QWidget* owner = nullptr,
                                  const QString& name = QStringLiteral("FOArbeitseinteilung"));
    ~TFOArbeitseinteilung() override;

    static const QString kKeinTag;

    // Today; tests put in their own day.
    std::function<QDate()> Heute = [] { return QDate::currentDate(); };

    QLabel* LblDatum = nullptr;
    TZPLookupEdit* EDBezeichnung = nullptr;
    QCheckBox* CBBezeichnung = nullptr;
    TZPLookupEdit* EDTermintyp = nullptr;
    QCheckBox* CBTermintyp = nullptr;
    QComboBox* EDUhrzeit = nullptr;
    QLineEdit* EDDauer = nullptr;
    TUpDown* UDDauer = nullptr;
    QLineEdit* EDPeriode = nullptr;
    QPlainTextEdit* EDText = nullptr;
    TZPCalendar* Kalender = nullptr;
    QListWidget* LBListe = nullptr;
    TZPDBGrid* GridArbeit = nullptr;
    TZPDataSource* SREingabe = nullptr;
    TZPDataSource* SRTermintyp = nullptr;

    TDMArbeitsEinteilung* GetEinteilungModule() const;
    // The chosen day; invalid while none is chosen.
    QDate PlanTag() const { return m_planTag; }

    void DataModuleChanged() override;
    void RefreshData() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void MitarbeiterChanged() override;
    void CheckEingabe(int Kind) override;
    QList<QPair<QString, QString>> ObjektColumns() const override;

    void SetPlandatum(const QDate& Tag);
    void KalenderFocusDay(int Month, int Day);
    void EDTermintypChange();
    void EDBezeichnungChange();
    void CBTermintypClick();
    void EDDatumChange();
    void EDDatumExit();
    void EDPeriodeChange();
    void GridArbeitPaintColumnCell(int Column, QColor& Background, QColor& Font);
    void SRSonderarbeitDataChange();
    // The time of EDUhrzeit; midnight when the text is no time.
    QTime Uhrzeit() const;

protected:
    void FormStorageAfterRestorePlacement() override;

private:
    void saveStoredValues();
    int arbeitsjahr() const;

    TDMArbeitsEinteilung* m_modul = nullptr;
    QDate m_planTag;
    bool m_refreshed = false;
};

// Registers "TFOArbeitseinteilung" with the window factory.
void RegisterArbeitseinteilungWindow();
void UnregisterArbeitseinteilungWindow();
