#pragma once

#include "shell/windows/FrameBasis.h"

#include <QPoint>
#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TDMKatalogMangel;
class TZPDBMemo;
class TZPLookupEdit;
class TZPXDBGrid;

// The defect picker: the catalogues in use, the active entries of the chosen one with their texts, the
// filters by kind, group and sort number, and a search in the titles. It owns its lookup module; a drag
// from the entry list reports the current entry through OnSelectEntry.
class TFRMangelKatalog : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRMangelKatalog(QWidget* owner = nullptr,
                              const QString& name = QStringLiteral("FRMangelKatalog"));
    ~TFRMangelKatalog() override;

    TDMKatalogMangel* Module() const { return m_dm; }

    TZPDataSource* SRKatalog = nullptr;
    TZPDataSource* SRInhalt = nullptr;
    TZPLookupEdit* EDKatalog = nullptr;
    QLineEdit* EDNummer = nullptr;
    QSpinBox* EDGruppe = nullptr;
    QLineEdit* EDSort = nullptr;
    QRadioButton* RBNummer = nullptr;
    QRadioButton* RBSortNr = nullptr;
    QCheckBox* CBFeuerbeschau = nullptr;
    QCheckBox* CBBefund = nullptr;
    QLineEdit* EDSuche = nullptr;
    QToolButton* BtnNew = nullptr;
    TZPXDBGrid* GridInhalt = nullptr;
    TZPDBMemo* DBInhalt = nullptr;
    TZPDBMemo* DBVorschlag = nullptr;
    TZPDBMemo* DBGesetz = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;

    // KatalogID and ID of the entry being dragged.
    std::function<void(int KatalogID, int InhaltID)> OnSelectEntry;
    // A double click, BtnNew and Enter in the number: the current entry is to be added at once.
    std::function<void(int KatalogID, int InhaltID)> OnAddEntry;

    // "0" and an empty text leave the entry; another text goes to the first entry, in the list's order,
    // whose number begins with it. False when none does.
    bool LocateNummer(const QString& Text);
    // KATALOGID and ID of the current entry; false without one.
    bool CurrentEntry(int& KatalogID, int& InhaltID) const;
    // Reports the current entry to OnAddEntry and puts the focus back into the number with its text
    // selected.
    void AddCurrent();
    // Switches the bound sources on or off (the window's activation).
    void SetSourcesActive(bool Active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDMKatalogMangel* m_dm = nullptr;
    bool m_dragArmed = false;
    QPoint m_pressPos;
};
