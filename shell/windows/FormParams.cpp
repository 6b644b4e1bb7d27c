/*
 * Presents a list of "name=value" lines as a two-column table. TFOStrEdit drives it: showing the
 * window or applying calls ShowList, which rebuilds the rows from the bound list, and applying
 * calls ReadInput to turn the rows back into lines. When applying throws, ShowInputError reports
 * it before the base restores the list.
 */
#include "shell/windows/FormParams.h"

#include "foundation/errors/MessageDlg.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TFOParams::TFOParams(QWidget* owner, const QString& name) : TFOStrEdit(owner, name)
{
    setWindowTitle(QStringLiteral("Parameter"));
    m_grid = new QTableWidget(0, 2, Client());
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->horizontalHeader()->setVisible(false);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->setColumnWidth(1, 200);
    auto* layout = new QVBoxLayout(Client());
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_grid);
}

void TFOParams::ShowList()
{
    // The base call copies the list as the backup that a failed apply returns to.
    TFOStrEdit::ShowList();
    const QStringList lines = List() ? *List() : QStringList();
    m_grid->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const QString& line = lines.at(row);
        // Only the first "=" splits: "a=b=c" gives name "a" and value "b=c". A line without "="
        // becomes a name with an empty value and is written back as "name=".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? line : line.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        auto* nameItem = new QTableWidgetItem(name);
        m_grid->setItem(row, 0, nameItem);
        m_grid->setItem(row, 1, new QTableWidgetItem(value));
    }
    m_grid->setColumnWidth(1, 200);
    int rowsHeight = 0;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        rowsHeight += m_grid->rowHeight(row);
    resize(width(), rowsHeight + 60);
}

void TFOParams::ReadInput(QStringList& List)
{
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const QTableWidgetItem* name = m_grid->item(row, 0);
        const QTableWidgetItem* value = m_grid->item(row, 1);
        List << (name ? name->text() : QString()) + QLatin1Char('=') + (value ? value->text() : QString());
    }
}

void TFOParams::ShowInputError(const QString& /*Error*/)
{
    MessageDlg(QStringLiteral("Parameter ungültig"), TMsgDlgType::Error, mbOK);
}
