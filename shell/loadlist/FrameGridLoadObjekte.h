#pragma once

#include "shell/search/FrameGridSerienbrief.h"

#include <QColor>

// The caption colours of the classic desktop scheme, which the lists use as text colours: they stay
// readable on white rows whatever the desktop's theme is.
QColor ActiveCaptionColor();
QColor InactiveCaptionColor();

// The object list of the loading windows: the serial-letter grid with previous, next and a price
// refresh, and the row colours by recording state.
class TFRGridLoadObjekte : public TFRGridSerienbrief, public ILoadObjekteFrame
{
    Q_OBJECT

public:
    explicit TFRGridLoadObjekte(QWidget* parent = nullptr);
    ~TFRGridLoadObjekte() override;

    // Both grid interfaces answer with the serial-letter grid.
    QWidget* FrameWidget() override { return this; }
    TZPXDBGrid* GridMaster() override { return TFRAuswahlGrid::GridMaster(); }
    data::DataSource* SRMaster() override { return TFRAuswahlGrid::SRMaster(); }
    void OpenCurrentRecord() override { TFRAuswahlGrid::OpenCurrentRecord(); }
    void SBAuswahlClick() override { TFRAuswahlGrid::SBAuswahlClick(); }
    void SBEntfernenClick() override { TFRAuswahlGrid::SBEntfernenClick(); }
    void BtnLocateClick() override { TFRAuswahlGrid::BtnLocateClick(); }
    void BtnPoolClick() override { TFRAuswahlGrid::BtnPoolClick(); }
    void BtnPoolSelectedClick() override { TFRAuswahlGrid::BtnPoolSelectedClick(); }
    void BtnSerienbriefClick() override { TFRGridSerienbrief::BtnSerienbriefClick(); }
    void BtnOutlookClick() override { TFRGridSerienbrief::BtnOutlookClick(); }

    void BtnNextClick() override;
    void BtnBackClick() override;
    // The text colour of an object row by its recording state (GEKEHRT).
    virtual void GridMasterPaintColumnCell(int Column, QColor& Background, QColor& Font);
    // The colour of a state; invalid for a state that keeps the grid's colour.
    static QColor GekehrtFarbe(int Gekehrt);

    TZPBitBtn* BtnBack() const { return m_btnBack; }
    TZPBitBtn* BtnNext() const { return m_btnNext; }
    TZPBitBtn* BtnAktualisieren() const { return m_btnAktualisieren; }

private:
    TZPBitBtn* m_btnBack;
    TZPBitBtn* m_btnNext;
    TZPBitBtn* m_btnAktualisieren;
};

// Registers the frame as "TFRGridLoadObjekte", the list of the grid windows.
void RegisterLoadObjekteGrid();
void UnregisterLoadObjekteGrid();
