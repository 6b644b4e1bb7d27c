/*
 * Finds the main window's multi-document frame and puts the list window into it, after which a
 * close request only minimises the frame's child.
 */
#include "shell/search/ListeWSQ.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

TLIWSQ::TLIWSQ(QWidget* owner, const QString& name) : TLIBasisSQL(owner, name) {}

QMdiArea* TLIWSQ::MultiDocumentFrame()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w))
            if (auto* frame = qobject_cast<QMdiArea*>(main->centralWidget())) return frame;
    return nullptr;
}

void TLIWSQ::ShowIn(QMdiArea* Frame)
{
    QMdiSubWindow* child = Frame->addSubWindow(this);
    // Deferred deletion, because the list is destroyed while it still sits inside this child
    // window.
    connect(this, &QObject::destroyed, child, &QObject::deleteLater);
    child->show();
    show();
}

void TLIWSQ::closeEvent(QCloseEvent* event)
{
    event->ignore();
    // Outside a frame there is no child window, so the list minimises itself.
    if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()))
        child->showMinimized();
    else
        showMinimized();
}
