#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QDate>
#include <QString>

class QCheckBox;
class QLabel;
class QProgressBar;
class QToolButton;
class TDMSyncOutlookManuell;
class TZPBitBtn;
class TZPComboBox;
class TZPDataSource;
class TZPDateEdit;
class TZPLookupEdit;
class TZPXDBGrid;

// "Outlook Übertragung": the user picks a relation of an employee and a calendar (or defines a new one),
// chooses a date range of one calendar year, starts and cancels the synchronisation, lists the
// relation's entries in the calendar and deletes them. A successful run and a deleted relation are saved
// at once. When the calendars cannot be reached, only the message that says so shows.
class TFOSyncOutlook : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOSyncOutlook(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOSyncOutlook"));
    // Frees the module first, while the controls bound to it still exist.
    ~TFOSyncOutlook() override;

    void AfterConstruction() override;
    void DataModuleChanged() override;
    TDMSyncOutlookManuell* Module() const;

    void BtnSyncClick();
    void SBAddBeziehungClick();
    void EDBeziehungChange();
    void SBDeleteBeziehungClick();
    void BtnOutlookClick();
    void BtnDeleteClick();
    bool StoreRelation();
    void RunSync();
    void StopSync();
    void ShowProgress(int Percent);

    QString Mitarbeiter() const { return m_mitarbeiter; }
    QString Kalender() const { return m_kalender; }

    QWidget* PAOben = nullptr;
    QLabel* LblBeziehung = nullptr;
    TZPComboBox* EDBeziehung = nullptr;
    QToolButton* SBAddBeziehung = nullptr;
    QToolButton* SBDeleteBeziehung = nullptr;
    QLabel* LblKalenderNames = nullptr;
    TZPComboBox* EDKalenderNames = nullptr;
    QLabel* LblMitarbeiter = nullptr;
    TZPLookupEdit* EDMitarbeiter = nullptr;
    TZPDateEdit* EDVonDatum = nullptr;
    TZPDateEdit* EDBisDatum = nullptr;
    QCheckBox* CBBidirektional = nullptr;
    QLabel* LBAbgleich = nullptr; // what the transfer takes back from the calendar
    TZPBitBtn* BtnSync = nullptr;
    TZPBitBtn* BtnOutlook = nullptr;
    TZPBitBtn* TBDeleteAll = nullptr;
    TZPXDBGrid* Grid = nullptr;
    TZPDataSource* SROutlook = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    QProgressBar* Gauge = nullptr;
    QLabel* PAError = nullptr;

private:
    // Employee code and calendar path of a relation line, split at its first "=".
    static void splitRelation(const QString& Line, QString& Mitarbeiter, QString& Kalender);
    // Both dates, false when either is empty or To lies before From.
    bool readDates(QDate& Von, QDate& Bis) const;
    void updateDeleteAll();
    void showError();

    QString m_mitarbeiter;
    QString m_kalender;
};

void RegisterTFOSyncOutlook();
