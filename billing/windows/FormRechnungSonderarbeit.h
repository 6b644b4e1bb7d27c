#pragma once

#include "billing/windows/FormRechnungSingle.h"

#include <memory>

class TDMRechnungSonderarbeit;
class TFOFilterSonderarbeit;
class TTFODlgSonderrechnung;
class TZPDataSource;

// "Abrechnung Sonderarbeiten": the special works of every property in the list, the invoice of the
// current one on the invoice pages, with the filter window and the billing dialog beside it. The window
// owns its special works module; F2 saves it.
class TFORechnungSonderarbeit : public TFORechnungSingle
{
    Q_OBJECT

public:
    explicit TFORechnungSonderarbeit(QWidget* owner = nullptr,
                                     const QString& name = QStringLiteral("FORechnungSonderarbeit"));
    ~TFORechnungSonderarbeit() override;

    // Shows the filter window with its defaults applied, then the billing dialog.
    void AfterConstruction() override;
    void DataModuleChanged() override;
    void UpdatePage() override;
    void FormClose(TCloseAction& Action) override;

    TDMRechnungSonderarbeit* Sonderarbeit() const { return m_modul; }
    TFOFilterSonderarbeit* FilterFenster() const { return m_filter; }
    TTFODlgSonderrechnung* RechnungDialog() const { return m_dialog; }

    // The colour of a row by its billing state: "0" light green, any other state green, none yellow when
    // done and white when planned (integers with blue in the high byte).
    static int ZeilenFarbe(const QString& Rechstat, bool Erledigt);

    // The invoice pages only with an invoice; "Feuerbeschau" for fire inspections and checks while the
    // inspection classes are there.
    void SeitenFreigeben();
    void TBFilterClick();
    void TBRechnungClick();
    // The fire inspection tools: "not available" while the inspection classes are not there.
    void FeuerbeschauClick();

    QWidget* TSFeuerbeschau = nullptr;
    TZPDataSource* SRTermine = nullptr;

protected:
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;

private:
    bool feuerbeschauVerfuegbar() const;

    TDMRechnungSonderarbeit* m_modul = nullptr;
    TFOFilterSonderarbeit* m_filter = nullptr;
    TTFODlgSonderrechnung* m_dialog = nullptr;
    bool m_seitenFreigabe = false;
    bool m_seiteAktualisieren = false;
};

// Registers the window as "TFORechnungSonderarbeit".
void RegisterRechnungSonderarbeitWindow();
