#pragma once

#include "shell/windows/DialogBasis.h"

class QCheckBox;

// "DMS-Ferndruck": explains the remote printing through the document management service before the
// preview exports for it; its check box keeps it from showing again.
class TDlgDMSDruck : public TDLGBasis
{
    Q_OBJECT

public:
    explicit TDlgDMSDruck(QWidget* owner = nullptr);

    QCheckBox* CBNichtMehrAnzeigen() const { return m_check; }

private:
    QCheckBox* m_check;
};
