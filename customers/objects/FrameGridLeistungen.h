#pragma once

#include "shell/windows/FrameBasis.h"

#include <QDialog>
#include <QVariant>

class QPushButton;
class TFRLeistungEingabe;
class TZPDataSource;

// "Eingabe Leistung": the fields of the current quick-entry row. OK posts the row, Cancel and any other
// way of closing throw its edits away.
class TFOInputLeistung : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOInputLeistung)

public:
    explicit TFOInputLeistung(QWidget* owner = nullptr);
    ~TFOInputLeistung() override;

    TFRLeistungEingabe* FRLeistung1 = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbruch = nullptr;

    void done(int result) override;
};

// The active service items of one property in a grid: a click in a month column ("KZ1".."KZ12")
// switches that month, rows planned on the appointment's day are bold, insert and edit open the input
// window.
class TFRGridLeistungen : public TFRGridBasis
{
    Q_OBJECT

public:
    explicit TFRGridLeistungen(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRGridLeistungen"));
    ~TFRGridLeistungen() override;

    // SRGrid to the module's TAMaster, SRTarif to its TATarif; the input window's frame to the same
    // service, tariff, fuel and difficulty data sets.
    void BindDataSources() override;
    void InsertRecord() override;
    void EditRecord() override;
    // The click on a cell of the 0-based column.
    void GridCellClick(int Column);

    TZPDataSource* SRTarif = nullptr;
    // Created on first use, owned by the frame.
    TFOInputLeistung* InputLeistung();

private:
    TFOInputLeistung* m_input = nullptr;
};
