#pragma once

#include "components/controls/ZPFormVorlage.h"

#include <QVariantList>

class QLabel;
class QPushButton;
class TZPDataSource;
class TZPEdit;
class TZPLookupEdit;
class TDMPerson;

// "Neue Straße": asks for the place of a street the person frame does not know yet. The postcode and
// place boxes choose from the person module's places; a new postcode adds a place (with the country
// of the dialog) whose name is then typed in the place box. OK leaves the chosen place current in the
// place list; "Abbruch" closes with Cancel.
class TDlgOrt : public TZPForm
{
    Q_OBJECT
    Q_DISABLE_COPY(TDlgOrt)

public:
    TDlgOrt(TDMPerson* Module, const QString& Strasse, QWidget* parent = nullptr);
    ~TDlgOrt() override;

    QLabel* LblStrasse = nullptr;
    TZPLookupEdit* CBPlz = nullptr;
    TZPLookupEdit* CBOrt = nullptr;
    TZPEdit* EDStaat = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbruch = nullptr;

private:
    void RefreshBoxes();
    // The country letter of the dialog ("A" when empty).
    QString Staat() const;
    // OK: a place made here takes the country letter the dialog shows now.
    void StaatUebernehmen();

    TDMPerson* m_module = nullptr;
    TZPDataSource* m_srOrt = nullptr;
    QVariantList m_neueOrte;
};
