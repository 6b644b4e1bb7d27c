#pragma once

#include "shell/windows/FormVater.h"

class TFRMangel;

// "Mangeldetails": the defect frame of the window that opens it (the fire inspection window binds it
// to its defect module). Its sources work while the window is active; the heights of the remedy panel
// and of the law memo are kept with the placement.
class TFOMangelDetail : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOMangelDetail(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOMangelDetail"));
    ~TFOMangelDetail() override;

    TFRMangel* FRMangel = nullptr;

    void AfterConstruction() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void FormStorageAfterRestorePlacement() override;

private:
    void setSourcesActive(bool Active);
    void storeHeights();
};

void RegisterTFOMangelDetail();
