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
// place list, with what the boxes show; the places typed on the way and, with "Abbruch", all places
// made here are dropped again.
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
    // OK: the chosen place, when made here, takes the postcode and name the boxes show; the other places
    // made while typing are dropped.
    void EingabeUebernehmen();
    // Drops the places made in this dialog except the one to keep (none: all), which stays current.
    void NeueOrteVerwerfen(const QVariant& Behalten);

    TDMPerson* m_module = nullptr;
    TZPDataSource* m_srOrt = nullptr;
    QVariantList m_neueOrte;
};
