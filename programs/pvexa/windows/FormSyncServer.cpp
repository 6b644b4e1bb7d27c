/*
 * Offers a list of names in a modal dialog and hands out the picked one as text. SetNames fills
 * the list, Chosen reads the selection back, and done keeps the dialog open while OK has nothing
 * to return.
 */
#include "programs/pvexa/windows/FormSyncServer.h"

#include "components/controls/ZPButton.h"
#include "foundation/errors/MessageDlg.h"

#include <QListWidget>

TFOSyncServer::TFOSyncServer(QWidget* parent) : TMSDialog(parent), m_anwender(new QListWidget(this))
{
    setObjectName(QStringLiteral("FOSyncServer"));
    setWindowTitle(QStringLiteral("Server auswählen"));
    m_anwender->setObjectName(QStringLiteral("LBAnwender"));
    ContentLayout()->addWidget(m_anwender);
    BtnOK()->setObjectName(QStringLiteral("BtnOk"));
    BtnOK()->setText(QStringLiteral("OK"));
    BtnOK()->setDefault(true);
    BtnCancel()->setText(QStringLiteral("Abbrechen"));
}

TFOSyncServer::~TFOSyncServer() = default;

void TFOSyncServer::SetNames(const QStringList& Names, const QString& Preselected)
{
    m_anwender->clear();
    m_anwender->addItems(Names);
    // MatchFixedString ignores case, so "pc1" preselects "PC1".
    const auto found = m_anwender->findItems(Preselected, Qt::MatchFixedString);
    if (!Preselected.isEmpty() && !found.isEmpty()) m_anwender->setCurrentItem(found.first());
}

QString TFOSyncServer::Chosen() const
{
    const QListWidgetItem* item = m_anwender->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TFOSyncServer::done(int r)
{
    // Only OK is held back: cancelling passes through with nothing selected. Returning before the
    // base class's done leaves the dialog open and emits no finished signal.
    if (r == mrOk && Chosen().isEmpty()) {
        MessageDlg(QStringLiteral(
                       "Kein Anwender ausgewählt. Sie müssen einen Anwender zur Synchronisation auswählen !"),
                   TMsgDlgType::Error, mbOK);
        return;
    }
    TMSDialog::done(r);
}
