#pragma once

#include "shell/interfaces/IAllgemeinDialogs.h"
#include "shell/windows/MessageDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TZPDataSource;
class TZPLookupEdit;

// "Gemeinden zusammenfassen": the municipality that replaces another, chosen from the caller's list by
// number; choosing one proposes its name, which may be typed over.
class TMSChangeGemeinde : public TMSDialog, public IChangeGemeindeDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSChangeGemeinde)

public:
    explicit TMSChangeGemeinde(QWidget* parent = nullptr);
    ~TMSChangeGemeinde() override;

    // IChangeGemeindeDialog
    void SetGemeinden(data::DataSet* Gemeinden, const QString& AltAnzeige, bool Ansprechpartner) override;
    int ShowModal() override;
    QString NeueNummer() const override;
    QString NeuerName() const override;
    bool Ansprechpartner() const override;

    // The name of the lookup's current municipality into EDName.
    void EDGemeindeNeuChange();

    TZPDataSource* SRGemeinde = nullptr;
    QLabel* LbgemeindeAlt = nullptr;
    TZPLookupEdit* EDGemeindeNeu = nullptr;
    QLineEdit* EDName = nullptr;
    QCheckBox* CBAnsprechpartner = nullptr;
};

// Registers the dialog with the window factory for the general data window.
void RegisterChangeGemeindeDialog();
