#pragma once

#include "shell/search/FrameAuswahlGrid.h"
#include "shell/windows/FormBasis.h"

class QLabel;
class QPlainTextEdit;
class TDMSMS;
class TZPBitBtn;
class TZPDBText;
class TZPMemo;
class TZPRadioBox;
class TZPXDBGrid;

namespace data {
class DataSource;
}

// "SMS-Versand": the recipient list, the message with its preview and length counter, the choice of
// phone numbers, the SMS credit, and sending to one or all recipients. Other windows hand over their
// rows through the seam ISmsWindow.
class TFOSms : public TFOBasis, public ISmsWindow
{
    Q_OBJECT

public:
    explicit TFOSms(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOSms"));
    ~TFOSms() override;

    // The window makes its own SMS module, freed with it.
    void InitControls() override;
    void DataModuleChanged() override;
    void FormClose(TCloseAction& Action) override;

    TDMSMS* Module() const { return m_module; }
    // The open SMS window, nullptr when there is none.
    static TFOSms* OpenWindow();

    // ISmsWindow
    void AddRecipient(data::DataSet* DataSet) override;
    void AddRecipients(data::DataSet* DataSet) override;
    void ShowWindow() override;

    void RGAuswahlClick();
    void BtnOKClick();
    void ZPBitBtn1Click();
    void EDSmsChange();
    void GridSMSSelectedRowsChanged();
    void BtnOrdersmsClick();
    void BtnDeleteClick();
    void BtnDelSingleClick();
    void BtnCancelClick();

    // The counter text of a preview of that length.
    static QString CounterText(int Length);

    data::DataSource* SRSms = nullptr;
    data::DataSource* SRKontingent = nullptr;
    TZPXDBGrid* GridSMS = nullptr;
    TZPMemo* EDSms = nullptr;
    QPlainTextEdit* EDInfo = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* LblAnzahl = nullptr;
    QLabel* LblWarnung = nullptr;
    TZPRadioBox* RGAuswahl = nullptr;
    TZPBitBtn* BtnDelete = nullptr;
    TZPBitBtn* BtnDelSingle = nullptr;
    TZPBitBtn* BtnOK = nullptr;
    TZPBitBtn* ZPBitBtn1 = nullptr;
    TZPBitBtn* BtnCancel = nullptr;
    QLabel* LblKontingent = nullptr;
    TZPDBText* DBKontingent = nullptr;
    TZPBitBtn* BtnOrdersms = nullptr;

private:
    void run(void (TFOSms::*Handler)());
    void showSent(int Count, const QString& NoneText);
    void updatePreview();

    TDMSMS* m_module = nullptr;
    bool m_inPreview = false;
};

// Registers the window with the main window's factory and as the "TFOSms" seam.
void RegisterTFOSms();
