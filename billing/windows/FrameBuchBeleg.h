#pragma once

#include "billing/windows/FrameBuchKonto.h"

#include <QVariant>

class QLabel;
class TZPBitBtn;
class TZPDataSource;
class TZPDateEdit;
class TZPLookupEdit;

// The ledger of the voucher overview: the account chooser ("Buchhaltungskonto:") with the reference day,
// the firm, the search for a booking line and the button that shows the booking's customer in the open
// customer or property window.
class TFRBuchBeleg : public TFRBuchKonto
{
    Q_OBJECT

public:
    explicit TFRBuchBeleg(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRBuchBeleg"));
    ~TFRBuchBeleg() override;

    QLabel* LblDatum = nullptr;
    TZPDateEdit* EDDatum = nullptr;
    QLabel* LblFirma = nullptr;
    // The firm numbers of the module's TAFirma (through SRFirma).
    TZPLookupEdit* EDFirma = nullptr;
    TZPBitBtn* BtnLocate = nullptr;
    TZPBitBtn* TBSuche = nullptr;
    TZPDataSource* SRFirma = nullptr;

    // With a voucher ledger the firm box offers its firms.
    void BindDataSources() override;

    // The day shown becomes the module's reference day.
    void EDDatumChange();
    // An empty firm box: no firm; a number: that firm; any other text is refused with a message and the
    // module keeps its firm.
    void EDFirmaChange();
    // MSG_LOCATE with ["KUNDE", the current booking's customer]; nothing for a booking without one.
    void BtnLocateClick();
    // "Suche nach Buchungszeile", modal; on OK the found booking's firm, day and debit account are shown.
    void TBSucheClick();
};
