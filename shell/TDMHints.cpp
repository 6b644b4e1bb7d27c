/*
 * Registers the latest hints object for global lookup and answers tip requests with nothing: empty
 * text, no permission, no display.
 */
#include "shell/TDMHints.h"

namespace {
TDMHints* g_hints = nullptr;
}

TDMHints::TDMHints(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMHints"));
    g_hints = this;
}

TDMHints::~TDMHints()
{
    if (g_hints == this) g_hints = nullptr;
}

TDMHints* TDMHints::instance()
{
    return g_hints;
}

QString TDMHints::TipText(int /*Number*/)
{
    return {};
}

bool TDMHints::MayShowTip(int /*Number*/)
{
    return false;
}

void TDMHints::ShowTip(int /*Number*/, QWidget* /*Control*/) {}
