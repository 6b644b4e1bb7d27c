/*
 * Builds the window that prints the change protocol and passes its settings to the report module.
 * The constructor only creates the user box, the period frame and the button; InitControls creates
 * the module and fills in the user names. Until then a click does nothing, because the handler
 * returns while m_dm is null. A click then sets user and period on the module, reads its rows
 * again and prints them, and a standard exception on the way ends in ShowError.
 */
#include "interfaces/review/FormPrintChanges.h"

#include "foundation/data/ZPDataSet.h"
#include "interfaces/review/DatenSyncPrintChanges.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/wizards/FrameZeitraum.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFOPrintChanges::TFOPrintChanges(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FOPrintChanges"))
{
    setWindowTitle(QStringLiteral("Änderungsprotokoll"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EDUser = new QComboBox(this);
    EDUser->setObjectName(QStringLiteral("EDUser"));
    EDUser->setMinimumWidth(220);
    // An empty entry: the changes of every user.
    EDUser->addItem(QString());
    form->addRow(QStringLiteral("User:"), EDUser);
    layout->addLayout(form);
    FRZeitraum = new TFRZeitraum(this);
    FRZeitraum->setObjectName(QStringLiteral("FRZeitraum"));
    layout->addWidget(FRZeitraum);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnVoransicht = new QPushButton(QStringLiteral("Voransicht"), this);
    BtnVoransicht->setObjectName(QStringLiteral("BtnVoransicht"));
    buttons->addWidget(BtnVoransicht);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(BtnVoransicht, &QPushButton::clicked, this, [this] { BtnVoransichtClick(); });
    resize(420, 200);
}

TFOPrintChanges::~TFOPrintChanges() = default;

void TFOPrintChanges::InitControls()
{
    TFOBasisMain::InitControls();
    // A repeated call would otherwise create a second module and append the user names to the box
    // again.
    if (m_dm) return;
    // The report host is no window module: the window owns it and nothing waits for a save.
    m_dm = ::CreateDataModule<TDMSyncPrintChanges>(this);
    QStringList users;
    // If the query fails the error is shown and the window stays usable: the box still has its
    // empty entry, which stands for every user.
    try {
        m_dm->GetUsers(users);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    EDUser->addItems(users);
}

void TFOPrintChanges::BtnVoransichtClick()
{
    if (!m_dm) return;
    try {
        const QString user = EDUser->currentText().trimmed();
        // Blank text is trimmed to empty and passed as a null value, not as a user with an empty
        // name.
        m_dm->SetUserName(user.isEmpty() ? QVariant() : QVariant(user));
        m_dm->SetVonDatum(FRZeitraum->GetVonDatum());
        m_dm->SetBisDatum(FRZeitraum->BisTag());
        // Closed first so that a second click reads the rows again for the values just set.
        m_dm->TAChanges->Close();
        m_dm->TAChanges->Open();
        m_dm->Print();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void RegisterTFOPrintChanges()
{
    RegisterWindowClass(QStringLiteral("TFOPrintChanges"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOPrintChanges>(owner);
    });
}
