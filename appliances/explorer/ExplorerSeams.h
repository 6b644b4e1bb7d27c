#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The dialog of a new special work ("TDlgAufgabeAnl", of the planning windows), made by class name
// through the window factory; the explorer module presets it, shows it modally and reads it back.
class IAufgabeDialog
{
public:
    virtual ~IAufgabeDialog() = default;
    // The categories offered (the names of the appointment types).
    virtual void SetKategorien(const QStringList& Namen) = 0;
    virtual void SetBezeichnung(const QString& Text) = 0;
    // Also selects that entry of the category list.
    virtual void SetKategorie(const QString& Name) = 0;
    virtual void SetPeriode(const QVariant& Monate) = 0;
    // The box "Durchgeführt am:".
    virtual void SetDurchgefuehrt(bool Value) = 0;
    // Modal; mrOk when the user confirmed.
    virtual int Execute() = 0;
    virtual QString Bezeichnung() const = 0;
    virtual QString Kategorie() const = 0;
    // Null when empty.
    virtual QVariant Datum() const = 0;
    virtual QVariant Periode() const = 0;
    virtual QString Mitarbeiter() const = 0;
    virtual bool Durchgefuehrt() const = 0;
};
