#pragma once

#include "shell/FormVater.h"

// "Bearbeitungsjahr": shows and changes the working year (option 1). Created once at start; closing
// only hides it and tells the main window (message 12) so that its year button comes up again.
class TFOJahr : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOJahr(QWidget* owner = nullptr);
    ~TFOJahr() override;

    // The window of the run, nullptr when none exists.
    static TFOJahr* instance();
};
