/*
 * Makes the latest dialog reachable globally; an older one's destructor leaves that pointer alone.
 */
#include "shell/TAboutBox.h"

namespace {
TAboutBox* g_about = nullptr;
}

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    g_about = this;
}

TAboutBox::~TAboutBox()
{
    if (g_about == this) g_about = nullptr;
}

TAboutBox* TAboutBox::instance()
{
    return g_about;
}
