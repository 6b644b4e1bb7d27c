#pragma once

#include "shell/wizards/WizzardObjekteAuswahl.h"

#include <QDate>
#include <functional>

class QLabel;
class QProgressBar;
class TDMFRObjektAbrechnung;
class TZPDBGrid;
struct TRechnungslaufSummen;
class TZPFloatEdit;

// "Rechnungserstellung": the invoice run. The object selection chooses the objects of the working year,
// a page shows their billing notes, the parameter page sets months, dates, minimum and circle, and
// "Erstellen" bills every listed object through the run module, ending on the counts, the gross
// turnover and the errors. The advance-invoice wizard derives from it.
class TWIZRechnungErstellen : public TWIZObjekteAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZRechnungErstellen)

public:
    explicit TWIZRechnungErstellen(QWidget* owner = nullptr,
                                   const QString& name = QStringLiteral("WIZRechnungErstellen"));
    // Frees the run module.
    ~TWIZRechnungErstellen() override;

    // "Today" of the defaults and of the billing-mode question; tests set their own day.
    static std::function<QDate()> Today;

    // Notes page.
    TTabSheet* TSNotizen = nullptr;
    QLabel* LblNotizen = nullptr;
    TZPDBGrid* FRNotizen = nullptr;
    TZPFilter* FLTNotiz = nullptr;

    // Parameter page.
    TTabSheet* TSRech = nullptr;
    TZPEdit* EDBisMon = nullptr;
    QSpinBox* UpDownBisMon = nullptr;
    QCheckBox* CBNachAbrModus = nullptr;
    QCheckBox* CBNachholen = nullptr;
    TZPDateEdit* EDBuchDatum = nullptr;
    TZPDateEdit* EDFaelligkeit = nullptr;
    TZPFloatEdit* EDMindest = nullptr;
    TZPEdit* EDKreis = nullptr;
    QSpinBox* UDKreis = nullptr;

    // Result page.
    TTabSheet* TSResult = nullptr;
    QLabel* LblAnzahlRech = nullptr;
    QLabel* LblKorrRech = nullptr;
    QLabel* LblAnzahlObj = nullptr;
    QLabel* LblAnzahlLeist = nullptr;
    QLabel* LblUmsatz = nullptr;
    QLabel* LblFehler = nullptr;
    QLabel* LblErrorTxt = nullptr;
    TZPBitBtn* BtnShow = nullptr;
    QProgressBar* PBFortschritt = nullptr;

    void AfterConstruction() override;
    void DataModuleChanged() override;

    // The run module, when the bound module is one.
    TDMFRObjektAbrechnung* Abrechnung() const;
    // An up-down beside the edit that shows its number: only its arrows are seen.
    static void NurPfeile(QSpinBox* UpDown);

    // Handlers.
    void BtnErstellenClick() override;
    void PMPageEnter(QWidget* Page) override;
    virtual void PMCheckNextPage(QWidget* Page, bool& Accept);
    virtual void BtnShowClick();
    virtual void EDBuchDatumExit();
    virtual void EDBisMonChange();
    virtual void EDModusChange();
    virtual void CBNachholenClick();
    // The selection of the range and filter pages as conditions on the run module's notes.
    virtual void BuildNotizFilter();

    // The last month billed by default: the end of the quarter-like period the month lies in.
    static int DefaultBisMonat(int Monat);

protected:
    // The billing of "Erstellen" over the listed objects, with the page's parameters; the advance-invoice
    // wizard bills once per period instead.
    virtual void Abrechnen(TDMFRObjektAbrechnung& Modul, TRechnungslaufSummen& Summen);
    // Moves to the result page and shows the totals and the number of errors.
    void ZeigeErgebnis(const TRechnungslaufSummen& Summen, int Fehler);

private:
    // A run cannot start while one is going.
    bool m_running = false;
};

// Registers the window "TWIZRechnungErstellen" with the main window's factory.
void RegisterRechnungErstellenWindow();
