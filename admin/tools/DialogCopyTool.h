#pragma once

#include "shell/windows/FormVater.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TDMCopyTool;
class TZPMessageSource;
struct TZPMessage;

// "Anlagedaten in ein anderes Objekt kopieren": the copy tool's non-modal window. It shows the choice
// the appliance module made, asks the object window (over the bus) for the source, the target and the
// flues and fireplaces, and runs the copy or move.
class TDlgCopyTool : public TFOVater
{
    Q_OBJECT

public:
    explicit TDlgCopyTool(QWidget* owner = nullptr);
    ~TDlgCopyTool() override;

    void SetCopyTool(TDMCopyTool* Module);
    void RefreshView();
    int Mode() const;
    void SetMode(int Mode);

    QGroupBox* RGModus = nullptr;
    QRadioButton* RBModus[4] = {};
    QPlainTextEdit* MemoInfo = nullptr;
    QWidget* PNAuswahl = nullptr;
    QListWidget* LVAnlagen = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnClear = nullptr;
    QWidget* PNEdit = nullptr;
    QLineEdit* EDNeueNr = nullptr;
    QLabel* LblAnFang = nullptr;
    QLineEdit* EDAnFang = nullptr;
    QLabel* LblQuelle = nullptr;
    QLabel* LblZiel = nullptr;
    QLabel* LblPartei = nullptr;
    QPushButton* BtnZiel = nullptr;
    QPushButton* BtnQuelle = nullptr;
    QPushButton* BtnAction = nullptr;
    TZPMessageSource* ZPSource = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void itemClicked(QListWidgetItem* Item);
    void execute();
    void sourceMessage(TZPMessage& Mess);

    QPointer<TDMCopyTool> m_module;
};
