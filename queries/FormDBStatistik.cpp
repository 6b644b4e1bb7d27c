/*
 * Fetches attachment and database figures through the Firebird services interface and appends them
 * to a read-only memo. The constructor only builds the window; showEvent starts the query, so
 * repeated showings add blocks below the earlier ones.
 */
#include "queries/FormDBStatistik.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Services.h"

#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

TFODBStatistik::TFODBStatistik(QWidget* owner, const QString& name) : TFOVater(owner, name)
{
    setWindowTitle(QStringLiteral("Datenbankstatistik abrufen"));
    SetFormStorageActive(true);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_memo);
    resize(460, 300);
}

void TFODBStatistik::ShowStatistik()
{
    TDMDBConnect* connection = TDMDBConnect::Global();
    // Checked before the memo is touched, since the services call takes its login from this
    // connection's parameters.
    if (!connection || !connection->Connected())
        throw ERuVexaError(QStringLiteral("Keine Verbindung zur Datenbank."));
    // The whole answer is in hand before the first line is appended, so an error cannot leave half
    // a block.
    const fb::Services::DatabaseInfo info = fb::Services(connection->DB().params()).databaseInfo();
    m_memo->appendPlainText(QStringLiteral("Number of Attachments = ") + QString::number(info.attachments));
    m_memo->appendPlainText(QStringLiteral("Number of Databases = ") + QString::number(info.databases));
    for (const QString& name : info.names)
        m_memo->appendPlainText(name);
}

void TFODBStatistik::showEvent(QShowEvent* event)
{
    TFOVater::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and must not append another block.
    if (!event->spontaneous()) ShowStatistik();
}
