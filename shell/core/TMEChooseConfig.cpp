/*
 * Builds a fixed-size modal dialog around a list of names and turns the highlighted row into an
 * index. Choose runs it from start to finish and reads the row after the event loop has ended,
 * without looking at the dialog's accepted or rejected result.
 */
#include "shell/core/TMEChooseConfig.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TMEChooseConfig::TMEChooseConfig(const QStringList& names, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("MEChooseConfig"));
    setWindowTitle(QStringLiteral("Konfiguration wählen"));
    setModal(true);
    auto* label =
        new QLabel(QStringLiteral("Bitte wählen Sie aus welche Konfiguration Sie starten wollen:"), this);
    m_list->setObjectName(QStringLiteral("LBConfig"));
    m_list->addItems(names);
    if (!names.isEmpty()) m_list->setCurrentRow(0);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TMEChooseConfig::SelectedIndex() const
{
    // With an empty list currentRow() is -1 and the answer becomes 0, so a 0 does not prove that a
    // name exists at that position.
    return qMax(0, m_list->currentRow());
}

int TMEChooseConfig::Choose(const QStringList& names)
{
    TMEChooseConfig dialog(names);
    dialog.adjustSize();
    // Without a primary screen the dialog is left where the window system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    dialog.exec();
    return dialog.SelectedIndex();
}
