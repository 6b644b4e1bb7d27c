#pragma once

#include "billing/windows/FormRechnungSingle.h"

#include <memory>

class QFrame;
class TDMRechnungSonderarbeit;
class TFOSucheFB;
class TZPBitBtn;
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
    // The main tool bar's new and delete act on the fire inspection of the current work.
    void NewRecord() override;
    void DeleteRecord() override;
    // On the page "Feuerbeschau" the current defect, elsewhere an invoice line.
    void DeleteLine() override;
    // MSG_SEARCH_PANEL addressed to this window opens the inspection search.
    void ZPSourceMessage(TZPMessage& Mess) override;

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
    // The fire inspection tools; each says "not available" while the classes it needs are not there.
    void TBFeuerbeschauClick();
    void TBMstDeleteClick();
    void TBChangeObjektClick();
    void TBKatalogClick();
    void TBMangelClick();
    void TBPDFClick();
    void TBBehobenClick();
    // "Feuerbeschau jetzt anlegen" of the page's frame: the list shows what it stored.
    void BtnNeuTerminClick();
    // The inspection search; the list moves to the chosen appointment.
    void SucheFeuerbeschau();

    QWidget* TSFeuerbeschau = nullptr;
    TZPDataSource* SRTermine = nullptr;
    // Object number, name, address, date, second name, postcode and place of the current work.
    QFrame* PAKopf = nullptr;
    TZPBitBtn* TBFeuerbeschau = nullptr;
    TZPBitBtn* TBChangeObjekt = nullptr;
    TZPBitBtn* TBFilter = nullptr;
    TZPBitBtn* TBRechnung = nullptr;
    TZPBitBtn* TBKatalog = nullptr;
    TZPBitBtn* TBMangel = nullptr;
    TZPBitBtn* TBPDF = nullptr;
    TZPBitBtn* TBBehoben = nullptr;
    // The fire inspection frame, made by class name when the page can be shown.
    QWidget* FRFeuerbeschau() const { return m_frame; }

protected:
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;

private:
    bool feuerbeschauVerfuegbar() const;
    // The fire inspection module of the current work; nullptr (after the message) when not available.
    QObject* feuerbeschauModul();
    // The defects of the current inspection, opened; nullptr without the inspection module.
    class TDMVaterMaster* mangelModul();
    void frameAnlegen();
    void frameQuellen(bool An);
    void buildKopf();
    void buildWerkzeuge();
    // The filter window, made (not shown) on first use.
    TFOFilterSonderarbeit* filterFenster();

    QWidget* m_frame = nullptr;
    QWidget* m_mangelDetail = nullptr;
    QWidget* m_pdf = nullptr;
    TFOSucheFB* m_suche = nullptr;

    TDMRechnungSonderarbeit* m_modul = nullptr;
    TFOFilterSonderarbeit* m_filter = nullptr;
    TTFODlgSonderrechnung* m_dialog = nullptr;
    bool m_seitenFreigabe = false;
    bool m_seiteAktualisieren = false;
};

// Registers the window as "TFORechnungSonderarbeit".
void RegisterRechnungSonderarbeitWindow();
