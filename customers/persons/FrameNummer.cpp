/*
 * Shows a record's number in a bound edit that stays disabled until the button enables it, and
 * posts the record when the edit is left. BtnNummerClick begins this cycle and NummerExit ends it.
 * A refused number or a failed post keeps the edit open and brings the focus back, so the user can
 * correct it at once.
 */
#include "customers/persons/FrameNummer.h"

#include "components/edits/ZPEditComponents.h"
#include "customers/persons/NummerVorschlag.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/data/DataSet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

TFRNummer::TFRNummer(QWidget* owner) : TFRBasis(owner, QStringLiteral("FRNummer"))
{
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LblNummer = new QLabel(QStringLiteral("Nummer"), this);
    LblNummer->setObjectName(QStringLiteral("LblNummer"));
    EDNummer = new TZPDBEdit(this);
    EDNummer->setObjectName(QStringLiteral("EDNummer"));
    EDNummer->SetDataSource(SRMaster);
    EDNummer->SetDataField(QStringLiteral("BEZEICHNUNG"));
    EDNummer->setEnabled(false);
    // The caption names the number in the messages of its field too.
    LblNummer->setBuddy(EDNummer);
    BtnNummer = new QToolButton(this);
    BtnNummer->setObjectName(QStringLiteral("BtnNummer"));
    BtnNummer->setText(QStringLiteral("..."));
    BtnNummer->setToolTip(QStringLiteral("Kundennummer/Kundendaten ändern"));
    layout->addWidget(LblNummer);
    layout->addWidget(EDNummer, 1);
    layout->addWidget(BtnNummer);
    connect(BtnNummer, &QToolButton::clicked, this, [this] { BtnNummerClick(); });
    EDNummer->OnExit = [this](QObject*) { NummerExit(); };
}

TFRNummer::~TFRNummer() = default;

QString TFRNummer::QuestionMarkText(const QString& Caption)
{
    return FragezeichenText(Caption);
}

void TFRNummer::BtnNummerClick()
{
    // Enabling comes first, because a disabled widget does not take the focus.
    EDNummer->setEnabled(true);
    EDNummer->setFocus();
}

void TFRNummer::NummerExit()
{
    // An exit from the locked edit has nothing to check or post.
    if (!EDNummer->isEnabled()) return;
    auto keepFocus = [this] {
        // When the post fails, the edit has already been locked below, so it is enabled again
        // before the focus returns.
        EDNummer->setEnabled(true);
        // The focus is still moving away while the exit runs.
        QTimer::singleShot(0, EDNummer, [this] { EDNummer->setFocus(); });
    };
    // The check runs before locking and posting, so a refused number is not posted here.
    if (NummerHatFragezeichen(EDNummer->text())) {
        MessageDlg(QuestionMarkText(LblNummer->text()), TMsgDlgType::Warning, mbOK);
        keepFocus();
        return;
    }
    EDNummer->setEnabled(false);
    data::DataSet* ds = SRMaster->DataSet();
    // Post needs a record in edit or insert state; without one, leaving the edit only locks it.
    if (!ds || (ds->State() != data::DataSetState::Edit && ds->State() != data::DataSetState::Insert)) return;
    try {
        ds->Post();
    } catch (const ERuVexaError& e) {
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
        keepFocus();
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
        keepFocus();
    }
}
