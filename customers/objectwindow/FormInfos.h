#pragma once

#include "shell/windows/FormBasisBemerkung.h"

class QCheckBox;
class QPushButton;
class TZPDataSource;
class TZPDBGrid;
class TZPDBMemo;

// "Infos und Notizen": the notes of the current property (from the property module's notes module, once
// one is registered) and the property's own texts: the private info, the agreements with the customer,
// the sweep-book text and the employee's permanent note. Opened by the main window with the property
// module bound; freed when closed.
class TFOInfos : public TFOBasisBemerkung
{
    Q_OBJECT

public:
    explicit TFOInfos(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOInfos"));
    ~TFOInfos() override;

    // The notes list follows the module's notes module, the text fields its property row.
    void DataModuleChanged() override;
    // Binds the text fields again and opens both sources.
    void RefreshData() override;
    void ZPSourceMessage(TZPMessage& Mess) override;
    // Posts the notes module's pending edits; the window is freed.
    void FormClose(TCloseAction& Action) override;

    // "Neue Notiz anlegen", "Aktuelle Notiz bearbeiten" (also a double click in the grid), "Notiz
    // löschen", "Notiz zur Info übertragen".
    void BtnNeuClick();
    void BtnBearbeitenClick();
    void BtnLoeschenClick();
    void BtnUebertragenClick();
    // "Erledigte": unticked shows only the notes not yet acknowledged. "Notiztext extra" shows the
    // current note's text in a memo of its own.
    void CBErledigteClick();
    void CBNotizExtraClick();

    // The notes module of the bound module, nullptr while none is registered.
    QObject* NotizModule() const;

    TZPDataSource* SRNotiz = nullptr;
    TZPDataSource* SRObjekt = nullptr;
    TZPDBGrid* GridNotiz = nullptr;
    TZPDBMemo* DBNotizText = nullptr;
    QCheckBox* CBErledigte = nullptr;
    QCheckBox* CBNotizExtra = nullptr;
    QPushButton* BtnNeu = nullptr;
    QPushButton* BtnBearbeiten = nullptr;
    QPushButton* BtnLoeschen = nullptr;
    QPushButton* BtnUebertragen = nullptr;
    TZPDBMemo* DBText = nullptr;
    TZPDBMemo* DBVereinbarung = nullptr;
    TZPDBMemo* DBFreitext = nullptr;
    TZPDBMemo* DBMitarbeiternotiz = nullptr;

protected:
    void FormStorageAfterRestorePlacement() override;

private:
    void bindSources();
    void guarded(const std::function<void()>& Step);
};

// Registers the window with the main window's factory (message 112, side panel "Objektnotizen").
void RegisterInfosWindow();
