#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QVariant>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDMBuchkontoChange;
class TFRBuchBeleg;
class TFRKontoname;
class TZPDataSource;
class TZPDateEdit;
class TZPLookupEdit;

// "Umbuchungen durchführen": the ledger of an account, and the changes to make to its selected row or to
// every row it shows: another account for the side on the shown account, another date, firm, texts,
// voucher number or supplier. Each change is ticked to count. The window makes its module and frees it
// with itself; changes wait for its save.
class TFOUmbuchung : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOUmbuchung(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOUmbuchung"));
    ~TFOUmbuchung() override;

    TFRBuchBeleg* FRBuchBeleg = nullptr;
    QCheckBox* CBKonto = nullptr;
    TFRKontoname* FRKonto = nullptr;
    QCheckBox* CBDatum = nullptr;
    TZPDateEdit* EDDatum = nullptr;
    QCheckBox* CBFirma = nullptr;
    TZPLookupEdit* EDFirma = nullptr;
    QCheckBox* CBText = nullptr;
    QLineEdit* EDText = nullptr;
    QPlainTextEdit* EDBuchtext = nullptr;
    QCheckBox* CBBeleg = nullptr;
    QLineEdit* EDBelegNr = nullptr;
    QCheckBox* CBLieferant = nullptr;
    TZPLookupEdit* EDLieferant = nullptr;
    QPushButton* BtnUmbuchen = nullptr;
    QPushButton* BtnAlleUmbuchen = nullptr;
    TZPDataSource* SRFirma = nullptr;
    TZPDataSource* SRLieferant = nullptr;

    TDMBuchkontoChange* Module() const;

    void InitControls() override;
    void DataModuleChanged() override;

    // Both buttons: the ticked inputs become the values of the re-booking, the rest Null.
    void BtnUmbuchenClick(bool Alle);
    // A check box shows or hides its inputs.
    void CBClick();
    // After a period button: another date only in the period "Datum".
    void ZeitraumGeaendert();

private:
    void sammle(QVariant& Konto, QVariant& Datum, QVariant& Lieferant, QVariant& Beleg, QVariant& Buchtext,
                QVariant& Text, QVariant& Firma);
};

// Registers the window "TFOUmbuchung" with the main window's factory ("MENUmbuchung").
void RegisterUmbuchungWindow();
