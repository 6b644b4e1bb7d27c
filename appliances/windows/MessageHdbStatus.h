#pragma once

#include "shell/windows/MessageDialog.h"

#include <QColor>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TZPMaskEdit;

namespace data {
class DataSet;
}

// How a heating-database status (column HDBSTATUS) is shown: its text, the colour of the status panel
// and of the appliance-number button (invalid: the normal colour).
struct THdbStatusLook
{
    QString Text;
    QColor Panel;
    QColor Button;
};
THdbStatusLook HdbStatusLook(const QString& Status);
// The mask of the appliance number in the regions that number appliances (1 and 2); empty elsewhere.
QString HdbAnlNrMask(int Land);

// "Status Heizungsdatenbank" of an appliance or measurement row: shows and sets its transfer status
// (each status button posts at once), edits its appliance and business number, and on OK marks it
// prepared without address check when the address box is ticked. "Abbruch" writes nothing.
class TMSHdbStatus : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSHdbStatus)

public:
    TMSHdbStatus(data::DataSet* Master, int Land, std::function<void()> ResetGis = {}, QWidget* parent = nullptr);
    ~TMSHdbStatus() override;

    // The status panel or the appliance number clicked: "4" with the address box ticked, else "1".
    void StatusClick();
    // "Anlagennummer ändern".
    void AnlNrAendern();
    // OK's steps before the dialog closes.
    void OkClick();

    QLabel* PNStatus() const { return m_pnStatus; }
    QLabel* LblDatum() const { return m_lblDatum; }
    QPlainTextEdit* DBErrMess() const { return m_dbErrMess; }
    TZPBitBtn* BtnHdbAnlNr() const { return m_btnHdbAnlNr; }
    QLineEdit* EDAnlNr() const { return m_edAnlNr; }
    TZPMaskEdit* EDAnlNrMask() const { return m_edAnlNrMask; }
    QLineEdit* EDBetrieb() const { return m_edBetrieb; }
    QCheckBox* CBAdresse() const { return m_cbAdresse; }
    TZPBitBtn* BtnNichtSync() const { return m_btnNichtSync; }
    TZPBitBtn* BtnFremd() const { return m_btnFremd; }
    TZPBitBtn* BtnManuell() const { return m_btnManuell; }
    TZPBitBtn* BtnAnlNr() const { return m_btnAnlNr; }
    TZPBitBtn* BtnResetGis() const { return m_btnResetGis; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    data::DataSet* m_master;
    int m_land;
    std::function<void()> m_resetGis;
    QLabel* m_pnStatus;
    QLabel* m_lblDatum;
    QPlainTextEdit* m_dbErrMess;
    TZPBitBtn* m_btnHdbAnlNr;
    QLineEdit* m_edAnlNr;
    TZPMaskEdit* m_edAnlNrMask;
    QLineEdit* m_edBetrieb;
    QCheckBox* m_cbAdresse;
    TZPBitBtn* m_btnNichtSync;
    TZPBitBtn* m_btnFremd;
    TZPBitBtn* m_btnManuell;
    TZPBitBtn* m_btnAnlNr;
    TZPBitBtn* m_btnResetGis;

    QString field(const char* Name) const;
    void setStatus(const QString& Status);
    void showRow();
};
