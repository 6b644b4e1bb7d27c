#pragma once

#include "shell/search/FormBasisSuche.h"

class TZPAppStorage;
class TZPDataSet;
class TZPTransaction;

// "Suche nach Artikel / Tarif": tariffs and articles by number, match code, any of their names, the
// supplier, the article texts and the categories, with their current net price. The result is the
// TARIFNR of the chosen row; the info line shows its NAME. Moving in the result tells the other
// windows the tariff number (message 53 with [2, number]).
class TFOTarifSuche : public TFOBasisFIBSuche
{
    Q_OBJECT

public:
    explicit TFOTarifSuche(QWidget* owner = nullptr);
    ~TFOTarifSuche() override;

    void AfterConstruction() override;

    TZPTransaction* Transaction = nullptr;
    TZPDataSet* TAMaster = nullptr;
    // The grid layout is kept per user under "Ruvexa\SucheTarif".
    TZPAppStorage* GridStorage = nullptr;

    // EDNr is "Tarifnr:".
    QLineEdit* EDMatchcode = nullptr;
    QLineEdit* EDBezeichnung = nullptr;
    QLineEdit* EDLieferant = nullptr;
    QLineEdit* EDArt1 = nullptr;
    QLineEdit* EDArt2 = nullptr;
    QLineEdit* EDArt3 = nullptr;
    QLineEdit* EDKategorie1 = nullptr;
    QLineEdit* EDKategorie2 = nullptr;
    QLineEdit* EDKategorie3 = nullptr;

    void SetSearchConditions() override;
    void GetLocateValues(QStringList& Values, QString& Fields) override;

private:
    struct SearchField
    {
        QLineEdit* edit;
        QString condition; // the expression the typed text is matched against
        QString order;     // what the result is then ordered by
        QString locate;    // the result field the incremental locate moves on
    };
    // In the order of the form's fields.
    QList<SearchField> searchFields() const;
    QLineEdit* addRowEdit(class QHBoxLayout* row, const QString& name);
};
