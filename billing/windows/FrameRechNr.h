#pragma once

#include "shell/interfaces/WizardParts.h"
#include "shell/windows/FrameBasis.h"

#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class TZPDataSource;

namespace data {
class DataSource;
class FieldDataLink;
} // namespace data

// Year, firm and number of one invoice over an invoice data set that the host binds to SRRechnung. Leaving
// an edit, and Enter in the number, look the invoice up; while none of the edits has the focus they show
// the bound data set's current invoice.
class TFRRechNr : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRRechNr(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRRechNr"));
    ~TFRRechNr() override;

    QLineEdit* EDJahr = nullptr;
    QLineEdit* EDFirma = nullptr;
    QLineEdit* EDRechNr = nullptr;
    TZPDataSource* SRRechnung = nullptr;

    // Whether the invoice of the three edits was found: never without a program data set, nor when year,
    // firm or number is not above 0. A data set with a parameter RECHNR is opened for that invoice;
    // another is searched where it stands.
    virtual bool FindRechnung();
    // The edits take the current row's year, firm and number.
    void ZeigeZeile();

    // A host that wants its own step when an edit is left (the administration window sets the year first);
    // the reason says whether the clerk left it by key or otherwise.
    std::function<void(QLineEdit* Edit, Qt::FocusReason Grund)> OnVerlassen;

protected:
    // The source searched: the one a host handed in, else SRRechnung.
    data::DataSource* Quelle() const;
    void SetQuelle(data::DataSource* Quelle);
    // Whether the edits follow the data set.
    bool m_folgen = true;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void verlassen(QLineEdit* Edit, Qt::FocusReason Grund);
    QPointer<data::DataSource> m_quelle;
    std::unique_ptr<data::FieldDataLink> m_link;
};

// The number frame of the invoice selection pages: the customer's name of the invoice found beside it, and
// the edits keep what was typed.
class TFRRechNrAuswahl : public TFRRechNr, public IRechNrFrame
{
    Q_OBJECT

public:
    explicit TFRRechNrAuswahl(QWidget* owner = nullptr);

    QLabel* LblName = nullptr;

    // Inherited; then the name of the invoice found, or "Rechnung nicht gefunden!".
    bool FindRechnung() override;

    // --- IRechNrFrame
    QWidget* FrameWidget() override { return this; }
    QString Jahr() override;
    QString Firma() override;
    QString RechNr() override;
    void SetListSource(data::DataSource* Source) override { SetQuelle(Source); }
    void SetSourceActive(bool Active) override;
};

// The selection wizards' number frame by its class name.
void RegisterRechNrFrame();
