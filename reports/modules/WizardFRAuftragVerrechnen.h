#pragma once

#include "reports/modules/WizardFRAuftrag.h"

// "Aufträge verrechnen": the window of the main menu. It lists the orders to bill with its own order
// module and bills them from the list page, all at once or with the next sweep invoice.
class TWIZAuftragVerrechnen : public TWIZAuftrag
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZAuftragVerrechnen)

public:
    explicit TWIZAuftragVerrechnen(QWidget* owner = nullptr,
                                   const QString& name = QStringLiteral("WIZAuftragVerrechnen"));
    ~TWIZAuftragVerrechnen() override;

    QFrame* PAAuftragVerrechnen = nullptr;
    TZPDateEdit* EDBuchDatum = nullptr;
    TZPDateEdit* EDFaelligkeit = nullptr;
    TZPEdit* EDKreis = nullptr;
    QSpinBox* UDKreis = nullptr;
    TZPBitBtn* BtnVerrechnen = nullptr;
    TZPBitBtn* BtnMitKehrung = nullptr;
    QGroupBox* GBFilterListe = nullptr;
    QCheckBox* CBAFBar = nullptr;
    QCheckBox* CBAFVerrechnet = nullptr;
    TZPBitBtn* BtnAnzeigen = nullptr;

    void AfterConstruction() override;
    void PMPageEnter(QWidget* Page) override;
    void FormStorageAfterRestorePlacement() override;

    virtual void CBAFBarClick();
    virtual void BtnVerrechnenClick(QObject* Sender);
    virtual void BtnAnzeigenClick();
    virtual void EDBuchDatumExit();

    // Checked 1, grayed 0, unchecked 2.
    static int FilterModus(Qt::CheckState State);

private:
    void speichereWerte();
};
