/*
 * Sets up the titled top-level window and keeps the last one built for instance() until that
 * window dies.
 */
#include "shell/TFOJahr.h"

namespace {
TFOJahr* g_jahr = nullptr;
}

TFOJahr::TFOJahr(QWidget* owner) : TFOVater(owner, QStringLiteral("FOJahr"))
{
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Bearbeitungsjahr"));
    g_jahr = this;
}

TFOJahr::~TFOJahr()
{
    if (g_jahr == this) g_jahr = nullptr;
}

TFOJahr* TFOJahr::instance()
{
    return g_jahr;
}
