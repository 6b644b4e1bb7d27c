/*
 * Fills the content area of the OK/Abbruch base form with a date and a multi-line reason, and
 * keeps the reason within its length limit while the user types.
 */
#include "shell/windows/MessageStorno.h"

#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QTextCursor>
#include <QVBoxLayout>

TMSStorno::TMSStorno(QWidget* parent)
    : TMSDialog(parent), m_edDatum(new TZPDateEdit(this)), m_edGrund(new TZPMemo(this))
{
    setObjectName(QStringLiteral("MSStorno"));
    setWindowTitle(QStringLiteral("Angaben zum Storno"));
    m_edDatum->setObjectName(QStringLiteral("EDDatum"));
    m_edGrund->setObjectName(QStringLiteral("EDGrund"));
    auto* grid = new QGridLayout;
    auto* lblDatum = new QLabel(QStringLiteral("Stornodatum:"), this);
    lblDatum->setBuddy(m_edDatum);
    auto* lblGrund = new QLabel(QStringLiteral("Stornogrund:"), this);
    lblGrund->setBuddy(m_edGrund);
    grid->addWidget(lblDatum, 0, 0);
    grid->addWidget(m_edDatum, 0, 1, Qt::AlignLeft);
    grid->addWidget(lblGrund, 1, 0, Qt::AlignTop);
    grid->addWidget(m_edGrund, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    ContentLayout()->addLayout(grid);
    // The memo has no length limit of its own: a longer text (typed or pasted) is cut back.
    connect(m_edGrund, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_edGrund->toPlainText();
        // This return also ends the recursion: setPlainText below emits textChanged again, and
        // that second pass finds, say, 300 characters already cut to 255 and leaves.
        if (text.size() <= GrundMaxLength) return;
        m_edGrund->setPlainText(text.left(GrundMaxLength));
        // setPlainText puts the cursor at the start; without this line further typing would go in
        // front of the text.
        m_edGrund->moveCursor(QTextCursor::End);
    });
    resize(380, 220);
}

TMSStorno::~TMSStorno() = default;
