#pragma once

#include "appliances/explorer/ExplorerSeams.h"
#include "customers/worklist/FormObjektListeSeams.h"
#include "shell/windows/DialogBasis.h"

#include <QVariant>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "Aufgabe": the values of a new periodic task for the work list: the appointment type (one of the
// list), a description, the employee in charge, the period in months and the due date, which starts at
// the end of the working year. The pick lists are read once while the dialog is built.
class TDlgAufgabe : public TDLGBasis, public IWerteDialog
{
    Q_OBJECT

public:
    explicit TDlgAufgabe(QWidget* owner = nullptr, const QString& name = QStringLiteral("DlgAufgabe"));
    ~TDlgAufgabe() override;

    // The type ID of the typed category ("Alle" 0); "Kategorie nicht vorhanden" and 0 when none matches.
    int GetKategorie();
    // Null when the date field is empty.
    QVariant GetFaellig() const;
    // The first character of the trimmed employee entry (the code); Null when empty.
    QVariant GetMitarbeiter() const;
    // The months; Null when empty.
    QVariant GetPeriode() const;

    // An unreadable date keeps the dialog open.
    void BtnSpeichernClick() override;

    // IWerteDialog: [description, type, period, due date, employee].
    bool Execute(QVariantList& Werte) override;

    QLabel* LbKategorie = nullptr;
    QComboBox* EDKategorie = nullptr;
    QComboBox* EDBezeichnung = nullptr;
    QLabel* LbMitarbeiter = nullptr;
    QComboBox* EDMitarbeiter = nullptr;
    QLineEdit* EDPeriode = nullptr;
    QLabel* LbFaellig = nullptr;
    QLineEdit* EDFaellig = nullptr;

protected:
    // The pick lists from the database; false when they could not be read (the lists stay empty).
    bool LoadListen();
    void SetDatum(const QDate& Datum);
    int RunModal();
};

// "Neue Sonderarbeit/Aufgabe anlegen": the task dialog of the appliance explorer, with the box
// "Durchgeführt am:" that turns the due date into the date the work was done.
class TDlgAufgabeAnl : public TDlgAufgabe, public IAufgabeDialog
{
    Q_OBJECT

public:
    explicit TDlgAufgabeAnl(QWidget* owner = nullptr);
    ~TDlgAufgabeAnl() override;

    // Renames the labels after the box.
    void CBDurchgefuehrtClick();

    // IAufgabeDialog
    void SetKategorien(const QStringList& Namen) override;
    void SetBezeichnung(const QString& Text) override;
    void SetKategorie(const QString& Name) override;
    void SetPeriode(const QVariant& Monate) override;
    void SetDurchgefuehrt(bool Value) override;
    int Execute() override;
    QString Bezeichnung() const override;
    QString Kategorie() const override;
    QVariant Datum() const override;
    QVariant Periode() const override;
    QString Mitarbeiter() const override;
    bool Durchgefuehrt() const override;

    QCheckBox* CBDurchgefuehrt = nullptr;
};

// Registers "TDlgAufgabe" (for the work list) and "TDlgAufgabeAnl" (for the appliance explorer).
void RegisterAufgabeDialoge();
