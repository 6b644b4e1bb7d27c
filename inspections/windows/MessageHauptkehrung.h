#pragma once

#include "shell/windows/MessageVater.h"

#include <QPoint>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QRadioButton;
class TZPBitBtn;
class TZPDataSource;
class TZPListBox;
class TZPLookupEdit;

// "Hauptkehrungsmonate": how the route planning places the main sweep of each property in the year,
// either by the priority order of the twelve months or by the first sweep month of a tariff. The dialog
// only collects the choice; the caller keeps it, so that the order stays for the next use.
class TMSHauptkehrung : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSHauptkehrung)

public:
    explicit TMSHauptkehrung(QWidget* parent = nullptr);
    ~TMSHauptkehrung() override;

    void RBTarifClick();
    void LBHKMonateStartDrag();
    void LBHKMonateDragOver();
    // Point in the list's coordinates.
    void LBHKMonateDragDrop(const QPoint& Punkt);
    void BtnOKClick();

    // Month numbers 1..12 in the order of the list, top first, as of the last OK.
    const std::array<int, 12>& Monate() const { return m_monate; }

    QLabel* LBTitle = nullptr;
    QRadioButton* RBTarif = nullptr;
    QRadioButton* RBMonate = nullptr;
    QFrame* PAMonate = nullptr;
    TZPListBox* LBHKMonate = nullptr;
    QFrame* PATarif = nullptr;
    TZPDataSource* SRTarif = nullptr;
    TZPLookupEdit* EDTarif = nullptr;
    QCheckBox* CBOverwrite = nullptr;
    TZPBitBtn* BtnOK = nullptr;
    TZPBitBtn* BtnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_dragIndex = -1;
    std::array<int, 12> m_monate{};
};

// Makes the dialog available to the route planning under its class name.
void RegisterTMSHauptkehrung();
