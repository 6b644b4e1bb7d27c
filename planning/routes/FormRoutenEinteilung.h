#pragma once

#include "shell/windows/FormBasisGrid.h"

#include <QList>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class TDMFRRouteEinteilung;

// "Routen und Kehrbuch zuweisen": puts properties of the report module's list into a working list of
// one employee and one sweep-book name, numbers their sweep books in the list's order, hands selected
// ones another route, employee or sweep-book name, and sums per month how many are due and how long
// they take. Every write goes through the module's save protocol; the grid window saves or undoes.
class TFORoutenEinteilung : public TFOBasisGrid
{
    Q_OBJECT

public:
    explicit TFORoutenEinteilung(QWidget* owner = nullptr);
    ~TFORoutenEinteilung() override;

    // Roles of a working-list row: the property's bookmark in the module's list and its number, kept
    // beside the row so that no shown text has to be parsed back.
    static constexpr int kBookmarkRole = Qt::UserRole + 1;
    static constexpr int kObjektRole = Qt::UserRole + 2;

    void AfterConstruction() override;
    TWindowModule* CreateDataModule() override;
    void DataModuleChanged() override;
    void UpdateControls() override;
    TFOBasis* CreateLoadWizard() override;
    void ZPSourceMessage(TZPMessage& Mess) override;

    TDMFRRouteEinteilung* Module() const;

    // The row of the working list for the module's current property.
    static QString ZeilenText(const QString& Mitarbeiter, const QString& Kehrbuch, const QString& Objekt,
                              const QString& Route, const QString& Adresse, const QString& TitelName,
                              int VonZeit, int BisZeit);

    // Handlers.
    void TBLadenClick() override;
    void BtnListeLadenClick();
    void RefreshList();
    // "Objekte laden": the grid's marked rows.
    void BntMarkLadenClick();
    void TBSortClick();
    // Removes the selected rows of the working list from it.
    void EntfernenClick();
    void TBRouteClick();
    void TBMitarbeiterClick();
    void TBNameClick();
    void SortierungClick(int Sortierung);
    void BtnZeitClick();
    void MonatClick(int Monat);
    void ObjektSuchen(bool Weiter);
    void SBAuswahlClick();
    void BtnToggleSelectClick();
    void EDMitarbeiterExit();
    // Moves the selected rows, in order, to the row Ziel (the end for -1).
    void MoveSelectedRows(int Ziel);
    // The auto-scroll while dragging over the list: -1 up, 0 none, +1 down.
    void SetScrollDirection(int Richtung);
    int ScrollDirection() const { return m_scrollRichtung; }

    QString Prefix() const;
    QString ListenMitarbeiter() const;
    bool ListeUeberFilter() const { return m_ueberFilter; }

    // Controls (form data).
    TZPBitBtn* TBObjektSuchen = nullptr;
    TZPBitBtn* BtnSearchNext = nullptr;
    QPushButton* BntMarkLaden = nullptr;
    QGroupBox* GBAuswahl = nullptr;
    QComboBox* EDMitarbeiter = nullptr;
    QLineEdit* EDVonObjNr = nullptr;
    QLineEdit* EDBisObjNr = nullptr;
    QLineEdit* EDVonKB = nullptr;
    QLineEdit* EDBisKB = nullptr;
    QComboBox* EDRoute = nullptr;
    QPushButton* BtnListeLaden = nullptr;
    QGroupBox* GBRoute = nullptr;
    QLineEdit* EDKennung = nullptr;
    QLineEdit* EDMitarbeiterRoute = nullptr;
    QPushButton* TBSort = nullptr;
    QPushButton* BtnTake = nullptr;
    QWidget* PANeueRoute = nullptr;
    QComboBox* EDNeueRoute = nullptr;
    QToolButton* TBRoute = nullptr;
    QComboBox* EDNeuerMitarbeiter = nullptr;
    QToolButton* TBMitarbeiter = nullptr;
    QLineEdit* EDNeuesKehrbuch = nullptr;
    QToolButton* TBName = nullptr;
    QRadioButton* RBObjekt = nullptr;
    QRadioButton* RBKehrbuch = nullptr;
    QRadioButton* RBAdresse = nullptr;
    QToolButton* SBAuswahl = nullptr;
    QToolButton* BtnToggleSelect = nullptr;
    QListWidget* LBRoute = nullptr;
    QWidget* PACalcZeit = nullptr;
    QList<QLabel*> Txt;
    QList<QLabel*> Txa;
    QList<QPushButton*> Bt;
    QPushButton* BtnZeit = nullptr;
    QTimer* ScrollTimer = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QListWidgetItem*> selectedRows() const;
    void fillLookups();
    void updateNeueRoute();
    // Runs a write over the module; a failure undoes the module's writes and shows the error.
    template <class F> void schreiben(F&& Schritt);
    void alleSchreiben(const QList<QListWidgetItem*>& Zeilen, const std::function<void()>& Schritt);

    bool m_ueberFilter = false;
    int m_sucheIndex = -1;
    int m_scrollRichtung = 0;
};

// Registers the window with the window factory as "TFORoutenEinteilung".
void RegisterTFORoutenEinteilung();
