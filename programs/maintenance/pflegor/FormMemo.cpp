/*
 * Builds the read-only text window into which the maintenance window writes progress lines.
 */
#include "programs/maintenance/pflegor/FormMemo.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

// Qt::Window keeps it a separate top-level window even when an owner is passed.
TFOMemo::TFOMemo(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FOMemo"));
    setWindowTitle(QStringLiteral("Ergebnisfile"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo);
    resize(640, 480);
}

TFOMemo::~TFOMemo() = default;
