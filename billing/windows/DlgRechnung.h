#pragma once

#include "billing/core/RechnungObjektDialoge.h"
#include "shell/windows/DialogBasis.h"

#include <QDate>
#include <QVariant>

class QLabel;
class QLineEdit;
class TUpDown;
class TZPDataSource;
class TZPDateEdit;
class TZPLookupEdit;

// "Neue Rechnung erstellen": the invoice date, the firm and the invoice circle of a new invoice, with a
// preview of what its number will look like (the number itself is drawn when the invoice is written).
// The caller binds SRFirma to its firms, presets the three values, shows the dialog and after OK reads
// them back.
class TDlgRechnung : public TDLGBasis, public INeueRechnungDialog
{
    Q_OBJECT

public:
    explicit TDlgRechnung(QWidget* owner = nullptr, const QString& name = QStringLiteral("DlgRechnung"));
    ~TDlgRechnung() override;

    void AfterConstruction() override;
    // Option 1: the working year of the next preview.
    void OptionChanged(int Number, const QVariant& Value) override;
    // Refuses OK with a German message while the date or the circle is missing.
    void BtnSpeichernClick() override;

    TZPDataSource* SRFirma = nullptr;
    TZPDateEdit* EDDatum = nullptr;
    TZPLookupEdit* CBFirma = nullptr;
    QLineEdit* EDKreis = nullptr;
    TUpDown* UDKreis = nullptr;
    QLabel* LblRechnungsnummer = nullptr;

    QDate Datum() const;
    void SetDatum(const QDate& Datum);
    // The firm's key (ID of the firm list); Null when none is chosen.
    QVariant Firma() const { return m_firma; }
    void SetFirma(const QVariant& Firma);
    int Kreis() const;
    void SetKreis(int Kreis);
    const QString& Jahr() const { return m_jahr; }

    // Year "/" firm "/" circle with two digits "???".
    static QString Vorschau(const QString& Jahr, const QString& Firma, int Kreis);
    // Shows the dialog modally; the close result (mrOk, mrCancel).
    int ShowModal();

    // --- INeueRechnungDialog
    void SetFirmen(data::DataSet* Firmen) override;
    void SetWerte(const QDate& Datum, const QVariant& Firma, int Kreis) override;
    int Ausfuehren() override { return ShowModal(); }
    QDate GewaehltesDatum() const override { return Datum(); }
    QVariant GewaehlteFirma() const override { return Firma(); }
    int GewaehlterKreis() const override { return Kreis(); }

protected:
    void showEvent(QShowEvent* event) override;
    // The preview with the year as stored now.
    void UpdateVorschau();
    // The rows of the field grid, for the variants that add their own.
    class QFormLayout* Felder() const { return m_felder; }

private:
    void firmaGewaehlt();

    QFormLayout* m_felder = nullptr;
    QString m_jahr;
    QVariant m_firma;
};

// "Rechnung erstellen" from an offer: the same, with the tariff kinds offered for input.
class TDlgRechnungAusAngebot : public TDlgRechnung
{
    Q_OBJECT

public:
    explicit TDlgRechnungAusAngebot(QWidget* owner = nullptr);

    QLineEdit* EDVariante = nullptr;
    // Null while the edit is empty.
    QVariant Variante() const;
    void SetVariante(const QVariant& Variante);
};

// The firm look-up of the invoice dialogs, by the firm's number (BEZEICHNUNG): shows the firm of the list
// with that number, or the list's first firm, whose number Firma then becomes, when the list has none of
// it; and takes the number of the firm whose number the look-up's text is (false, Firma unchanged, for
// any other text).
void ZeigeFirma(TZPDataSource* Firmen, TZPLookupEdit* Feld, QVariant& Firma);
bool FirmaGewaehlt(TZPDataSource* Firmen, const TZPLookupEdit* Feld, QVariant& Firma);
