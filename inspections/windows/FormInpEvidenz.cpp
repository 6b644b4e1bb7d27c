/*
 * Wraps the input frame in a dialog that closes with mrOk once the frame has saved, or with
 * mrCancel after it has discarded the input. Saving and discarding are left to the frame; this
 * code only decides whether and with what result the window closes.
 */
#include "inspections/windows/FormInpEvidenz.h"

#include "foundation/errors/MessageDlg.h"
#include "inspections/windows/FrameInputEvidenz.h"
#include "shell/core/ApplicationException.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFOInpEvidenz::TFOInpEvidenz(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Eingabe Sonderarbeit"));
    auto* layout = new QVBoxLayout(this);
    FRInputEvidenz1 = new TFRInputEvidenz(this, QStringLiteral("FRInputEvidenz1"));
    layout->addWidget(FRInputEvidenz1, 1);
    BtnOK = new QPushButton(QStringLiteral("OK - Änderungen speichern"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Änderungen verwerfen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnOK);
    knoepfe->addWidget(BtnCancel);
    layout->addLayout(knoepfe);
    connect(BtnOK, &QPushButton::clicked, this, &TFOInpEvidenz::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFOInpEvidenz::BtnCancelClick);
}

TFOInpEvidenz::~TFOInpEvidenz() = default;

void TFOInpEvidenz::BtnOKClick()
{
    try {
        // Speichern reports failure by throwing, so the result and the close below are reached
        // only after a successful save.
        FRInputEvidenz1->Speichern();
    } catch (const std::exception& e) {
        // The window stays open with the input, so that it can be corrected.
        ShowExceptionMessage(e);
        return;
    }
    SetModalResult(mrOk);
    close();
}

void TFOInpEvidenz::BtnCancelClick()
{
    FRInputEvidenz1->Verwerfen();
    // The result is set before close(), so that it is already in place when the window closes.
    SetModalResult(mrCancel);
    close();
}
