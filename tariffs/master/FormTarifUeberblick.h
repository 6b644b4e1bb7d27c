/*
 * Declares a main-type window that holds its data module, two data sources and its controls as raw
 * pointers and hands most of them out through accessors. Set-up runs through the three overrides
 * of the base class. The button handlers and ListenAbgleichen are public, so other code can run
 * these steps without a click. The component types are only forward-declared: whoever calls a
 * method on what an accessor returns must include that type's header.
 */
#pragma once

#include "shell/windows/FormBasisMain.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QWidget;
class TDMTarifUeberblick;
class TFRAuswahlGrid;
class TFRGridLeistungen;
class TZPAppStorage;
class TZPDataSource;
class TZPLookupEdit;
class TZPXDBGrid;

// "Verwendete Tarife - Überblick": the tariffs the sweep book of a year uses, the objects and services
// behind a row, and the replacement of their tariff number; saved and undone with the window.
class TFOTarifUeberblick : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOTarifUeberblick(QWidget* owner = nullptr);
    ~TFOTarifUeberblick() override;

    void AfterConstruction() override;
    void InitControls() override;
    void DataModuleChanged() override;

    void BtnAnzeigenClick();
    void BtnErsetzenClick();
    // Opens and shows the lists after the two check boxes.
    void ListenAbgleichen();

    // The accessors return the stored pointer itself. Their const protects only the window's own
    // members, so a caller can still change the control or module behind it, and gets null as long
    // as the member has not been assigned.
    TDMTarifUeberblick* Module() const { return m_dm; }
    QSpinBox* EDJahr() const { return m_edJahr; }
    QPushButton* BtnAnzeigen() const { return m_btnAnzeigen; }
    QCheckBox* CBObjekte() const { return m_cbObjekte; }
    QCheckBox* CBLeistungen() const { return m_cbLeistungen; }
    TZPXDBGrid* GridTarif() const { return m_gridTarif; }
    TFRAuswahlGrid* FRObjekte() const { return m_frObjekte; }
    TFRGridLeistungen* FRLeistungen() const { return m_frLeistungen; }
    QCheckBox* CBAlleLeistungen() const { return m_cbAlleLeistungen; }
    QWidget* PAErsetzen() const { return m_paErsetzen; }
    TZPLookupEdit* EDTarif() const { return m_edTarif; }
    QPushButton* BtnErsetzen() const { return m_btnErsetzen; }
    QCheckBox* CBAlleObjekte() const { return m_cbAlleObjekte; }
    QPlainTextEdit* Warnung() const { return m_warnung; }

private:
    // Each pointer starts as null, so code that may run before set-up has to test it first.
    TDMTarifUeberblick* m_dm = nullptr;
    TZPDataSource* m_srMaster = nullptr;
    TZPDataSource* m_srTarif = nullptr;
    QSpinBox* m_edJahr = nullptr;
    QPushButton* m_btnAnzeigen = nullptr;
    QCheckBox* m_cbObjekte = nullptr;
    QCheckBox* m_cbLeistungen = nullptr;
    TZPXDBGrid* m_gridTarif = nullptr;
    TZPAppStorage* m_gridStorage = nullptr;
    TFRAuswahlGrid* m_frObjekte = nullptr;
    QWidget* m_paLeistungen = nullptr;
    TFRGridLeistungen* m_frLeistungen = nullptr;
    QCheckBox* m_cbAlleLeistungen = nullptr;
    QWidget* m_paErsetzen = nullptr;
    TZPLookupEdit* m_edTarif = nullptr;
    QPushButton* m_btnErsetzen = nullptr;
    QCheckBox* m_cbAlleObjekte = nullptr;
    QPlainTextEdit* m_warnung = nullptr;
    QStackedWidget* m_rechts = nullptr;
    QSplitter* m_listen = nullptr;
    // Starts false for each new window; no accessor exposes it.
    bool m_angezeigt = false;
};

void RegisterTFOTarifUeberblick();
