#pragma once

#include "shell/interfaces/INeuArtikelDialog.h"
#include "shell/windows/DialogBasis.h"

#include <QVariant>

class QComboBox;
class QLabel;
class TDMFIBVater;
class TDMNeuArtikel;
class TZPEdit;
class TZPFloatEdit;
class TZPMemo;

// "Neuen Artikel anlegen": turns the free text and prices of a document line into an article without
// leaving the editor. The caller hands over its module (whose transaction the article is written in),
// may prefill the texts, prices and account, shows the dialog and on OK reads the new article's number.
// Registered as "TDLGNeuArtikel" for the modules, which reach it through INeuArtikelDialog.
class TDLGNeuArtikel : public TDLGBasis, public INeuArtikelDialog
{
    Q_OBJECT

public:
    explicit TDLGNeuArtikel(QWidget* owner = nullptr, const QString& name = QStringLiteral("DLGNeuArtikel"));
    ~TDLGNeuArtikel() override;

    TDMNeuArtikel* DMNeuArtikel = nullptr;

    TZPEdit* EDTarifNr = nullptr;
    TZPEdit* EDBezeichnung = nullptr;
    // The revenue accounts, "Nummer - Bezeichnung", the account's ID as item data.
    QComboBox* CBKonto = nullptr;
    TZPFloatEdit* EDVerkaufspreis = nullptr;
    TZPFloatEdit* EDEinkaufspreis = nullptr;
    TZPMemo* MERechnungstext = nullptr;
    TZPMemo* MEArtikelbez2 = nullptr;
    TZPMemo* MEArtikelbez3 = nullptr;
    QComboBox* CBKategorie1 = nullptr;
    QComboBox* CBKategorie2 = nullptr;
    QComboBox* CBKategorie3 = nullptr;
    TZPMemo* MEDetailtext = nullptr;
    QLabel* LABrutto = nullptr;

    // The module whose transaction takes the article and which is marked modified by it.
    void SetCaller(TDMFIBVater* Module) override;

    // Prefills of the caller.
    void SetBezeichnung(const QString& Text) override;
    void SetRechnungstext(const QString& Text) override;
    void SetDetailtext(const QString& Text) override;
    void SetVerkaufspreis(double Value) override;
    void SetEinkaufspreis(double Value) override;
    // The line's revenue account; it is what the dialog shows. Without one the dialog offers 164.
    void SetKonto(const QVariant& KontoID) override;
    // Application-modal; the close result.
    int ShowModal() override;

    // Positions the account list on the account (Null: none chosen).
    void SelectKonto(const QVariant& KontoID);
    QVariant GewaehltesKonto() const;

    // The number of the article created with OK; empty after any other close.
    QString Artikelnummer() const override { return m_artikelnummer; }
    bool Angelegt() const { return m_angelegt; }
    bool PreiseBrutto() const;

    // Creates the article; the dialog closes only when that succeeded, else the number takes the focus.
    void BtnSpeichernClick() override;
    void FormClose(TCloseAction& Action) override;
    // The account, the category list, the gross/net label; clears the created flag.
    void FormShow();
    // Double-clicking the label switches between gross and net input for this dialog.
    void ToggleBrutto();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zeigeBrutto();

    QVariant m_presetKonto;
    bool m_angelegt = false;
    QString m_artikelnummer;
};
