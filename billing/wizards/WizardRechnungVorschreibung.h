#pragma once

#include "billing/wizards/WizzardRechnungsErstellung.h"

#include <QDate>
#include <array>

class QButtonGroup;
class QRadioButton;

// "Vorschreibungen erstellen": the invoice run that bills the selected objects in advance for the working
// year, in four quarterly, two half-yearly or one yearly invoice, each period with its own invoice date,
// due date and circle. The run module bills once per period, up to the period's last month; the last
// period bills without minimum so that what is left of the year is invoiced.
//
// Each mode keeps its own memory of its rows. Switching the mode or leaving the billing page copies the
// rows shown into the memory of the mode shown; only the memories are stored, so a value typed into a row
// lasts only once it got there. Stored dates keep day and month and take the working year when restored.
class TWIZRechnungVorschreibung : public TWIZRechnungErstellen
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZRechnungVorschreibung)

public:
    explicit TWIZRechnungVorschreibung(QWidget* owner = nullptr,
                                       const QString& name = QStringLiteral("WIZRechnungVorschreibung"));
    ~TWIZRechnungVorschreibung() override;

    // The modes, as stored in CurrChecked.
    enum TModus
    {
        Quartal = 0,
        Halbjahr = 1,
        Jahr = 2
    };

    // Rows 2 to 4 beside the inherited first row (EDBuchDatum, EDFaelligkeit, EDKreis with UDKreis).
    TZPDateEdit* EDBuchDatum2 = nullptr;
    TZPDateEdit* EDBuchDatum3 = nullptr;
    TZPDateEdit* EDBuchDatum4 = nullptr;
    TZPDateEdit* EDFaelligkeit2 = nullptr;
    TZPDateEdit* EDFaelligkeit3 = nullptr;
    TZPDateEdit* EDFaelligkeit4 = nullptr;
    TZPEdit* EDKreis2 = nullptr;
    TZPEdit* EDKreis3 = nullptr;
    TZPEdit* EDKreis4 = nullptr;
    QSpinBox* UDKreis2 = nullptr;
    QSpinBox* UDKreis3 = nullptr;
    QSpinBox* UDKreis4 = nullptr;
    QRadioButton* RBQuartal = nullptr;
    QRadioButton* RBHalbjahr = nullptr;
    QRadioButton* RBJahr = nullptr;
    QCheckBox* CBNurModus = nullptr;
    // On the list page, shown when no property of the mode's billing mode was selected.
    QLabel* LblNurModus = nullptr;

    // The mode shown (one of TModus).
    int CurrChecked() const { return m_modus; }
    // The caption of a row (1 to 4) and whether the row is shown.
    QString ZeilenText(int Zeile) const;
    bool ZeileSichtbar(int Zeile) const;

    void AfterConstruction() override;
    void BuildFilter() override;
    void BtnErstellenClick() override;
    void BtnAbbruchClick() override;
    void PMCheckNextPage(QWidget* Page, bool& Accept) override;
    void PMPageEnter(QWidget* Page) override;
    // All three radio buttons: remembers the mode shown, then shows the chosen one.
    virtual void RBQuartalClick();
    // The stored memories of the three modes (path "WIZRechnungVorschreibung\").
    virtual void FormStorageRestorePlacement();
    virtual void FormStorageSavePlacement();

    // A stored date text restored into the working year: day and month of the text, else of the row's
    // date, else 1 January; a 29 February falls on the 28th in a year without it.
    static QDate DatumImJahr(const QString& Text, const QDate& Zeile, int Jahr);

protected:
    // One run per period of the mode shown, the totals added up.
    void Abrechnen(TDMFRObjektAbrechnung& Modul, TRechnungslaufSummen& Summen) override;
    void FormStorageAfterRestorePlacement() override;

private:
    struct TPeriode
    {
        QDate Rechnung;
        QDate Faellig;
        int Kreis = 0;
    };
    using TModusSpeicher = std::array<TPeriode, 4>;

    struct TZeile
    {
        QLabel* Text = nullptr;
        TZPDateEdit* Rechnung = nullptr;
        TZPDateEdit* Faellig = nullptr;
        TZPEdit* Kreis = nullptr;
        QSpinBox* UpDown = nullptr;
    };

    // Builds rows 2 to 4 and lays the billing page out anew around the inherited first row.
    void BaueSeite();
    // The rows of the mode shown into its memory, and a mode's memory into its rows.
    void Merken();
    void ZeigeModus(int Modus);

    std::array<TZeile, 4> m_zeilen;
    std::array<TModusSpeicher, 3> m_speicher;
    QButtonGroup* m_modi = nullptr;
    int m_modus = Quartal;
    bool m_abgebrochen = false;
};

// Registers the window "TWIZRechnungVorschreibung" with the main window's factory ("MENVorschreibung").
void RegisterRechnungVorschreibungWindow();
