#include "shell/search/ListeWSQ.h"

#include <QCloseEvent>

TLIWSQ::TLIWSQ(QWidget* owner, const QString& name) : TLIBasisSQL(owner, name)
{
    setWindowFlag(Qt::Tool, true);
}

void TLIWSQ::closeEvent(QCloseEvent* event)
{
    event->ignore();
    showMinimized();
}
