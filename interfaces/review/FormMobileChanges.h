#pragma once

#include "shell/windows/FormBasisMain.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;
class TDBText;
class TDMMobileChanges;
class TFOFilterMobileChanges;
class TFRLeistung;
class TZPDataSource;
class TZPXDBGrid;

// "MobileVexa Änderungen": the changes the mobile devices reported, the record each one concerns on a
// page of its own, acknowledging one or all of them (deleting what a delete request names when asked)
// and the filter dialog. Everything is saved or undone with the window.
class TFOMobileChanges : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOMobileChanges(QWidget* owner = nullptr);
    ~TFOMobileChanges() override;

    void InitControls() override;
    void DataModuleChanged() override;
    void OptionChanged(int Number, const QVariant& Value) override;

    // "Quittieren" / "Alle quittieren"
    void BtnOkClick();
    void BtnAlleOkClick();
    // Moves an open property window to the change's property.
    void BtnObjektLocateClick();
    // Offers the stems of the rows now listed and shows the filter dialog.
    void BtnFilterClick();
    // The page of the current change's record.
    void ShowDetailPage();

    TDMMobileChanges* Module() const { return m_dm; }
    // The page for a kind of record (the TABID the module resolved, 0 for the empty page).
    QWidget* PageFor(int TabID) const;

    TZPXDBGrid* GridMaster = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnAlleOk = nullptr;
    QCheckBox* CBDelete = nullptr;
    QPushButton* BtnObjektLocate = nullptr;
    QPushButton* BtnFilter = nullptr;
    QStackedWidget* PageControl = nullptr;
    QWidget* TSLeer = nullptr;
    QWidget* TSLeistung = nullptr;
    QWidget* TSFeuerstaette = nullptr;
    QWidget* TSRauchfang = nullptr;
    QWidget* TSMangel = nullptr;
    QWidget* TSInfo = nullptr;
    QWidget* TSPartei = nullptr;
    QWidget* TSTermin = nullptr;
    TFRLeistung* FRLeistung = nullptr;
    // The kind of change and the table, as the office reads them.
    QLabel* LblState = nullptr;
    QLabel* LblTabelle = nullptr;
    TFOFilterMobileChanges* Filter = nullptr;

    // The shown texts of a STATE and a TABNAME.
    static QString StateText(int State);
    static QString TabellenText(const QString& TabName);

private:
    void acknowledge(bool All);
    void updateHeader();

    TDMMobileChanges* m_dm = nullptr;
    TZPDataSource* m_srMaster = nullptr;
    // The appointment page shows an appointment or a task.
    TZPDataSource* m_srTermin = nullptr;
    QList<TZPDataSource*> m_pageSources;
};

void RegisterTFOMobileChanges();
