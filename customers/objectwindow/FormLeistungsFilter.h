#pragma once

#include "shell/windows/FormBasis.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TZPBitBtn;
class TZPDataSet;
class TZPDataSource;
class TZPDBGrid;
class TZPTransaction;

// "Filter setzen": a small stay-on-top companion of the object window that narrows the services (and
// appointments) of the property on display to one party, one customer number, one flue, the items
// without party, or a text, and assigns the chosen party, customer number or flue to the current item.
// It filters nothing itself: it announces its choice on the bus as [kind, value] and the object-year
// module turns that into conditions, so any module that listens follows the same choice.
class TFOLeistungsFilter : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOLeistungsFilter(QWidget* owner = nullptr);
    ~TFOLeistungsFilter() override;

    void SetObjekt(const QString& Nummer);
    QString Objekt() const { return m_objekt; }
    void SetTransaction(TZPTransaction* Transaction);
    // After saving or undoing in the object window.
    void RefreshFilter();
    void ShowList();
    void ApplyFilter();
    bool WasOn() const { return m_warEin; }

    // Handlers.
    void RBFilterClick();
    void RBObjektClick();
    void CBEmptyClick();
    void GridCellClick();
    void EDTextChange();
    void TAParteiAfterScroll();
    void SBFilterZuweisenClick();
    void BtnExtrarechnungClick();

    QCheckBox* CBEin = nullptr;
    QRadioButton* RBObjekt = nullptr;
    QRadioButton* RBPartei = nullptr;
    QRadioButton* RBKunde = nullptr;
    QRadioButton* RBRauchfang = nullptr;
    QRadioButton* RBSonst = nullptr;
    QLineEdit* EDText = nullptr;
    QCheckBox* CBEmpty = nullptr;
    TZPBitBtn* SBFilterZuweisen = nullptr;
    TZPBitBtn* BtnExtrarechnung = nullptr;
    TZPDBGrid* Grid = nullptr;
    TZPDataSet* TAPartei = nullptr;
    TZPDataSet* TAKunde = nullptr;
    TZPDataSet* TARauchfang = nullptr;
    TZPDataSource* SRPartei = nullptr;
    TZPDataSource* SRKunde = nullptr;
    TZPDataSource* SRRauchfang = nullptr;

protected:
    void FormClose(TCloseAction& Action) override;

private:
    void announce(const QString& Kind, const QVariant& Value);
    // The current row's field of a list, empty when the list is closed or has no row.
    QString current(TZPDataSet* List, const char* Field) const;
    TZPDataSet* chosenList() const;

    QString m_objekt;
    bool m_warEin = false;
    bool m_zeigeListe = false;
};
