/*
 * Edits the bound list as plain text, one list entry per line of the memo. TFOStrEdit calls
 * ShowList to fill the memo and ReadInput when applying; the text of an exception thrown there
 * reaches ShowInputError.
 */
#include "shell/windows/FormSQL.h"

#include "foundation/errors/MessageDlg.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFOSQL::TFOSQL(QWidget* owner, const QString& name) : TFOStrEdit(owner, name)
{
    setWindowTitle(QStringLiteral("SQL-Query bearbeiten"));
    m_edSQL = new QPlainTextEdit(Client());
    m_edSQL->setObjectName(QStringLiteral("EDSQL"));
    m_edSQL->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(Client());
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_edSQL);
    resize(520, 360);
}

void TFOSQL::ShowList()
{
    TFOStrEdit::ShowList();
    m_edSQL->setPlainText(List() ? List()->join(QLatin1Char('\n')) : QString());
}

void TFOSQL::ReadInput(QStringList& List)
{
    // Empty lines are kept, so an emptied memo yields a list with one empty entry, not an empty
    // list.
    List = m_edSQL->toPlainText().split(QLatin1Char('\n'));
}

void TFOSQL::ShowInputError(const QString& Error)
{
    MessageDlg(QStringLiteral("SQL-Anweisung fehlerhaft:\n\r\n\r") + Error, TMsgDlgType::Error, mbOK);
}
