#pragma once

#include "inspections/records/DatenBasisFeuerbeschau.h"

#include <QVariant>

#include <memory>

class QWidget;
class IDLGFeuerbeschau;

// The fire inspection or check that a billed special work was: kept on the work's own task, appointment
// and done record instead of a new one. The master link is the current special work of the billing
// module (its NUMMER, ID, AUFGABENID and ERLEDIGTID); the module works in its owner's transaction and
// never commits.
class TDMFeuerbeschauRechnung : public TDMBasisFeuerbeschau
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFeuerbeschauRechnung)

public:
    explicit TDMFeuerbeschauRechnung(QObject* owner = nullptr);
    ~TDMFeuerbeschauRechnung() override;

    // Every property, for the choice of property in the dialog.
    TZPDataSet* TAObjekt = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;

    // Asks for the inspection in the dialog "Neue Feuerbeschau" with its property choice and stores it on
    // the current special work, or without one on a new appointment. The list id of the work or of the new
    // appointment, -1 when cancelled.
    Q_INVOKABLE int CreateFeuerbeschau();

    // What the billing window's tools call by name (its library does not link this one).
    // After the question, deletes the inspection with its defects; true when deleted.
    Q_INVOKABLE bool FeuerbeschauLoeschen() { return DeleteTermin(); }
    // "Anderem Objekt zuweisen".
    Q_INVOKABLE void ObjektWechseln() { ChangeObjekt(); }
    // The fixing date of every open defect.
    Q_INVOKABLE void MaengelBehoben() { SetBehebungsdatum(); }
    // PDFID and ARCHIVID of the inspection's pen page; Null values without an inspection.
    Q_INVOKABLE QVariantList PdfSchluessel() const;

    // The keys of the current special work: task, appointment and done record.
    bool GetHookValue(QVariant& ID, QVariant& TerminID, QVariant& ErledigtID) override;

private:
    data::DataSet* arbeit() const;
    std::unique_ptr<QWidget> m_dialogFenster;
    IDLGFeuerbeschau* m_dialog = nullptr;
};
