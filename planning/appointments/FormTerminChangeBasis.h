#pragma once

#include "shell/windows/FormBasis.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class DialogDatumsfeld;
class TDMTerminChangeBasis;
class TFOSuche;
class TFRGridLeistungen;
class TSPCustomSource;
class TZPDateEdit;
class TZPPlanItem;
class ITerminEvidenzenGrid;
namespace data {
class DataSet;
}

// "Termin bearbeiten": one appointment of the calendar, of a property's list or of the reminder, with
// date and time (fixed, window or all day), employee, type, property and party, texts, reminder and
// period, and below it the property's services or tasks. Loading sets the module's savepoint; OK stores
// and releases it, "Abbruch" rolls back to it, so that nothing the window or its grids wrote stays.
class TFOTerminChangeBasis : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOTerminChangeBasis(QWidget* owner = nullptr,
                                  const QString& name = QStringLiteral("FOTerminChange"));
    ~TFOTerminChangeBasis() override;

    void DataModuleChanged() override;
    TDMTerminChangeBasis* Modul() const;

    // A new appointment of the planner source for the employee (TITELNAME) from start to end.
    void NewForPlanner(TSPCustomSource* Source, const QString& Mitarbeiter, const QDateTime& Start,
                       const QDateTime& Ende);
    void LoadFromPlanItem(TZPPlanItem* Item);
    // The current row of an appointment data set.
    virtual void LoadFromDataSet(data::DataSet* DataSet);
    // 0 keeps the window open, 1 stored, 2 cancelled.
    int SaveTermin();
    QVariant SaveToDataSet();
    QVariant SaveToPlanItem();
    // "Abbruch".
    void Abbrechen();
    // Shows the window until OK or "Abbruch" closes it; mrOk when stored.
    int ShowModal();

    // The start: the date for all day, else date and start time.
    QDateTime GetStart() const;
    // The end: all day the end date + 1 day, else the start + the duration.
    QDateTime GetEnd() const;
    bool IstNeu() const { return m_neu; }

    QComboBox* EDObjekt = nullptr;
    QPushButton* BtnSuchen = nullptr;
    QLabel* LbPartei = nullptr;
    QComboBox* EDPartei = nullptr;
    TZPDateEdit* EDDatum = nullptr;
    QLabel* LbStart = nullptr;
    QComboBox* EDStart = nullptr;
    QLabel* LbEnde = nullptr;
    QComboBox* EDEnde = nullptr;
    TZPDateEdit* EDEndDatum = nullptr;
    QLabel* LbDauer = nullptr;
    QSpinBox* EDDauer = nullptr;
    QCheckBox* CBGanztags = nullptr;
    QCheckBox* CBFixtermin = nullptr;
    QComboBox* EDMitarbeiter = nullptr;
    QComboBox* EDKategorie = nullptr;
    QComboBox* EDBezeichnung = nullptr;
    QPlainTextEdit* EDText = nullptr;
    QLabel* LbAngebot = nullptr;
    QComboBox* EDAngebot = nullptr;
    QLabel* LbErinnerung = nullptr;
    QComboBox* EDErinnerung = nullptr;
    QLineEdit* EDPeriode = nullptr;
    QLabel* LbKundennr = nullptr;
    QLabel* LbName = nullptr;
    QLabel* LbName2 = nullptr;
    QLabel* LbAdresse = nullptr;
    QLabel* LbOrt = nullptr;
    QRadioButton* RBLeistungen = nullptr;
    QRadioButton* RBEvidenzen = nullptr;
    QStackedWidget* Grids = nullptr;
    TFRGridLeistungen* FRGridLeistungen = nullptr;
    ITerminEvidenzenGrid* FRGridEvidenzen = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbruch = nullptr;

    // The top colour of the background.
    QColor Verlaufsfarbe() const { return m_farbe; }

    // Reactions, public for the owners and the tests.
    void ObjektChanged();
    void KategorieChanged();
    void ZeitartClick();
    void ShowObjektDetails();
    void SucheClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void SaveChanges() override;
    void FormClose(TCloseAction& Action) override;

    // The state every entry starts from.
    void Zuruecksetzen();
    void SetObjekt(const QVariant& Objekt, bool Fest);
    bool LocateMitarbeiterName(const QString& TitelName);
    bool LocateMitarbeiterCode(const QVariant& Code);
    void SetKategorie(const QVariant& ID);
    void SetZeit(QComboBox* Box, const QTime& Zeit);
    QTime Zeit(const QComboBox* Box) const;
    void SetPeriode(const QVariant& Periode);
    QVariant Periode() const;
    QVariant ParteiID() const;
    QVariant KategorieID() const;
    QVariant MitarbeiterCode() const;
    QVariant ReminderWert() const;
    bool ZeitfensterSichtbar() const;
    void GridZeigen();

    data::DataSet* m_dataSet = nullptr;
    TZPPlanItem* m_planItem = nullptr;
    TSPCustomSource* m_planSource = nullptr;
    QPointer<TFOSuche> m_suche;
    // How the date edits were left: a refused day keeps the window open on it.
    DialogDatumsfeld* m_datumFeld = nullptr;
    DialogDatumsfeld* m_endDatumFeld = nullptr;
    QString m_objektGeladen;
    bool m_neu = false;
    bool m_laden = false;
    QColor m_farbe = Qt::white;
};

// "Termin anlegen / bearbeiten": the editor of a property's appointment list.
class TFOTerminChangeSingle : public TFOTerminChangeBasis
{
    Q_OBJECT

public:
    explicit TFOTerminChangeSingle(QWidget* owner = nullptr);

    // A new appointment of that property, inserted into the list's data set on OK.
    void NewForObject(data::DataSet* DataSet, const QVariant& Objekt);
    // Inherited, then the stored reminder is chosen again, so that editing keeps it.
    void LoadFromDataSet(data::DataSet* DataSet) override;
};

// The employee calendar's editor.
class TFOTerminChange : public TFOTerminChangeBasis
{
    Q_OBJECT

public:
    explicit TFOTerminChange(QWidget* owner = nullptr) : TFOTerminChangeBasis(owner) {}
};

// Registers "TFOTerminChange" and "TFOTerminChangeSingle" with the window factory.
void RegisterTFOTerminChange();
