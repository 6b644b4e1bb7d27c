#pragma once

#include "shell/windows/FrameBasis.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TDMTourDatum;
struct TTourAuswahlSumme;

// The current tour of the tour module: the tour chosen from the module's tours (its arrows step to the
// next or previous tour), its name, its sweep day (the arrows add or take 1 and post at once) and its
// assignment. Edits are written into the tour row when the field is left.
class TFRTour : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRTour(QWidget* owner = nullptr);

    void SetTourModule(TDMTourDatum* Module);
    TDMTourDatum* TourModule() const { return m_tm.data(); }
    // Shows the current tour row of the module (empty without one) and refills the choice.
    void ShowCurrentTour();
    // The tour list moves to the next (Up) or previous tour.
    void StepTour(bool Up);
    // The sweep day goes up by 1, or down by 1 while above 0, and is posted.
    void StepKehrtag(bool Up);

    QComboBox* EDTour = nullptr;
    QToolButton* SBTourUp = nullptr;
    QToolButton* SBTourDown = nullptr;
    QLineEdit* EDName = nullptr;
    QLineEdit* EDKehrtag = nullptr;
    QToolButton* SBKehrtagUp = nullptr;
    QToolButton* SBKehrtagDown = nullptr;
    QLineEdit* EDZuordnung = nullptr;

private:
    void fuelleAuswahl();
    void schreibe(const char* Feld, const QVariant& Wert);

    QPointer<TDMTourDatum> m_tm;
    bool m_zeigt = false;
};

// The summary of the selected work-list rows: objects, services, minutes, the month and pass marks in
// groups of three, and the tours they have.
class TFRTourdaten : public QFrame
{
    Q_OBJECT

public:
    explicit TFRTourdaten(QWidget* owner = nullptr);

    void ShowSummary(const TTourAuswahlSumme& Summe);
    // "JFM AMJ JAS OND" of twelve marks.
    static QString Dreiergruppen(const QString& Zeichen);

    QLabel* LblObjekte = nullptr;
    QLabel* LblLeistungen = nullptr;
    QLabel* LblArbeitszeit = nullptr;
    QLabel* LblKehrmonate = nullptr;
    QLabel* LblKehrgaenge = nullptr;
    QLabel* LblEinteilung = nullptr;
};
